#pragma once
// The vehicle settings' effect templates ("GVM Assets/GVM_Settings" names them):
//   "Vehicles/Skidmarks"          the scene's skid mark manager (`skidmarksManager`)
//   "Vehicles/ContactSparks"      one burst of sparks at a hard contact (`contactParticles`)
//   "Vehicles/HeadLightProjector" the pool a head lamp throws on the road (`projector`)
//   "Vehicles/ChassisJoint"       the sprung body a leaning shell hangs from (`chassisJoint`)
// and the fittings' own: "Vehicles/ExhaustFlame" (a backfire or boost flame with its light,
// under an exhaust pipe) and "Vehicles/SirenLights" (the bought siren's light bar, flashing).
namespace content {

inline constexpr const char* kSkidmarksTemplate = "Vehicles/Skidmarks";
inline constexpr const char* kContactSparksTemplate = "Vehicles/ContactSparks";
inline constexpr const char* kHeadLightProjectorTemplate = "Vehicles/HeadLightProjector";
inline constexpr const char* kChassisJointTemplate = "Vehicles/ChassisJoint";
inline constexpr const char* kExhaustFlameTemplate = "Vehicles/ExhaustFlame";
inline constexpr const char* kSirenLightsTemplate = "Vehicles/SirenLights";

void RegisterVehicleEffects();

}  // namespace content
