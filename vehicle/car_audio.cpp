// The vehicle's sounds: the loops built once (engine layers, idle, reversing beeper, wind, brake
// squeal, horn or siren, nitrous, blow-off, turbo), driven every physics step and frame from the
// drivetrain, and the one-shots of engine start, gear changes and crashes.
//
// Volumes are linear amplitudes 0 .. 1, pitches playback rates (1 = the clip as made), distances m.
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/prefs/player_prefs.h"
#include "player_data/pref_keys.h"
#include "vehicle/audio_engine_mix.h"
#include "vehicle/audio_sources.h"
#include "vehicle/car_controller.h"
#include "vehicle/wheel_collider.h"

using namespace engine;
using Make = TROVA_GVM_CreateAudioSource;

namespace {

// The siren clip's name from the highway properties asset. Read as data: the highway code builds
// on the vehicle, so the vehicle cannot use its asset class.
std::string SirenClipName() {
  const auto doc = Resources::LoadJson("ZR_Assets/ZR_LaneRunnerProperties");
  if (!doc || !doc->is_object() || doc->value("class", std::string()) != "TROVA_ZR_LaneRunnerProperties") return {};
  const auto it = doc->find("sirenAudioClip");
  return it != doc->end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::vector<ClipRef> ResolveAll(const std::vector<std::string>& names) {
  std::vector<ClipRef> out;
  out.reserve(names.size());
  for (const std::string& n : names) out.push_back(Make::Clip(n));
  return out;
}

// Starts a loop that should be sounding (a source without a clip stays silent).
void KeepPlaying(AudioSource* s) {
  if (s && s->isActiveAndEnabled() && !s->isPlaying()) s->Play();
}

// The gear lever's clunk is given a range of half a metre from the driver's seat. Under the
// inverse-distance roll-off (minimum distance taken as 1 cm) that leaves 2 % of its volume at any
// camera, inaudible under the engine; it is heard as the driver hears it instead: without
// distance, at its own volume (about the engine's level at the chase camera).
void InTheCab(AudioSource* s) {
  if (s) s->spatialBlend = 0;
}

// The turbo whistles at a playback rate of 1.8 to 2 (its pitch rule eases it towards 2 x boost /
// 30 from no lower than 2). Our filters shape the clip before it is played faster, so a cut-off
// of f on the clip is heard at f x rate: for the whistle's high-pass to sit at 10 kHz in what is
// heard, it is set at 10 kHz / 2 on the clip.
constexpr float kTurboRate = 2;
constexpr float kTurboHighPassHz = 10000 / kTurboRate;

}  // namespace

// ---- building the sources ----

void TROVA_GVM_CarControllerV3::CreateAudioSources() {
  if (audioBuilt_) return;
  audioBuilt_ = true;
  TROVA_GVM_Settings& s = GVMSettings();
  audioRandom_.Seed(Random::Source().NextU32());
  gearShiftClips_ = ResolveAll(s.gearShiftingClips);
  crashClips_ = ResolveAll(s.crashClips);
  blowoutClips_ = ResolveAll(s.blowoutClip);
  // The layers share the high source's starting rate until the first step moves it.
  enginePitch_ = 1;

  GameObject* go = gameObject();
  auto loop = [go](const char* name, float minD, float maxD, const std::string& clip, bool plays = true) {
    return Make::NewAudioSource(go, name, minD, maxD, 0, Make::Clip(clip), true, plays, false);
  };
  // A throttle-off layer: the throttle-on clip behind a 3 kHz low-pass (the muffled, coasting
  // engine), or a clip of its own.
  auto offLayer = [&](const char* name, float minD, float maxD, const std::string& onClip, const std::string& offClip) {
    if (!autoCreateEngineOffSounds) return loop(name, minD, maxD, offClip);
    AudioSource* a = loop(name, minD, maxD, onClip);
    Make::NewLowPassFilter(a, 3000);
    return a;
  };
  if (audioType != AudioType::Off) {
    engineSoundHigh = loop("Engine Sound High AudioSource", 5, 50, engineClipHigh);
    engineSoundHighOff = offLayer("Engine Sound High Off AudioSource", 5, 50, engineClipHigh, engineClipHighOff);
  }
  if (audioType == AudioType::TwoSource || audioType == AudioType::ThreeSource) {
    engineSoundLow = loop("Engine Sound Low AudioSource", 5, 25, engineClipLow);
    engineSoundLowOff = offLayer("Engine Sound Low Off AudioSource", 5, 25, engineClipLow, engineClipLowOff);
  }
  if (audioType == AudioType::ThreeSource) {
    engineSoundMed = loop("Engine Sound Medium AudioSource", 5, 50, engineClipMed);
    engineSoundMedOff = offLayer("Engine Sound Medium Off AudioSource", 5, 50, engineClipMed, engineClipMedOff);
  }
  engineSoundIdle = loop("Engine Sound Idle AudioSource", 5, 25, engineClipIdle);

  reversingSound = loop("Reverse Sound AudioSource", 1, 10, s.reversingClip, false);
  windSound = loop("Wind Sound AudioSource", 1, 10, s.windClip);
  brakeSound = loop("Brake Sound AudioSource", 1, 10, s.brakeClip);

  // Horn or siren, chosen once: a siren fitted later sounds on the next vehicle built.
  ClipRef horn = Make::Clip(hornClip);
  const std::string sirenKey = go->name + std::string(VehicleSuffix::SirenAttached);
  if (PlayerPrefs::GetInt(sirenKey) == 1) {
    if (ClipRef siren = Make::Clip(SirenClipName())) {
      horn = std::move(siren);
    } else {
      Debug::LogWarning("Siren clip of \"ZR_Assets/ZR_LaneRunnerProperties\" is missing; the horn sounds instead");
    }
  }
  hornSound = Make::NewAudioSource(go, "Horn/Siren Sound AudioSource", 0, 0, 1, std::move(horn), true, false, false);

  if (useNOS) CreateNitrousSources();
  if (useTurbo) CreateTurboSource();
}

void TROVA_GVM_CarControllerV3::CreateNitrousSources() {
  TROVA_GVM_Settings& s = GVMSettings();
  if (useNOS && !NOSSound)
    NOSSound = Make::NewAudioSource(gameObject(), "NOS Sound AudioSource", 5, 10, 1, Make::Clip(s.NOSClip), true, false, false);
  if (!blowSound) blowSound = Make::NewAudioSource(gameObject(), "NOS Blow", 1, 10, 1, nullptr, false, false, false);
}

void TROVA_GVM_CarControllerV3::CreateTurboSource() {
  if (!turboSound) {
    AudioSource* t = Make::NewAudioSource(gameObject(), "Turbo Sound AudioSource", 0.1f, 0.5f, 0,
                                          Make::Clip(GVMSettings().turboClip), true, true, false);
    Make::NewHighPassFilter(t, kTurboHighPassHz, 10);
    turboSound = t;
  }
  // The blow-off valve belongs to the turbo as much as to the nitrous: a turbo fitted after the
  // vehicle was built needs its source too, or the valve never vents.
  CreateNitrousSources();
}

AudioSource* TROVA_GVM_CarControllerV3::OneShot(const char* name, float minDistance, float maxDistance, float volume,
                                                ClipRef clip) {
  return Make::NewAudioSource(gameObject(), name, minDistance, maxDistance, volume, std::move(clip), false, true, true);
}

ClipRef TROVA_GVM_CarControllerV3::RandomClip(const std::vector<ClipRef>& clips) {
  if (clips.empty()) return nullptr;
  return clips[static_cast<size_t>(audioRandom_.Range(0, static_cast<int>(clips.size())))];
}

// ---- one-shots ----

void TROVA_GVM_CarControllerV3::GearShiftSound() {
  CreateAudioSources();
  if (gearShiftClips_.empty()) return;
  AudioSource* s = OneShot("Gear Shifting AudioSource", 0, 0.5f, GVMSettings().maxGearShiftingSoundVolume,
                           RandomClip(gearShiftClips_));
  InTheCab(s);
  gearShiftingSound = s;
}

void TROVA_GVM_CarControllerV3::EngineStartSound() {
  CreateAudioSources();
  engineStartSound = OneShot("Engine Start AudioSource", 5, 10, 1, Make::Clip(engineStartClip));
}

void TROVA_GVM_CarControllerV3::CrashSound() {
  CreateAudioSources();
  if (crashClips_.empty()) return;
  crashSound = OneShot("Crash Sound AudioSource", 5, 20, GVMSettings().maxCrashSoundVolume, RandomClip(crashClips_));
}

// ---- every physics step ----

void TROVA_GVM_CarControllerV3::EngineSounds() {
  CreateAudioSources();
  const float dt = Time::fixedDeltaTime();
  const EngineLayerWeights w = EngineLayerWeightsAt(engineRPM, maxEngineRPM);
  const float V = maxEngineSoundVolume;
  const float g = Mathf::Clamp01(_gasInput());
  enginePitch_ = Mathf::Lerp(enginePitch_, EnginePitchAt(engineRPM, minEngineSoundPitch, maxEngineSoundPitch), dt * 50);
  const float p = enginePitch_;

  auto layer = [p](AudioSource* s, float volume, bool keepPlaying) {
    if (!s) return;
    s->volume = volume;
    s->pitch = p;
    if (keepPlaying) KeepPlaying(s);
  };
  switch (audioType) {
    case AudioType::ThreeSource:
      layer(engineSoundMed, w.medium * V * g, true);
      layer(engineSoundMedOff, w.medium * V * (1 - g), false);
      [[fallthrough]];
    case AudioType::TwoSource:
      layer(engineSoundHigh, w.high * V * g, true);
      layer(engineSoundHighOff, w.high * V * (1 - g), false);
      layer(engineSoundLow, w.low * V * g, true);
      layer(engineSoundLowOff, w.low * V * (1 - g), false);
      break;
    case AudioType::OneSource:
      layer(engineSoundHigh, g * V, true);
      layer(engineSoundHighOff, (1 - g) * V, false);
      break;
    case AudioType::Off:
      break;
  }
  // The idle loop fades out as the revs rise; it is silent with the engine off.
  layer(engineSoundIdle, (engineRunning ? 1.0f : 0.0f) * (1 - EngineRevFraction(engineRPM, maxEngineRPM)), false);
}

void TROVA_GVM_CarControllerV3::ReversingSound() {
  CreateAudioSources();
  AudioSource* s = reversingSound;
  if (!s) return;
  if (direction == -1) {
    KeepPlaying(s);
    // Louder and higher as the bus backs up to first gear's change-up speed; a gearbox set up with
    // no such speed beeps at full at once.
    const float first = FirstUpshiftSpeed();
    const float v = first > 0 ? Mathf::Clamp01(speed / first) : 1.0f;
    s->volume = v;
    s->pitch = v;
  } else {
    if (s->isPlaying()) s->Stop();
    s->volume = 0;
    s->pitch = 0;
  }
}

void TROVA_GVM_CarControllerV3::TurboSounds() {
  CreateAudioSources();
  CreateTurboSource();
  AudioSource* t = turboSound;
  AudioSource* blow = blowSound;
  const float dt = Time::fixedDeltaTime();
  // The pressure is falling from a high level: the valve vents.
  if (turboBoost >= 25 && turboBoost < 30 * t->volume && blow && !blow->isPlaying() && !blowoutClips_.empty() &&
      blow->isActiveAndEnabled()) {
    blow->clip = RandomClip(blowoutClips_);
    blow->Play();
  }
  t->volume = Mathf::Lerp(t->volume, turboBoost / 30, dt * 5);
  t->pitch = Mathf::Lerp(Mathf::Clamp(t->pitch, 2.0f, 3.0f), 2 * turboBoost / 30, dt * 5);
}

void TROVA_GVM_CarControllerV3::NitrousSound(bool boosting) {
  CreateAudioSources();
  CreateNitrousSources();
  AudioSource* nos = NOSSound;
  if (!nos) return;
  if (boosting) {
    KeepPlaying(nos);
    return;
  }
  if (!nos->isPlaying()) return;
  nos->Stop();
  AudioSource* blow = blowSound;
  if (blow && !blowoutClips_.empty() && blow->isActiveAndEnabled()) {
    blow->clip = RandomClip(blowoutClips_);
    blow->Play();
  }
}

// ---- every frame ----

void TROVA_GVM_CarControllerV3::FrameSounds() {
  CreateAudioSources();
  TROVA_GVM_Settings& s = GVMSettings();
  if (AudioSource* wind = windSound) {
    wind->volume = s.maxWindSoundVolume * Mathf::Clamp01(speed / 300);
    wind->pitch = audioRandom_.Range(0.9f, 1.0f);
  }
  if (AudioSource* brake = brakeSound) {
    float v = 0;
    WheelCollider* fl = FrontLeftWheelCollider ? FrontLeftWheelCollider->wheelCollider() : nullptr;
    WheelCollider* fr = FrontRightWheelCollider ? FrontRightWheelCollider->wheelCollider() : nullptr;
    // Squeal grows with the front brakes' share of full braking and fades out below 50 wheel rpm;
    // a vehicle without brake torque has nothing to squeal.
    if (direction == 1 && fl && brakeTorque > 0) {
      const float front = fl->brakeTorque + (fr ? fr->brakeTorque : 0.0f);
      v = s.maxBrakeSoundVolume * Mathf::Clamp01(front / (2 * brakeTorque)) * Mathf::Clamp01(fl->rpm() / 50);
    }
    brake->volume = v;
  }
  if (AudioSource* horn = hornSound) {
    if (highBeamHeadLightsOn) {
      KeepPlaying(horn);
    } else if (horn->isPlaying()) {
      horn->Stop();
    }
  }
}

// ---- the wheels' skid sound ----

void TROVA_GVM_WheelCollider::SkidSoundSetUp() {
  TROVA_GVM_CarControllerV3* car = carController;
  if (!car) return;
  skidClipName_ = audioClip;
  skidClip_ = Make::Clip(audioClip);
  if (GVMSettings().useSharedAudioSources) {
    if (Transform* t = car->transform()->Find("All Audio Sources/Skid Sound AudioSource"))
      audioSource = t->gameObject()->GetComponent<AudioSource>();
    if (!audioSource)
      audioSource = Make::NewAudioSource(car->gameObject(), "Skid Sound AudioSource", 5, 50, 0, skidClip_, true, true, false);
    return;
  }
  AudioSource* own = Make::NewAudioSource(car->gameObject(), "Skid Sound AudioSource", 5, 50, 0, skidClip_, true, true, false);
  own->transform()->SetPosition(transform()->position());
  audioSource = own;
}

// One wheel drives the shared source, with the slip of whichever wheel slips most. (Letting each
// wheel drive it while no other slips more does not work: each wheel compares its own fresh slip
// with the others' of a step ago, so while the slips fall together every wheel can defer to
// another and the source freezes mid-screech; while they rise, several drive it in one step.)
bool TROVA_GVM_WheelCollider::DrivesSharedSkidSound() const {
  TROVA_GVM_CarControllerV3* car = carController;
  if (!car) return true;
  for (const auto& h : car->allWheelColliders) {
    const TROVA_GVM_WheelCollider* w = h;
    if (w && w->isActiveAndEnabled()) return w == this;
  }
  return true;
}

void TROVA_GVM_WheelCollider::SkidSound() {
  AudioSource* s = audioSource;
  TROVA_GVM_CarControllerV3* car = carController;
  if (!s || !car) return;
  const TROVA_GVM_WheelCollider* loudest = this;
  if (GVMSettings().useSharedAudioSources) {
    if (!DrivesSharedSkidSound()) return;
    for (const auto& h : car->allWheelColliders) {
      const TROVA_GVM_WheelCollider* w = h;
      if (w && w->isActiveAndEnabled() && w->totalSlip > loudest->totalSlip) loudest = w;
    }
  }
  const float slip = loudest->totalSlip, start = loudest->startSlipValue;
  const float dt = Time::fixedDeltaTime();
  if (slip <= start) {
    s->volume = Mathf::Lerp(s->volume, 0.0f, dt * 5);
    if (s->volume <= 0.05f && s->isPlaying()) s->Stop();
    return;
  }
  // The surface's clip, looked up only when the surface changes.
  if (loudest->audioClip != skidClipName_) {
    skidClipName_ = loudest->audioClip;
    skidClip_ = Make::Clip(skidClipName_);
  }
  if (s->clip != skidClip_) s->clip = skidClip_;
  KeepPlaying(s);
  const float v = rigid ? rigid->velocity().magnitude() : 0.0f;  // m/s
  if (v > 1) {
    s->volume = Mathf::Lerp(s->volume, Mathf::Clamp01(slip - start), dt * 5);
    s->pitch = 1 - 0.2f * s->volume;
  } else {
    s->volume = Mathf::Lerp(s->volume, 0.0f, dt * 5);
  }
}

int TROVA_GVM_CarControllerV3::ControllerTypePreference() const { return engine::PlayerPrefs::GetInt(PrefKeys::ControllerType); }
