#pragma once
// Building a bought siren on a bus: a front and a rear copy of the highway properties'
// `attachableSiren` under the vehicle's chassis, in groups "Front Siren Lights" and "Rear Siren
// Lights", each copy's first two lamp pieces moved to the height and depth of the bus's first two
// head lamps (front) or brake lamps (rear), 0.25 m either side of the centre line. Groups are
// left off unless `attached`.
#include "engine/core/game_object.h"

class TROVA_GVM_CarControllerV3;

struct SirenGroups {
  engine::GameObject* front = nullptr;
  engine::GameObject* rear = nullptr;
  explicit operator bool() const { return front && rear; }
};

// Nothing is built (and the reason logged) when the bus has fewer than two head or two brake
// lamps ("Vehicle is missing headlights or brakelights! ...") or the properties name no siren.
SirenGroups MountSiren(TROVA_GVM_CarControllerV3& car, bool attached);
