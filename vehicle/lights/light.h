#pragma once
// One lamp of the vehicle: an engine light on a child object of the vehicle (sitting beside its
// lamp glass under the model's "Lights"), driven each frame from the vehicle's switches, pedals,
// gear and indicator state, with a lens flare seen from the way the lamp faces and, for head
// lamps, an optional projected pool of light on the road.
//
// A lamp's object faces the way it shines (+z): lamps in front of the vehicle's centre face
// forward, lamps behind it face backward (Start turns any that do not). Intensities fade at
// `inertia` (see lamp_laws.h); every change of a lamp is that fade.
#include <memory>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/render/lens_flare.h"
#include "engine/render/light.h"
#include "engine/render/projector.h"
#include "engine/render/trail.h"
#include "vehicle/car_controller.h"
#include "vehicle/lights/lamp_laws.h"
#include "vehicle/settings/gvm_settings.h"

class TROVA_GVM_SceneManager;

class TROVA_GVM_Light final : public engine::Component {
 public:
  using LightType = vehicle_lights::LampType;

  std::shared_ptr<TROVA_GVM_Settings> GVMSettingsInstance;
  engine::Handle<TROVA_GVM_CarControllerV3> carController;
  engine::Handle<engine::Light> _light;
  engine::Handle<engine::Projector> projector;
  engine::Handle<engine::LensFlare> lensFlare;
  engine::Handle<engine::Camera> mainCamera;
  float flareBrightness = 1;
  float finalFlareBrightness = 0;
  LightType lightType = LightType::HeadLight;
  float inertia = 1;
  std::shared_ptr<engine::Flare> flare;  // given to a lens flare that has none
  engine::Handle<engine::TrailRenderer> trailRenderer;
  bool parkLightFound = false, highBeamLightFound = false;
  TROVA_GVM_CarControllerV3::IndicatorsOn indicatorsOn = TROVA_GVM_CarControllerV3::IndicatorsOn::Off;
  engine::Handle<engine::AudioSource> indicatorSound;

  TROVA_GVM_Settings& GVMSettings();

  void Start() override;
  void OnEnable() override;
  void Update() override;

 private:
  void FixOrientation();
  void MakeFlare();
  void MakeProjector();
  void FindIndicatorSound();
  void UpdateProjector();
  void UpdateFlare();
  void UpdateIntensity(float dt);
  void Indicator(float dt);
  // Fades the light towards `target`; the beam form also sets its range and cone.
  void FadeTo(float target, float dt);
  void FadeTo(float target, vehicle_lights::Beam beam, float dt);
  // The camera the flare is seen from: the scene manager's current one (any main camera when the
  // scene has no manager).
  engine::Camera* ViewingCamera();

  engine::Handle<TROVA_GVM_SceneManager> sceneManager_;
};
