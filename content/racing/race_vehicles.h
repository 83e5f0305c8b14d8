#pragma once
// The race vehicles: templates under the "PlayerVehicles/" resource folder that the race manager
// spawns — one per bus of the catalogue ("PlayerVehicles/PlayerCar1" … "PlayerVehicles/PlayerCar7",
// copies named "PlayerCar1(Clone)" … so they address the same per-bus preference keys as the
// highway buses) and "PlayerVehicles/Motorbike". Each is an art model with a rigid body, wheel
// colliders with their TROVA_Wheels, brake lights, nitro flames and sounds, and a race vehicle
// controller with its own settings: heavy and slow buses roll and brake like buses, the coach GT
// (PlayerCar7) pulls hardest.
#include <string>
#include <vector>

#include "content/art/buses.h"

namespace content {

struct RaceTuning {
  std::string name;        // the template's name; "PlayerVehicles/" + name finds it
  bool motorbike = false;  // else a bus of `kind`
  art::BusKind kind = art::BusKind::City;
  float mass = 0;          // kg
  float topSpeed = 0;      // km/h
  float engineTorque = 0;  // N·m per driven wheel
  float brakeTorque = 0;   // N·m per braked wheel
  float brakeForce = 0;    // N on the body while braking
  float handbrakeTorque = 0;
  float maxSteerAngle = 30;
  float comHeight = 0;     // m above the ground
  float antiRoll = 0;      // N per unit of travel difference
  float boost = 0;         // N
  // The lap driver's plan for this vehicle: cornering and braking it can hold, m/s².
  float lapCornering = 3, lapBraking = 2.5f;
};

inline constexpr const char* kRaceVehicleFolder = "PlayerVehicles/";

// The seven buses in catalogue order, then the motorbike.
const std::vector<RaceTuning>& RaceTunings();
const RaceTuning* FindRaceTuning(const std::string& name);
// The name a race shows for a template ("PlayerCar1": "City Bus"); empty for one it does not know.
const char* RaceVehicleName(const std::string& templateName);
void RegisterRaceVehicles();

}  // namespace content
