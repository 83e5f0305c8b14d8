#pragma once
// Changes to a vehicle's set-up while the game runs — camber, suspension, springs and dampers,
// drivetrain, gearbox thresholds, driving aids, top speed, torque, brakes, wheels, smoke and
// headlight colours — customization mode, and the set-up saved per vehicle in the preference
// store. The customizer screen calls these for the bus it tunes, the garage for its wheels.
//
// Every operation takes the vehicle first and, without one, logs "Vehicle is missing!" and does
// nothing. Most wake the vehicle when done (UpdateGVM); the four aid switches, SetSHStrength and
// Repair do not. A figure that is not finite (NaN, infinity) changes nothing: no typed or stored
// number may put one into the physics.
//
// Units: angles degrees, distances m, spring forces N/m, dampers N per m/s, torques N·m, speeds
// km/h. "Front" is the two front wheels; "rear" is every other wheel, the extra rear axles of
// long vehicles included, so a three-axle coach moves on all of them together.
//
// Saved keys: the vehicle object's name followed by the tuning suffixes of the key registry
// ("PlayerCar1(Clone)_FrontSuspensionsSpring"); booleans and colours through the typed-value
// codec. "NOS" and "Turbo" are the garage's keys too, where they record what was bought: a save
// writes back what the garage stored, so the screen's nitrous and turbo switches last until the
// bus is made again and never buy or sell either.
#include "engine/core/math/color.h"
#include "engine/core/resources.h"
#include "vehicle/car_controller.h"

namespace TROVA_GVM_Customization {

// Customization mode. On: the vehicle takes no driver input and the scene's dashboard display
// shows its Customization type. Off: the smoke and exhaust-flame previews end, the vehicle takes
// driver input again, the display is Full.
void SetCustomizationMode(TROVA_GVM_CarControllerV3* vehicle, bool state);
// The smoke preview: the vehicle is held where it is at full throttle while it lasts.
void SetSmokeParticle(TROVA_GVM_CarControllerV3* vehicle, bool state);
// The exhaust-flame preview on every exhaust of the vehicle.
void SetExhaustFlame(TROVA_GVM_CarControllerV3* vehicle, bool state);
// The start colour of every wheel's ground particles (all of them, made now if not yet made);
// `indexOfGroundMaterial` is not used.
void SetSmokeColor(TROVA_GVM_CarControllerV3* vehicle, int indexOfGroundMaterial, engine::Color color);
// Low beams on, and every head lamp's light takes the colour.
void SetHeadlightsColor(TROVA_GVM_CarControllerV3* vehicle, engine::Color color);

void SetFrontCambers(TROVA_GVM_CarControllerV3* vehicle, float camberAngle);
void SetRearCambers(TROVA_GVM_CarControllerV3* vehicle, float camberAngle);

// Shows a copy of `wheel` on every wheel of the vehicle in place of its own model: the model's
// mesh is hidden, its children switched off, and the copy sits at the model's place as its child,
// so it spins and steers with it. Right-hand copies are mirrored; a copy is scaled to its wheel's
// radius (catalogue wheels are made at bus size). Wheels fitted earlier by this call are removed,
// never piled up.
void ChangeWheels(TROVA_GVM_CarControllerV3* vehicle, const engine::Template& wheel);

// Ride height: the spring's target position becomes 1 - clamp01(t), so 1 sits the wheel fully
// extended (the body high) and 0 fully compressed. Spring and damper stay.
void SetFrontSuspensionsTargetPos(TROVA_GVM_CarControllerV3* vehicle, float targetPosition);
void SetRearSuspensionsTargetPos(TROVA_GVM_CarControllerV3* vehicle, float targetPosition);
void SetAllSuspensionsTargetPos(TROVA_GVM_CarControllerV3* vehicle, float targetPosition);
// Suspension travel; 0 or less becomes 0.05 m.
void SetFrontSuspensionsDistances(TROVA_GVM_CarControllerV3* vehicle, float distance);
void SetRearSuspensionsDistances(TROVA_GVM_CarControllerV3* vehicle, float distance);
// Spring force (damper) of the axle's wheels; the other two spring figures are copied from the
// axle's left wheel.
void SetFrontSuspensionsSpringForce(TROVA_GVM_CarControllerV3* vehicle, float force);
void SetRearSuspensionsSpringForce(TROVA_GVM_CarControllerV3* vehicle, float force);
void SetFrontSuspensionsSpringDamper(TROVA_GVM_CarControllerV3* vehicle, float force);
void SetRearSuspensionsSpringDamper(TROVA_GVM_CarControllerV3* vehicle, float force);

void SetDrivetrainMode(TROVA_GVM_CarControllerV3* vehicle, TROVA_GVM_CarControllerV3::WheelType mode);
void SetGearShiftingThreshold(TROVA_GVM_CarControllerV3* vehicle, float targetValue);
void SetClutchThreshold(TROVA_GVM_CarControllerV3* vehicle, float targetValue);  // clutchInertia
void SetCounterSteering(TROVA_GVM_CarControllerV3* vehicle, bool state);
void SetNOS(TROVA_GVM_CarControllerV3* vehicle, bool state);
void SetTurbo(TROVA_GVM_CarControllerV3* vehicle, bool state);
void SetUseExhaustFlame(TROVA_GVM_CarControllerV3* vehicle, bool state);
void SetRevLimiter(TROVA_GVM_CarControllerV3* vehicle, bool state);
void SetClutchMargin(TROVA_GVM_CarControllerV3* vehicle, bool state);

// Clamped: top speed 10 .. 300 km/h, engine torque 500 .. 50000 N·m, brake torque 0 .. 50000 N·m.
inline constexpr float kMinSpeed = 10, kMaxSpeed = 300;
inline constexpr float kMinTorque = 500, kMaxTorque = 50000;
inline constexpr float kMinBrake = 0, kMaxBrake = 50000;
void SetMaximumSpeed(TROVA_GVM_CarControllerV3* vehicle, float targetValue);
void SetMaximumTorque(TROVA_GVM_CarControllerV3* vehicle, float targetValue);
void SetMaximumBrake(TROVA_GVM_CarControllerV3* vehicle, float targetValue);

// Asks the vehicle's damage model to bring its meshes back to their undamaged shape (over a few
// seconds; `repairNow` clears when it is done).
void Repair(TROVA_GVM_CarControllerV3* vehicle);

void SetESP(TROVA_GVM_CarControllerV3* vehicle, bool state);
void SetABS(TROVA_GVM_CarControllerV3* vehicle, bool state);
void SetTCS(TROVA_GVM_CarControllerV3* vehicle, bool state);
void SetSH(TROVA_GVM_CarControllerV3* vehicle, bool state);
// Both steering-helper strengths, and the helper on.
void SetSHStrength(TROVA_GVM_CarControllerV3* vehicle, float value);
// The vehicle settings' automatic gearbox (every vehicle shares it).
void SetTransmission(bool automatic);

// Writes the whole set-up under the vehicle's keys. The headlight colour is written only for a
// vehicle with a head lamp, the smoke colour only once its rear-left wheel has ground particles.
void SaveStats(TROVA_GVM_CarControllerV3* vehicle);
// Applies every saved figure through the setters above. A key that is absent (a bus never
// tuned, or tuned before the key existed), of another kind, not finite or not understood (a
// drivetrain other than "FWD", "RWD", "AWD"; a colour that does not decode) leaves its figure
// exactly as it is.
void LoadStats(TROVA_GVM_CarControllerV3* vehicle);
// Whether the vehicle's set-up was ever saved (any of SaveStats' own figures is stored; the
// garage writes "NOS" and "Turbo" on its own). No vehicle: false, silently.
bool HasSavedStats(const TROVA_GVM_CarControllerV3* vehicle);

// Wakes the vehicle (clears `isSleeping`), so its wheels show the change at once.
void UpdateGVM(TROVA_GVM_CarControllerV3* vehicle);

}  // namespace TROVA_GVM_Customization
