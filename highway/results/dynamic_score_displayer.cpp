/*
 * Shows each near-miss bonus as a short pop-up with a sound. Start builds ten invisible texts
 * styled after a hidden template, and the near-miss event picks the next of them in a ring. Update
 * fades all the texts every frame and holds the current one opaque until the timer runs out. The
 * index and the timer are the state the event and Update share.
 */
#include "highway/results/dynamic_score_displayer.h"

#include "engine/core/engine.h"
#include "engine/ui/rect_transform.h"
#include "highway/assets/lane_runner_properties.h"
#include "highway/player_handler.h"
#include "highway/results/animations.h"

using namespace engine;

void TROVA_ZR_DynamicScoreDisplayer::OnEnable() {
  _instance.Claim(*this);
  subscription_ = TROVA_ZR_PlayerHandler::OnNearMiss.Add(
      this, [this](TROVA_ZR_PlayerHandler* p, int s, Side side) { ZR_PlayerHandler_OnNearMiss(p, s, side); });
}

void TROVA_ZR_DynamicScoreDisplayer::OnDisable() {
  _instance.Release(*this);
  // The callback captures this object, so it is removed by its stored id when the component is
  // disabled.
  TROVA_ZR_PlayerHandler::OnNearMiss.Remove(subscription_);
}

void TROVA_ZR_DynamicScoreDisplayer::Start() {
  scoreText = GetComponentInChildren<ui::Text>(true);
  if (!scoreText) return;
  scoreText->gameObject()->SetActive(false);
  for (int i = 0; i < 10; ++i) {
    GameObject* copy = GameObject::Create("Score" + std::to_string(i), transform());
    auto* rt = copy->AddComponent<ui::RectTransform>();
    if (const auto* src = scoreText->GetComponent<ui::RectTransform>()) {
      rt->anchorMin = src->anchorMin;
      rt->anchorMax = src->anchorMax;
      rt->pivot = src->pivot;
      rt->sizeDelta = src->sizeDelta;
      rt->SetAnchoredPosition(src->anchoredPosition());
    }
    auto* t = copy->AddComponent<ui::Text>();
    t->fontSize = scoreText->fontSize;
    t->fontStyle = scoreText->fontStyle;
    t->alignment = scoreText->alignment;
    t->color = scoreText->color.WithAlpha(0);
    scoreTexts.emplace_back(t);
  }
  timer = 0;
  defPos = scoreTexts.front()->transform()->position();
}

void TROVA_ZR_DynamicScoreDisplayer::ZR_PlayerHandler_OnNearMiss(TROVA_ZR_PlayerHandler*, int score, Side side) {
  DisplayScorehere(score, side == Side::Left ? -75.0f : (side == Side::Right ? 75.0f : 0.0f));
}

void TROVA_ZR_DynamicScoreDisplayer::DisplayScorehere(int score, float offset) {
  if (scoreTexts.empty()) return;
  // Advances before use: the first pop-up takes slot 1, and slot 9 is followed by slot 0.
  index = (index + 1) % static_cast<int>(scoreTexts.size());
  ui::Text* t = scoreTexts[static_cast<size_t>(index)];
  if (!t) return;
  t->text = "+" + std::to_string(score);
  t->transform()->SetPosition(defPos + Vector3{offset, 0, 0});
  timer = lifeTime;
  const auto props = TROVA_ZR_LaneRunnerProperties::Instance();
  if (props) {
    // A one-shot lets bonuses in quick succession overlap instead of cutting each other off.
    if (AudioSource* s = SharedLabelSound(props->nearMissAudioClip, false)) s->PlayOneShot(s->clip);
  }
}

void TROVA_ZR_DynamicScoreDisplayer::Update() {
  const float dt = Time::deltaTime();
  timer = Mathf::Clamp(timer - dt, 0.0f, lifeTime);
  for (auto& t : scoreTexts) {
    if (!t) continue;
    // At 60 frames a second, each frame takes a sixth of the remaining alpha. The current text is
    // set back to 1 below while the timer runs, so an older one starts fading as soon as a new
    // bonus takes over.
    t->color = Color::Lerp(t->color, t->color.WithAlpha(0), 10 * dt);
  }
  if (timer > 0 && index < static_cast<int>(scoreTexts.size()))
    if (ui::Text* t = scoreTexts[static_cast<size_t>(index)]) t->color = t->color.WithAlpha(1);
}
