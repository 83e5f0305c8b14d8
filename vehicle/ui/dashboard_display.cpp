#include "vehicle/ui/dashboard_display.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/methods.h"
#include "engine/core/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

using namespace engine;
using Mode = HighwayRun::Mode;

namespace {

ui::RectTransform* RectOf(const ui::Image* image) { return image ? image->rectTransform() : nullptr; }

Vector2 AnchoredOf(const ui::Image* image) {
  const ui::RectTransform* rt = RectOf(image);
  return rt ? rt->anchoredPosition() : Vector2{};
}

void SetText(ui::Text* t, std::string_view s) {
  if (t && t->text != s) t->text.assign(s);
}

// Fixed-point digits ("F0", "F2") into `buf`, halves away from zero, with no minus sign on a
// figure that shows as zero. Written here rather than through the engine's formatter because the
// texts change several times a second and this allocates nothing.
std::string_view Fixed(char (&buf)[32], double v, int decimals) {
  static constexpr double kScale[] = {1, 10, 100, 1000};
  decimals = std::clamp(decimals, 0, 3);
  if (!std::isfinite(v) || std::fabs(v) > 1e15) v = 0;
  const long long scaled = std::llround(v * kScale[decimals]);
  const unsigned long long mag = static_cast<unsigned long long>(scaled < 0 ? -scaled : scaled);
  const unsigned long long unit = static_cast<unsigned long long>(kScale[decimals]);
  char* p = buf;
  if (scaled < 0) *p++ = '-';
  p = std::to_chars(p, buf + sizeof buf, mag / unit).ptr;
  if (decimals > 0) {
    *p++ = '.';
    const unsigned long long frac = mag % unit;
    for (unsigned long long d = unit / 10; d > 0; d /= 10) *p++ = static_cast<char>('0' + (frac / d) % 10);
  }
  return {buf, static_cast<size_t>(p - buf)};
}
}  // namespace

const MethodTable* TROVA_GVM_UIDashboardDisplay::methods() const {
  static const MethodTable table = MethodTable().Coroutine("LateDisplay", &TROVA_GVM_UIDashboardDisplay::LateDisplay);
  return &table;
}

void TROVA_GVM_UIDashboardDisplay::Awake() {
  if (timeLeft) clockColor_ = timeLeft->color;
  comboDefaultPos = AnchoredOf(comboImage);
  highSpeedDefaultPos = AnchoredOf(highSpeedImage);
  oppositeDirectionDefaultPos = AnchoredOf(oppositeDirectionImage);
  bombSliderDefaultPos = AnchoredOf(bombSliderImage);
  // The panels wait out of sight until a run has something for them, rather than showing zeros
  // until the player appears and then sliding away.
  auto away = [](ui::Image* panel, Vector2& at, Vector2 home, float dx) {
    at = home + Vector2{dx, 0};
    if (ui::RectTransform* rt = RectOf(panel)) rt->SetAnchoredPosition(at);
  };
  away(comboImage, panelAt_[0], comboDefaultPos, -kPanelOffset);
  away(highSpeedImage, panelAt_[1], highSpeedDefaultPos, kPanelOffset);
  away(oppositeDirectionImage, panelAt_[2], oppositeDirectionDefaultPos, -kPanelOffset);
  away(bombSliderImage, panelAt_[3], bombSliderDefaultPos, -kPanelOffset);
  StartCoroutine("LateDisplay");
}

void TROVA_GVM_UIDashboardDisplay::OnEnable() {
  spawnedSub_ = HighwayPlayer::OnPlayerSpawned.Add(this, [this](HighwayPlayer* p) {
    player = p;
    run_ = FindObjectOfType<HighwayRun>();
  });
  StopAllCoroutines();
  StartCoroutine("LateDisplay");
}

void TROVA_GVM_UIDashboardDisplay::OnDisable() {
  HighwayPlayer::OnPlayerSpawned.Remove(spawnedSub_);
  spawnedSub_ = 0;
}

bool TROVA_GVM_UIDashboardDisplay::Figures(HighwayFigures& out) const {
  const HighwayPlayer* p = player;
  if (!p) return false;
  out = p->Figures();
  return true;
}

Mode TROVA_GVM_UIDashboardDisplay::RunMode() const {
  const HighwayRun* run = run_;
  return run ? run->mode : Mode::OneWay;
}

Routine TROVA_GVM_UIDashboardDisplay::LateDisplay() {
  for (;;) {
    co_await WaitForSeconds(kTextInterval);
    HighwayFigures f;
    if (Figures(f)) WriteTexts(f);
  }
}

void TROVA_GVM_UIDashboardDisplay::WriteTexts(const HighwayFigures& f) {
  char buf[32];
  SetText(score, Fixed(buf, f.score, 0));
  SetText(speed, Fixed(buf, f.speed, 0));
  SetText(distance, Fixed(buf, f.distance, 2));
  SetText(highSpeed, Fixed(buf, f.highSpeedCurrent, 1));
  SetText(oppositeDirection, Fixed(buf, f.oppositeDirectionCurrent, 1));
  SetText(timeLeft, Fixed(buf, f.timeLeft, 1));
  if (timeLeft) {
    const bool warning = RunMode() == Mode::TimeAttack && f.timeLeft <= kClockWarning;
    timeLeft->color = warning ? Color::FromBytes(255, 80, 60) : clockColor_;
  }
  SetText(combo, Fixed(buf, f.combo, 0));
  if (bombSlider && RunMode() == Mode::Bomb) bombSlider->SetValue(f.bombHealth / 100.0f);
}

void TROVA_GVM_UIDashboardDisplay::Update() {
  HighwayFigures f;
  if (!Figures(f)) return;
  const float t = Time::deltaTime() * kPanelEase;
  // The display alone moves its panels, so it keeps where each one is: a panel at rest is left
  // alone, and one within kPanelRest of its place settles there.
  auto slide = [t](ui::Image* panel, Vector2& at, Vector2 home, bool shown, float awayX) {
    ui::RectTransform* rt = RectOf(panel);
    if (!rt) return;
    const Vector2 target = shown ? home : home + Vector2{awayX, 0};
    if (at == target) return;
    at = Vector2::Distance(at, target) < kPanelRest ? target : Vector2::Lerp(at, target, t);
    rt->SetAnchoredPosition(at);
  };
  slide(comboImage, panelAt_[0], comboDefaultPos, f.combo >= 2, -kPanelOffset);
  slide(highSpeedImage, panelAt_[1], highSpeedDefaultPos, f.highSpeedCurrent > 0.1f, kPanelOffset);
  slide(oppositeDirectionImage, panelAt_[2], oppositeDirectionDefaultPos, f.oppositeDirectionCurrent > 0.1f, -kPanelOffset);
  slide(bombSliderImage, panelAt_[3], bombSliderDefaultPos, f.bombTriggered, -kPanelOffset);

  const Mode mode = RunMode();
  const bool clockShown = timeLeft && timeLeft->gameObject()->activeInHierarchy();
  if (timeAttackImage) {
    // The clock's text sits on the time-attack plate, so the plate shows exactly in time attack.
    if (mode == Mode::TimeAttack) {
      if (!clockShown) timeAttackImage->SetActive(true);
    } else if (clockShown) {
      timeAttackImage->SetActive(false);
    }
  }
  if (bombSlider) {
    const bool bomb = mode == Mode::Bomb;
    if (bombSlider->gameObject()->activeSelf() != bomb) bombSlider->gameObject()->SetActive(bomb);
  }
}
