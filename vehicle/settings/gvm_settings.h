#pragma once
// The global vehicle settings every drivable vehicle reads: the physics step override, the
// behaviour preset, the input scheme and its keys, the on-screen scheme, units, feature switches
// and the shared sound clips. Loaded once from "GVM Assets/GVM_Settings" and shared: a change at
// run time (the mobile scheme, the gearbox switch) is seen by every vehicle at once and never
// written back.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/layers.h"
#include "engine/core/resources.h"
#include "engine/input/key_code.h"

class TROVA_GVM_Settings {
 public:
  static constexpr std::string_view kAssetClass = "TROVA_GVM_Settings";
  static constexpr std::string_view kResourcePath = "GVM Assets/GVM_Settings";

  enum class BehaviorType { LaneRunner = 0, Custom = 1 };
  enum class ControllerType { Keyboard = 0, Mobile = 1, Custom = 2 };
  enum class Units { KMH = 0, MPH = 1 };
  enum class UIType { UI = 0, NGUI = 1, None = 2 };
  enum class MobileController { TouchScreen = 0, Gyro = 1, SteeringWheel = 2 };

  std::string GVMVersion = "3.2b";
  bool overrideFixedTimeStep = true;
  float fixedTimeStep = 0.02f;      // s
  float maxAngularVelocity = 6.0f;  // rad/s
  BehaviorType behaviorType = BehaviorType::LaneRunner;
  bool useFixedWheelColliders = true;
  ControllerType controllerType = ControllerType::Keyboard;
  std::string verticalInput = "Vertical";
  std::string horizontalInput = "Horizontal";
  engine::KeyCode handbrakeKB = engine::KeyCode::Space;
  engine::KeyCode startEngineKB = engine::KeyCode::I;
  engine::KeyCode lowBeamHeadlightsKB = engine::KeyCode::L;
  engine::KeyCode highBeamHeadlightsKB = engine::KeyCode::K;
  engine::KeyCode rightIndicatorKB = engine::KeyCode::E;
  engine::KeyCode leftIndicatorKB = engine::KeyCode::Q;
  engine::KeyCode hazardIndicatorKB = engine::KeyCode::Z;
  engine::KeyCode shiftGearUp = engine::KeyCode::LeftShift;
  engine::KeyCode shiftGearDown = engine::KeyCode::LeftControl;
  engine::KeyCode NGear = engine::KeyCode::N;
  engine::KeyCode boostKB = engine::KeyCode::F;
  engine::KeyCode slowMotionKB = engine::KeyCode::G;
  engine::KeyCode changeCameraKB = engine::KeyCode::C;
  engine::KeyCode recordKB = engine::KeyCode::R;
  engine::KeyCode playbackKB = engine::KeyCode::P;
  engine::KeyCode lookBackKB = engine::KeyCode::B;
  bool useAutomaticGear = true;
  bool runEngineAtAwake = true;
  bool autoReverse = true;
  bool autoReset = true;
  std::shared_ptr<const engine::Template> contactParticles;
  Units units = Units::KMH;
  UIType uiType = UIType::UI;
  bool useTelemetry = false;
  MobileController mobileController = MobileController::TouchScreen;
  float UIButtonSensitivity = 3.0f;
  float UIButtonGravity = 5.0f;
  float gyroSensitivity = 2.0f;
  bool useLightsAsVertexLights = true;
  bool useLightProjectorForLightingEffect = false;
  std::shared_ptr<const engine::Template> projector;
  engine::LayerMask projectorIgnoreLayer;
  std::shared_ptr<const engine::Template> chassisJoint;
  std::shared_ptr<const engine::Template> skidmarksManager;
  bool dontUseAnyParticleEffects = false;
  bool dontUseChassisJoint = false;
  bool dontUseSkidmarks = false;
  // Sound clips by resource name; the vehicle's sound code resolves them.
  std::vector<std::string> gearShiftingClips;
  std::vector<std::string> crashClips;
  std::string reversingClip, windClip, brakeClip, NOSClip, turboClip;
  std::string indicatorClip;
  std::vector<std::string> blowoutClip;
  std::vector<std::string> exhaustFlameClips;
  bool useSharedAudioSources = true;
  float maxGearShiftingSoundVolume = 0.25f;
  float maxCrashSoundVolume = 1.0f;
  float maxWindSoundVolume = 0.1f;
  float maxBrakeSoundVolume = 0.1f;

  // The cached shared asset; null (and tried again next call) while the resource is missing or
  // is not a settings asset.
  static std::shared_ptr<TROVA_GVM_Settings> Instance();
  // Instance, or, while the asset is missing or refused, the defaults above: one object for every
  // reader of the engine's life (a run-time change reaches them all), said once in the log.
  // Never null: what every reader of the settings uses.
  static std::shared_ptr<TROVA_GVM_Settings> InstanceOrDefaults();
  // Fields absent from the file keep the defaults above.
  static std::shared_ptr<TROVA_GVM_Settings> FromJson(const nlohmann::json& j);
};
