/*
 * Loads the shared vehicle settings and fills them from JSON. FromJson begins with an object
 * holding the header's defaults and overwrites it field by field; no read depends on another, so
 * their order is free. Enumerations, key codes and the physics step go through readers that are
 * given limits, the other values through plain reads. Both accessors use the same resource path
 * and differ in what the caller gets when the asset cannot be used.
 */
#include "vehicle/settings/gvm_settings.h"

#include "engine/core/time.h"

#include "vehicle/settings/ground_materials.h"
#include "vehicle/settings/settings_json.h"

using namespace vehicle_json;

std::shared_ptr<TROVA_GVM_Settings> TROVA_GVM_Settings::Instance() {
  return engine::Resources::Load<TROVA_GVM_Settings>(kResourcePath);
}

std::shared_ptr<TROVA_GVM_Settings> TROVA_GVM_Settings::InstanceOrDefaults() {
  return engine::Resources::LoadOrDefaults<TROVA_GVM_Settings>(kResourcePath);
}

std::shared_ptr<TROVA_GVM_Settings> TROVA_GVM_Settings::FromJson(const nlohmann::json& j) {
  auto s = std::make_shared<TROVA_GVM_Settings>();
  Read(j, "GVMVersion", s->GVMVersion);
  // Only records the choice; the engine's own time step is not touched here.
  Read(j, "overrideFixedTimeStep", s->overrideFixedTimeStep);
  // A step outside the engine's bounds would hang the game or freeze its physics.
  ReadInRange(j, "fixedTimeStep", s->fixedTimeStep, engine::Time::kMinFixedDeltaTime, engine::Time::kMaxFixedDeltaTime);
  Read(j, "maxAngularVelocity", s->maxAngularVelocity);
  // The last argument is the enumeration's highest value, here 1. An enumerator added after Custom
  // must take its place in this call, or its number lies beyond the limit.
  ReadEnum(j, "behaviorType", s->behaviorType, BehaviorType::Custom);
  Read(j, "useFixedWheelColliders", s->useFixedWheelColliders);
  ReadEnum(j, "controllerType", s->controllerType, ControllerType::Custom);
  Read(j, "verticalInput", s->verticalInput);
  Read(j, "horizontalInput", s->horizontalInput);
  ReadKey(j, "handbrakeKB", s->handbrakeKB);
  // Bindings are stored as numbers: the default, I, is 105, the code of a lower-case i. ReadKey
  // starts from the current binding, so an absent entry leaves it as it was.
  ReadKey(j, "startEngineKB", s->startEngineKB);
  ReadKey(j, "lowBeamHeadlightsKB", s->lowBeamHeadlightsKB);
  ReadKey(j, "highBeamHeadlightsKB", s->highBeamHeadlightsKB);
  ReadKey(j, "rightIndicatorKB", s->rightIndicatorKB);
  ReadKey(j, "leftIndicatorKB", s->leftIndicatorKB);
  ReadKey(j, "hazardIndicatorKB", s->hazardIndicatorKB);
  ReadKey(j, "shiftGearUp", s->shiftGearUp);
  ReadKey(j, "shiftGearDown", s->shiftGearDown);
  ReadKey(j, "NGear", s->NGear);
  ReadKey(j, "boostKB", s->boostKB);
  ReadKey(j, "slowMotionKB", s->slowMotionKB);
  ReadKey(j, "changeCameraKB", s->changeCameraKB);
  ReadKey(j, "recordKB", s->recordKB);
  ReadKey(j, "playbackKB", s->playbackKB);
  ReadKey(j, "lookBackKB", s->lookBackKB);
  Read(j, "useAutomaticGear", s->useAutomaticGear);
  Read(j, "runEngineAtAwake", s->runEngineAtAwake);
  Read(j, "autoReverse", s->autoReverse);
  Read(j, "autoReset", s->autoReset);
  // Templates are returned and assigned rather than read in place; their only default is null.
  s->contactParticles = ReadTemplate(j, "contactParticles");
  ReadEnum(j, "units", s->units, Units::MPH);
  ReadEnum(j, "uiType", s->uiType, UIType::None);
  Read(j, "useTelemetry", s->useTelemetry);
  // Stored by number (0 TouchScreen, 1 Gyro, 2 SteeringWheel), so reordering the enumerators would
  // change what existing files mean.
  ReadEnum(j, "mobileController", s->mobileController, MobileController::SteeringWheel);
  Read(j, "UIButtonSensitivity", s->UIButtonSensitivity);
  Read(j, "UIButtonGravity", s->UIButtonGravity);
  Read(j, "gyroSensitivity", s->gyroSensitivity);
  Read(j, "useLightsAsVertexLights", s->useLightsAsVertexLights);
  Read(j, "useLightProjectorForLightingEffect", s->useLightProjectorForLightingEffect);
  s->projector = ReadTemplate(j, "projector");
  // Reads into the mask's underlying value, so the file holds the mask itself, not layer names.
  Read(j, "projectorIgnoreLayer", s->projectorIgnoreLayer.value);
  s->chassisJoint = ReadTemplate(j, "chassisJoint");
  s->skidmarksManager = ReadTemplate(j, "skidmarksManager");
  Read(j, "dontUseAnyParticleEffects", s->dontUseAnyParticleEffects);
  Read(j, "dontUseChassisJoint", s->dontUseChassisJoint);
  Read(j, "dontUseSkidmarks", s->dontUseSkidmarks);
  // Clips stay plain names and none is looked up here, so a misspelt one goes unnoticed while the
  // settings load.
  Read(j, "gearShiftingClips", s->gearShiftingClips);
  Read(j, "crashClips", s->crashClips);
  Read(j, "reversingClip", s->reversingClip);
  Read(j, "windClip", s->windClip);
  Read(j, "brakeClip", s->brakeClip);
  Read(j, "NOSClip", s->NOSClip);
  Read(j, "turboClip", s->turboClip);
  Read(j, "indicatorClip", s->indicatorClip);
  Read(j, "blowoutClip", s->blowoutClip);
  Read(j, "exhaustFlameClips", s->exhaustFlameClips);
  Read(j, "useSharedAudioSources", s->useSharedAudioSources);
  Read(j, "maxGearShiftingSoundVolume", s->maxGearShiftingSoundVolume);
  Read(j, "maxCrashSoundVolume", s->maxCrashSoundVolume);
  Read(j, "maxWindSoundVolume", s->maxWindSoundVolume);
  Read(j, "maxBrakeSoundVolume", s->maxBrakeSoundVolume);
  return s;
}
