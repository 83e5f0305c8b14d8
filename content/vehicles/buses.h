#pragma once
// The drivable buses: art models with their bodies, wheels and drivetrains. Templates are named
// as the bus catalogue and the preference keys expect: "PlayerCar1" … "PlayerCar7", "BombedBus",
// plus "DeliveryVan" and "BoxTruck" (which tows a trailer).
#include <string>
#include <vector>

#include "content/art/buses.h"
#include "engine/core/resources.h"

namespace content {

struct BusTuning {
  std::string templateName;
  art::BusKind kind;
  float mass;          // kg
  float engineTorque;  // N·m per driven wheel at the curves' unit point
  float brakeTorque;   // N·m per front wheel
  float maxspeed;      // km/h
  int totalGears;
  float steerAngle;    // degrees at low speed
  float comHeight;     // m above the ground
  bool towsTrailer = false;
};

// In catalogue order, then the bomb bus, the van and the truck.
const std::vector<BusTuning>& BusTunings();
const BusTuning* FindBusTuning(const std::string& templateName);
engine::Template BusTemplate(const BusTuning& tuning);
void RegisterBusTemplates();

}  // namespace content
