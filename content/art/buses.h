#pragma once
// The player's vehicles: city bus, coach, school bus, double-decker, van, truck and the bomb bus.
// Each is a visual model with separate parts (see vehicle_kit.h for the object layout and names);
// game templates build one of these and add their driving components on top.
#include <string>
#include <vector>

#include "content/art/wheels.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"

namespace content::art {

enum class BusKind { City, Coach, School, DoubleDecker, Van, Truck, Bomb };
inline constexpr BusKind kBusKinds[] = {BusKind::City, BusKind::Coach, BusKind::School, BusKind::DoubleDecker,
                                        BusKind::Van,  BusKind::Truck, BusKind::Bomb};

// Sizes in metres. The origin is on the ground under the middle of the body.
struct BusInfo {
  BusKind kind;
  std::string name;        // "CityBus": mesh and material names derive from it
  float length;            // bumper to bumper
  float width;             // body side to side, mirrors not counted
  float height;            // ground to the highest point (roof gear included)
  WheelSize wheel;
  float track;             // between the left and right wheels' centre planes
  std::vector<float> axles;  // z of each axle centre, front first; a third is the extra rear axle
  RimStyle rim;
};

const BusInfo& GetBusInfo(BusKind kind);
// "Art/Bus_City", "Art/Bus_Coach"...
std::string BusTemplateName(BusKind kind);
// Builds the model's parts under `root`.
void BuildBus(engine::GameObject& root, BusKind kind);
engine::Template BusModel(BusKind kind);

// The siren light bar a bought siren mounts (front and rear copies): "Art/SirenLights", with
// children "RedLight" and "BlueLight" to carry the flashing lights.
engine::Template SirenModel();

}  // namespace content::art
