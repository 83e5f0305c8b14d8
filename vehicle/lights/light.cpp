/*
 * Runs a single lamp of a vehicle: its intensity, lens flare, projected pool of light, trail and,
 * for indicators, the ticking sound. Start finds or builds these parts and learns which other lamp
 * types the vehicle has. Each frame the projector, flare and trail are set from the light's
 * present intensity, and only then does the intensity move on, following the car's switches
 * through the rules in lamp_laws. Indicators share the timer held by the car.
 */
#include "vehicle/lights/light.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "vehicle/audio_sources.h"
#include "vehicle/gvm.h"
#include "vehicle/warn_once.h"

using namespace engine;
using Make = TROVA_GVM_CreateAudioSource;
using IndicatorsOn = TROVA_GVM_CarControllerV3::IndicatorsOn;

namespace {
// Default settings for a lamp with no vehicle and no settings asset: the engine's own.
struct StandInSettings {
  TROVA_GVM_Settings settings;
};
}  // namespace

// Looks to the car first, then to the settings asset, which is cached once found. The last resort
// is one object kept in the engine's services, shared by the lamps that have neither.
TROVA_GVM_Settings& TROVA_GVM_Light::GVMSettings() {
  if (carController) return carController->GVMSettings();
  if (!GVMSettingsInstance) GVMSettingsInstance = TROVA_GVM_Settings::Instance();
  return GVMSettingsInstance ? *GVMSettingsInstance : Engine::Get().services.GetOrAdd<StandInSettings>().settings;
}

void TROVA_GVM_Light::OnEnable() {
  // A lamp starts dark each time it is enabled and fades up from there.
  if (Light* l = GetComponent<Light>()) l->intensity = 0;
}

void TROVA_GVM_Light::Start() {
  carController = GetComponentInParent<TROVA_GVM_CarControllerV3>();
  _light = GetComponent<Light>();
  if (!_light) {
    Debug::LogError("Light component of " + gameObject()->name + " is missing; the lamp is disabled");
    // Later steps of Start use _light without checking it, so a lamp without one must leave here.
    SetEnabled(false);
    return;
  }
  _light->SetEnabled(true);
  lensFlare = GetComponent<LensFlare>();
  sceneManager_ = FindObjectOfType<TROVA_GVM_SceneManager>();
  // The light, the flare component and the car must be resolved by now, as the helpers below read
  // them.
  FixOrientation();
  MakeFlare();
  if (GVMSettings().useLightProjectorForLightingEffect && lightType == LightType::HeadLight) MakeProjector();
  _light->renderMode = GVMSettings().useLightsAsVertexLights ? LightRenderMode::ForceVertex : LightRenderMode::ForcePixel;
  if (lightType == LightType::Indicator) FindIndicatorSound();
  if (carController) {
    // Each lamp looks through the whole vehicle, because its own aim depends on whether separate
    // park or high-beam lamps exist.
    for (const auto* l : carController->GetComponentsInChildren<TROVA_GVM_Light>(true)) {
      parkLightFound |= l->lightType == LightType::ParkLight;
      highBeamLightFound |= l->lightType == LightType::HighBeamHeadLight;
    }
  }
  trailRenderer = GetComponentInChildren<TrailRenderer>();
}

void TROVA_GVM_Light::FixOrientation() {
  if (!carController) return;
  const float ahead = carController->transform()->InverseTransformPoint(transform()->position()).z;
  // This is the y component of the quaternion, not an angle: 0 for no turn, 1 for a half turn. The
  // 0.5 limit equals a yaw of 60 degrees.
  const bool facesBack = std::fabs(transform()->localRotation().y) > 0.5f;
  // Lamps ahead of the car's origin are made to face forward and those behind it to face back. One
  // that already faces the right way keeps its exact rotation, as does one at z = 0.
  if (ahead > 0 && facesBack) {
    transform()->SetLocalRotation(Quaternion::identity());
  } else if (ahead < 0 && !facesBack) {
    transform()->SetLocalRotation(Quaternion::AngleAxis(180, Vector3::up()));
  }
}

void TROVA_GVM_Light::MakeFlare() {
  if (!lensFlare) {
    lensFlare = gameObject()->AddComponent<LensFlare>();
    lensFlare->brightness = 0;
    lensFlare->color = Color::white();
    lensFlare->fadeSpeed = 20;
  }
  // An asset already placed on the flare component wins over this lamp's own. The light's flare is
  // then cleared so that it is not drawn as well.
  if (!lensFlare->flare) lensFlare->flare = flare;
  _light->flare = nullptr;
}

void TROVA_GVM_Light::MakeProjector() {
  TROVA_GVM_Settings& s = GVMSettings();
  // A projector already beneath the lamp is used before one is made from the template.
  projector = GetComponentInChildren<Projector>();
  if (!projector) {
    if (!s.projector) {
      vehicle_log::WarnOnce("Vehicle settings have no projector template: head lamps throw no pool of light");
      return;
    }
    GameObject* p = Instantiate(*s.projector, transform()->position(), transform()->rotation());
    p->transform()->SetParent(transform(), true);
    projector = p->GetComponentInChildren<Projector>();
    if (!projector) {
      vehicle_log::WarnOnce("The projector template '" + s.projector->name + "' holds no projector");
      return;
    }
  }
  projector->ignoreLayers = s.projectorIgnoreLayer.value;
  projector->transform()->SetLocalEulerAngles({20, 0, 0});
  projector->ownMaterial();
}

void TROVA_GVM_Light::FindIndicatorSound() {
  if (!carController) return;
  // Looks for an existing source first, so that the indicators of a vehicle can share one tick.
  if (Transform* t = carController->transform()->Find("All Audio Sources/Indicator Sound AudioSource")) {
    indicatorSound = t->gameObject()->GetComponent<AudioSource>();
  }
  if (!indicatorSound) {
    indicatorSound = Make::NewAudioSource(carController->gameObject(), "Indicator Sound AudioSource", 1, 3, 1,
                                          Make::Clip(GVMSettings().indicatorClip), false, false, false);
  }
}

// Prefers the camera the scene manager caches each frame, which saves a search per lamp. The
// result may be null, and UpdateFlare checks for that.
Camera* TROVA_GVM_Light::ViewingCamera() {
  if (sceneManager_) {
    mainCamera = sceneManager_->activeMainCamera;
    return mainCamera;
  }
  return Camera::main();
}

void TROVA_GVM_Light::Update() {
  if (!_light) return;
  const float dt = Time::deltaTime();
  // The projector, flare and trail come before UpdateIntensity, so they show the intensity the
  // last frame ended with.
  UpdateProjector();
  UpdateFlare();
  if (trailRenderer) trailRenderer->emitting = _light->isActiveAndEnabled() && _light->intensity > 0.1f;
  UpdateIntensity(dt);
}

void TROVA_GVM_Light::UpdateProjector() {
  if (!projector) return;
  if (!_light->isActiveAndEnabled()) {
    projector->SetEnabled(false);
    return;
  }
  projector->SetEnabled(true);
  const Color c = _light->color * (_light->intensity * 0.5f);
  if (const auto& m = projector->material) m->color = Color(c.r, c.g, c.b, _light->color.a);
  // Maps the light's range onto the pool: 50 m gives a reach of 10 and a 40 degree field, 200 m
  // gives 40 and 30. These are the ranges of the two beams, so high beam throws a longer, narrower
  // pool.
  const float t = Mathf::Clamp01((_light->range - 50) / 150);
  projector->farClipPlane = 10 + 30 * t;
  projector->fieldOfView = 40 - 10 * t;
}

void TROVA_GVM_Light::UpdateFlare() {
  if (!lensFlare) return;
  // A dark lamp shows no flare whatever the camera: skip the sums (and the renderer's probe).
  if (!(_light->intensity > 1e-3f)) {
    lensFlare->brightness = 0;
    if (lensFlare->enabled()) lensFlare->SetEnabled(false);
    return;
  }
  Camera* cam = ViewingCamera();
  // With no camera the flare keeps its last brightness.
  if (!cam) return;
  const Vector3 toCamera = cam->transform()->position() - transform()->position();
  const float d = toCamera.magnitude();
  const bool everySide = lightType == LightType::External;
  const float angle = everySide ? 0.0f : Vector3::Angle(transform()->forward(), toCamera);
  const float b = vehicle_lights::FlareBrightness(everySide, d, angle, flareBrightness, finalFlareBrightness);
  // Stored before the intensity is multiplied in. This value comes back as the previous brightness
  // when the camera is straight on the axis, and storing the product would shrink it again every
  // frame.
  finalFlareBrightness = b;
  lensFlare->brightness = b * _light->intensity;
  lensFlare->color = _light->color;
  // Seen from behind (or side on) a lamp has no flare: off, it costs the renderer nothing.
  if (lensFlare->enabled() != (lensFlare->brightness > 0)) lensFlare->SetEnabled(lensFlare->brightness > 0);
}

void TROVA_GVM_Light::FadeTo(float target, float dt) {
  _light->intensity = vehicle_lights::Fade(_light->intensity, target, dt, inertia);
}

// Only the intensity fades; range and cone jump to the new beam at once.
void TROVA_GVM_Light::FadeTo(float target, vehicle_lights::Beam beam, float dt) {
  FadeTo(target, dt);
  _light->range = beam.range;
  _light->spotAngle = beam.spotAngle;
}

void TROVA_GVM_Light::UpdateIntensity(float dt) {
  const TROVA_GVM_CarControllerV3* car = carController;
  // A lamp without a car keeps its present intensity, so something else may drive it.
  if (!car) return;
  vehicle_lights::Switches s;
  s.lowBeam = car->lowBeamHeadLightsOn;
  s.highBeam = car->highBeamHeadLightsOn;
  s.brake = car->_brakeInput();
  s.direction = car->direction;
  s.parkLightFound = parkLightFound;
  s.highBeamLightFound = highBeamLightFound;
  switch (lightType) {
    case LightType::HeadLight:
      // The low beam first; a lamp that also does high beam then aims again.
      FadeTo(s.lowBeam ? 0.6f : 0.0f, vehicle_lights::kLowBeam, dt);
      // With separate high-beam lamps on the vehicle, this one does low beam only and its rotation
      // is left alone.
      if (highBeamLightFound) break;
      if (!s.lowBeam && !s.highBeam) {
        FadeTo(0, dt);
      } else if (s.highBeam) {
        // The second fade starts from the result of the first. With both beams on, from dark and
        // at a fraction of 0.2, the first gives 0.12 and the second about 0.3.
        FadeTo(1, vehicle_lights::kHighBeam, dt);
        transform()->SetLocalEulerAngles({0, 0, 0});
      } else {
        FadeTo(0.6f, vehicle_lights::kLowBeam, dt);
        // Sets the complete local rotation, so it replaces whatever FixOrientation chose; the
        // high-beam branch does the same with no tilt.
        transform()->SetLocalEulerAngles({10, 0, 0});
      }
      break;
    case LightType::HighBeamHeadLight:
      FadeTo(vehicle_lights::LampTarget(lightType, s, _light->intensity), vehicle_lights::kHighBeam, dt);
      break;
    case LightType::Indicator: Indicator(dt); break;
    // Intensity is left to whoever owns the lamp; its flare and trail still follow it.
    case LightType::External: break;
    default: FadeTo(vehicle_lights::LampTarget(lightType, s, _light->intensity), dt); break;
  }
}

void TROVA_GVM_Light::Indicator(float dt) {
  TROVA_GVM_CarControllerV3* car = carController;
  indicatorsOn = car->indicatorsOn;
  AudioSource* tick = indicatorSound;
  if (indicatorsOn == IndicatorsOn::Off) {
    FadeTo(0, dt);
    // Resetting the timer makes the next use begin with the lit half of the cycle.
    car->indicatorTimer = 0;
    return;
  }
  // The side comes from the lamp's position in the car's space, negative x being left. Any state
  // other than Off, Left or Right passes both tests, so lamps on both sides blink.
  const float x = car->transform()->InverseTransformPoint(transform()->position()).x;
  if ((indicatorsOn == IndicatorsOn::Right && x < 0) || (indicatorsOn == IndicatorsOn::Left && x > 0)) {
    FadeTo(0, dt);
    return;
  }
  // The cycle wraps before any lamp reads it, so every indicator of the vehicle sees the same
  // timer in a frame and they blink in step.
  if (car->indicatorTimer >= 1) car->indicatorTimer = 0;
  if (car->indicatorTimer < 0.5f) {
    FadeTo(1, dt);
    // The tick may start only in the first 0.05 of the cycle, so a clip shorter than the lit half
    // does not play twice.
    if (tick && !tick->isPlaying() && car->indicatorTimer <= 0.05f) tick->Play();
  } else {
    FadeTo(0, dt);
    if (tick && tick->isPlaying()) tick->Stop();
  }
}
