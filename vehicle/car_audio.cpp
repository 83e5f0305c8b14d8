// The vehicle's sounds. The sound layer of the vehicle fills these in; until then a vehicle is
// silent.
#include "engine/prefs/player_prefs.h"
#include "vehicle/car_controller.h"
#include "vehicle/wheel_collider.h"

void TROVA_GVM_CarControllerV3::GearShiftSound() {}
void TROVA_GVM_CarControllerV3::EngineStartSound() {}
void TROVA_GVM_CarControllerV3::FrameSounds() {}
void TROVA_GVM_CarControllerV3::EngineSounds() {}
void TROVA_GVM_CarControllerV3::ReversingSound() {}
void TROVA_GVM_CarControllerV3::TurboSounds() {}
void TROVA_GVM_CarControllerV3::NitrousSound(bool) {}
void TROVA_GVM_WheelCollider::SkidSoundSetUp() {}
void TROVA_GVM_WheelCollider::SkidSound() {}

int TROVA_GVM_CarControllerV3::ControllerTypePreference() const { return engine::PlayerPrefs::GetInt("ControllerType"); }
