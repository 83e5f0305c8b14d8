/*
 * Slides result labels in to their home position and then counts their numbers up. Awake stores
 * the home position and moves the label out, Animate arms the slide, and Update moves it until it
 * arrives. A label with a count below it hands over to CountNum, and the count's Update then marks
 * the slide ended, which releases a slide waiting through playWhenThisEnds. GetNumberhere has to
 * read the shown figure before counting starts, because it sets the value the count runs to.
 */
#include "highway/results/animations.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/render/camera.h"
#include "highway/assets/lane_runner_properties.h"

using namespace engine;

AudioSource* SharedLabelSound(const std::string& clipName, bool loop) {
  if (clipName.empty()) return nullptr;
  // A source already made under this name is returned as it is, so the loop argument of a later
  // call has no effect on it.
  if (GameObject* g = GameObject::Find(clipName))
    if (auto* s = g->GetComponent<AudioSource>()) return s;
  Camera* cam = Camera::main();
  if (!cam) return nullptr;
  // A child of the camera named after its clip, so every label finds the same one.
  GameObject* g = GameObject::Create(clipName, cam->transform());
  auto* s = g->AddComponent<AudioSource>();
  s->clip = Resources::Find<AudioClip>(clipName);
  s->volume = 1;
  s->loop = loop;
  s->playOnAwake = false;
  s->ignoreListenerPause = true;
  s->ignoreListenerVolume = true;
  return s;
}

// ---- slide ----

const MethodTable* TROVA_ZR_ButtonSlideAnimation::methods() const {
  static const MethodTable t = MethodTable().Message("Animate", &TROVA_ZR_ButtonSlideAnimation::Animate);
  return &t;
}

void TROVA_ZR_ButtonSlideAnimation::Awake() {
  getRect = GetComponent<ui::RectTransform>();
  if (getRect) originalPosition = getRect->anchoredPosition();
  SetOffsethere();
}

// Replaces one axis and keeps the other: a home of (120, 40) sliding in from the left starts at
// (-1000, 40).
void TROVA_ZR_ButtonSlideAnimation::SetOffsethere() {
  if (!getRect) return;
  Vector2 p = originalPosition;
  switch (slideFrom) {
    case SlideFrom::Left: p.x = -1000; break;
    case SlideFrom::Right: p.x = 1000; break;
    case SlideFrom::Top: p.y = 500; break;
    case SlideFrom::Buttom: p.y = -500; break;
  }
  getRect->SetAnchoredPosition(p);
}

void TROVA_ZR_ButtonSlideAnimation::OnEnable() {
  if (!actWhenEnabled) return;
  SetOffsethere();
  // Update returns early on an ended slide, so the flag must be cleared for the label to slide
  // again.
  endedAnimation = false;
  Animate();
}

void TROVA_ZR_ButtonSlideAnimation::Animate() {
  const auto props = TROVA_ZR_LaneRunnerProperties::Instance();
  if (props && !slidingAudioSource) slidingAudioSource = SharedLabelSound(props->labelSlideAudioClip, false);
  // Arms the slide without moving it, so a GetNumberhere broadcast right after this still runs
  // before any counting.
  actNow = true;
}

void TROVA_ZR_ButtonSlideAnimation::Update() {
  if (!actNow || endedAnimation || !getRect) return;
  if (playWhenThisEnds && !playWhenThisEnds->endedAnimation) return;
  if (playSound && slidingAudioSource && !slidingAudioSource->isPlaying()) slidingAudioSource->Play();
  // At 4000 units a second, a slide from x = -1000 to x = 120 covers 1120 units in about 0.28 s.
  const Vector2 p = Vector2::MoveTowards(getRect->anchoredPosition(), originalPosition, 4000 * Time::unscaledDeltaTime());
  getRect->SetAnchoredPosition(p);
  if (Vector2::Distance(p, originalPosition) > 0.05f) return;
  if (playSound && slidingAudioSource) slidingAudioSource->Stop();
  getRect->SetAnchoredPosition(originalPosition);
  if (auto* count = GetComponentInChildren<TROVA_ZR_CountAnimation>(true)) {
    // The slide stays unfinished while the number counts, so this point is reached on each frame;
    // the actNow test keeps the count from being started over.
    if (!count->actNow) count->CountNum();  // the count marks this slide ended when it finishes
  } else {
    endedAnimation = true;
  }
  if (endedAnimation && !actWhenEnabled) SetEnabled(false);
}

// ---- count ----

const MethodTable* TROVA_ZR_CountAnimation::methods() const {
  static const MethodTable t = MethodTable().Message("GetNumberhere", &TROVA_ZR_CountAnimation::GetNumberhere);
  return &t;
}

void TROVA_ZR_CountAnimation::Awake() {
  text = GetComponent<ui::Text>();
  if (text) originalText = text->text;
}

void TROVA_ZR_CountAnimation::GetNumberhere() {
  if (!text) return;
  // Numbers here are our own "F0".."F2" output: strip thousands separators and read locale-free.
  std::string s;
  for (char ch : text->text)
    if (ch != ',') s += ch;
  // "1,250" becomes 1250, and text that doesn't parse counts to 0. A second call would read the
  // "0" written below and lose the figure.
  originalValue = ParseFloat(s).value_or(0);
  text->text = "0";
}

void TROVA_ZR_CountAnimation::CountNum() {
  const auto props = TROVA_ZR_LaneRunnerProperties::Instance();
  if (props && !countingAudioSource) countingAudioSource = SharedLabelSound(props->countingPointsAudioClip, true);
  if (countingAudioSource) countingAudioSource->Play();
  targetValue = 0;
  actNow = true;
}

void TROVA_ZR_CountAnimation::Update() {
  if (!actNow || endedAnimation || !text) return;
  if (countingAudioSource && !countingAudioSource->isPlaying()) countingAudioSource->Play();
  // A step of 1000 a second makes the duration follow the figure: 2500 takes 2.5 s.
  targetValue = Mathf::MoveTowards(targetValue, originalValue, 1000 * Time::unscaledDeltaTime());
  text->text = ToString(targetValue, "F0");
  if (originalValue - targetValue > 0.05f) return;
  if (countingAudioSource) countingAudioSource->Stop();
  text->text = ToString(originalValue, "F0");
  // Lets the slide that started this count end, and with it any label queued behind that slide.
  if (auto* slide = GetComponentInParent<TROVA_ZR_ButtonSlideAnimation>(true)) slide->endedAnimation = true;
  endedAnimation = true;
  SetEnabled(false);
}
