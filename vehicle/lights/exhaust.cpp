/*
 * Drives the smoke and flame of one exhaust pipe from the state of the car above it in the
 * hierarchy. Start resolves the car, the particle systems, the light and the sound. Each frame
 * then either shuts the effects down, when the engine is off, or runs the smoke and the flame one
 * after the other from throttle, speed and rpm. The flame, its light and its sound go out together
 * through FlamesOut.
 */
#include "vehicle/lights/exhaust.h"

#include "engine/core/engine.h"
#include "vehicle/audio_sources.h"
#include "vehicle/warn_once.h"

using namespace engine;
using Make = TROVA_GVM_CreateAudioSource;

void TROVA_GVM_Exhaust::Start() {
  carController = GetComponentInParent<TROVA_GVM_CarControllerV3>();
  TROVA_GVM_Settings* s = carController ? &carController->GVMSettings() : nullptr;
  if (s && s->dontUseAnyParticleEffects) {
    // The whole object goes, not just this component, so nothing below may be set up after it.
    Destroy(gameObject());
    return;
  }
  // Seeded from the object, not drawn from the scene's stream: fitting an exhaust changes no run.
  random_.Seed(static_cast<uint64_t>(GetInstanceID()) * 2654435761u + 1);
  smoke = GetComponent<ParticleSystem>();
  // A pipe without a flame still smokes; it just gets no light and no sound source.
  if (!flame) return;
  flameLight = flame->GetComponentInChildren<Light>();
  const std::vector<std::string> none;
  const std::vector<std::string>& clips = s ? s->exhaustFlameClips : none;
  if (clips.empty()) vehicle_log::WarnOnce("Vehicle settings have no exhaustFlameClips: exhaust flames burn silently");
  flameSound = Make::NewAudioSource(gameObject(), "Exhaust Flame AudioSource", 10, 25, 1,
                                    clips.empty() ? nullptr : Make::Clip(clips.front()), false, false, false);
  if (flameLight) {
    flameLight->renderMode =
        s && s->useLightsAsVertexLights ? LightRenderMode::ForceVertex : LightRenderMode::ForcePixel;
    flameLight->flare = nullptr;
  }
}

void TROVA_GVM_Exhaust::Update() {
  const TROVA_GVM_CarControllerV3* car = carController;
  // Without a car in the parents nothing is driven, and the effects stay as they were authored.
  if (!car) return;
  if (!car->engineRunning) {
    if (smoke) smoke->emission.enabled = false;
    FlamesOut();
    return;
  }
  Smoke(*car);
  Flames(*car, Time::deltaTime());
}

void TROVA_GVM_Exhaust::Smoke(const TROVA_GVM_CarControllerV3& car) {
  ParticleSystem* p = smoke;
  if (!p) return;
  if (car.speed >= 50) {
    p->emission.enabled = false;
    return;
  }
  // The throttle picks one of two settings with no blend between: 0.35 still gives the thin smoke,
  // 0.36 the thick.
  const bool hard = car._gasInput() > 0.35f;
  p->emission.enabled = true;
  p->emission.rateOverTime = hard ? maxEmission : minEmission;
  p->startSpeed = hard ? maxSpeed : minSpeed;
  p->startSize = hard ? maxSize : minSize;
}

void TROVA_GVM_Exhaust::Flames(const TROVA_GVM_CarControllerV3& car, float dt) {
  if (!flame) return;
  const float gas = car._gasInput();
  // The throttle rearms the backfire. With the pedal up, burning time adds up until it passes 0.5
  // s: at 0.2 s a frame the flame shows at 0, 0.2 and 0.4, then stops at 0.6 until the next press.
  if (gas >= 0.25f) flameTime = 0;
  const bool boosting = car._boostInput() >= 1.5f;
  const bool backfire = car.useExhaustFlame && car.engineRPM >= 5000 && car.engineRPM <= 5500 && gas <= 0.25f &&
                        flameTime <= 0.5f;
  if (!(backfire || boosting || previewFlames)) {
    FlamesOut();
    return;
  }
  // Boost and preview flames run this clock too, although they are not limited by it.
  flameTime += dt;
  flame->emission.enabled = true;
  if (!flame->isPlaying()) flame->Play();
  AudioSource* sound = flameSound;
  const float pitch = sound ? sound->pitch : 1.0f;
  const Color c = boosting ? boostFlameColor : flameColor;
  flame->startColor = c;
  flame->startColor2 = c;
  if (Light* l = flameLight) {
    // The flicker is a fresh draw each frame; at pitch 1 the light jumps between 0.75 and 3.
    l->intensity = pitch * 3 * random_.Range(0.25f, 1.0f);
    l->color = c;
  }
  // A new clip is drawn only once the last has ended, so a long flame strings bangs together
  // without cutting them off.
  if (sound && !sound->isPlaying()) {
    const auto& clips = carController->GVMSettings().exhaustFlameClips;
    if (!clips.empty()) {
      sound->clip = Make::Clip(clips[static_cast<size_t>(random_.Range(0, static_cast<int>(clips.size())))]);
      sound->Play();
    }
  }
}

// Runs on every frame without a flame, so it must cope with a missing flame, light or sound.
void TROVA_GVM_Exhaust::FlamesOut() {
  if (flame) flame->emission.enabled = false;
  if (Light* l = flameLight) l->intensity = 0;
  if (AudioSource* sound = flameSound; sound && sound->isPlaying()) sound->Stop();
}
