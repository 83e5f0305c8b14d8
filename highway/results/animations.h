#pragma once
// The results labels' animations: a label slides in from off screen, and a number counts up from
// 0. Both run on real time, so they play while the game is paused.
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/math/vector.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

class TROVA_ZR_ButtonSlideAnimation : public engine::Component {
 public:
  enum class SlideFrom { Left = 0, Right = 1, Top = 2, Buttom = 3 };

  SlideFrom slideFrom = SlideFrom::Left;
  bool actWhenEnabled = false;
  bool playSound = true;
  engine::Handle<engine::ui::RectTransform> getRect;
  engine::Vector2 originalPosition;
  bool actNow = false;
  bool endedAnimation = false;
  engine::Handle<TROVA_ZR_ButtonSlideAnimation> playWhenThisEnds;
  engine::Handle<engine::AudioSource> slidingAudioSource;

  void SetOffsethere();  // moves the row off screen on the side it slides in from
  void Animate();        // starts the slide home ("Animate")

  const engine::MethodTable* methods() const override;
  void Awake() override;
  void OnEnable() override;
  void Update() override;
};

class TROVA_ZR_CountAnimation : public engine::Component {
 public:
  engine::Handle<engine::ui::Text> text;
  std::string originalText;
  float originalValue = 0, targetValue = 0;
  bool actNow = false;
  bool endedAnimation = false;
  engine::Handle<engine::AudioSource> countingAudioSource;

  void GetNumberhere();  // reads the figure the text shows as the target and shows 0 ("GetNumberhere")
  void CountNum();       // starts counting up to it

  const engine::MethodTable* methods() const override;
  void Awake() override;
  void Update() override;
};

// The named sound source the labels share, made on the main camera the first time it is needed.
engine::AudioSource* SharedLabelSound(const std::string& clipName, bool loop);
