#include "highway/button_sound.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/selectable.h"
#include "highway/assets/lane_runner_properties.h"

using namespace engine;

void TROVA_ZR_ButtonSound::Awake() {
  if (auto* button = GetComponent<ui::Button>()) {
    onButton_ = true;
    button->onClick.AddListener(this, [this] { Play(); });
  }
}

void TROVA_ZR_ButtonSound::OnPointerClick(ui::PointerEventData&) {
  if (!onButton_) Play();
}

void TROVA_ZR_ButtonSound::Play() {
  Camera* cam = Camera::main();
  if (!cam) return;
  std::string name = clickSound;
  if (name.empty())
    if (const auto props = TROVA_ZR_LaneRunnerProperties::Instance()) name = props->buttonClickAudioClip;
  ClipRef clip = name.empty() ? nullptr : Resources::Find<AudioClip>(name);
  if (!clip) return;
  // One source under the camera, named after its clip, plays every click as a one-shot: each
  // ends by itself, also while the game is paused (a source made per click and destroyed after
  // a game-time delay would pile up in a paused menu).
  GameObject* holder = GameObject::Find(name);
  AudioSource* source = holder ? holder->GetComponent<AudioSource>() : nullptr;
  if (!source) {
    holder = GameObject::Create(name, cam->transform());
    source = holder->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->ignoreListenerPause = true;
    source->ignoreListenerVolume = true;
  }
  source->PlayOneShot(clip, 1);
}
