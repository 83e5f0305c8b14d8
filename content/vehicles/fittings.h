#pragma once
// What the game's vehicles carry beyond their bodies and wheels: working lamps (a light beside
// each lamp glass of the model, its flare, and the glass glowing with it), the exhaust's smoke and
// flames, and the siren a bus can be fitted with.
#include <memory>

#include "engine/core/game_object.h"
#include "engine/render/lens_flare.h"

class TROVA_GVM_CarControllerV3;

namespace content {

// The flare of every vehicle lamp, the buses' and the traffic's (tinted by each lamp's light).
// The lamps' flare law gives small brightnesses (4 / distance / 3 at best), so its sprites are
// strong for their brightness.
std::shared_ptr<engine::Flare> VehicleLampFlare();

// Every lamp glass under the model's "Lights" gets a light of its kind beside it (a sibling
// "<glass> Light" facing the same way, just in front of the glass), the vehicle's lamp component
// and the glass's glow. Kinds come from the names the art gives them (HeadLight_L, BrakeLight_R,
// ReverseLight_L, Indicator_FL ...).
void FitLamps(engine::GameObject& root);
// Smoke and (from the "Vehicles/ExhaustFlame" template) the flame on the model's "Exhaust".
void FitExhaust(engine::GameObject& root);

// Mounts the siren lamps ("attachableSiren" of the highway properties) on a bus: a front and a
// rear copy under the chassis, their two lamps moved to the height and depth of the bus's first
// two head lamps (front) and brake lamps (rear), 0.25 m either side of the centre line. With
// `attached` false they are built but left off. Returns false (and logs why) when the bus has
// too few lamps or there is no siren template. This is the garage's siren (highway/garage/
// siren_mount.h), for any bus.
bool FitSiren(TROVA_GVM_CarControllerV3& car, bool attached = true);

}  // namespace content
