#pragma once
// The game's procedural art in one place. Everything is generated in code the first time it is
// needed and cached; RegisterArtTemplates() makes it all up front and registers, with the current
// engine's Resources:
//   templates  "Art/Bus_<kind>", "Art/Car_<shape>_<paint>", "Art/Car_Taxi", "Art/Wheel_<style>",
//              "Art/Road_Highway_60", "Art/Road_Highway_30", "Art/Road_Highway_60_Trees",
//              "Art/Barrier_Concrete", "Art/Barrier_GuardRail", "Art/StreetLamp",
//              "Art/Tree_<Pine|Round>_<0..2>", "Art/Building_<House|Low|Mid|Tower>",
//              "Art/Hill_Large", "Art/Hill_Small", "Art/Ground", "Art/Circuit_Valley",
//              "Art/Circuit_Kart", "Art/SirenLights", "Art/Motorbike", "Art/Trailer"
//   meshes     "Art/Mesh/<name>" (every generated mesh, e.g. "Art/Mesh/CityBus_Body")
//   materials  "Art/Mat/<name>"  (e.g. "Art/Mat/Paint/CityBus", "Art/Mat/Glass")
//   textures   "Art/Tex/<name>"  (Asphalt, LaneLine, Grass, Kerb, Checker, Facade)
#include <string>
#include <vector>

#include "content/art/buses.h"
#include "content/art/cars.h"
#include "content/art/circuit.h"
#include "content/art/motorbike.h"
#include "content/art/road.h"
#include "content/art/scenery.h"
#include "content/art/trailer.h"
#include "content/art/wheels.h"
#include "engine/core/resources.h"

namespace content::art {

// Every art template, in showroom order.
std::vector<engine::Template> AllTemplates();
void RegisterArtTemplates();

}  // namespace content::art

namespace content {

// Registers the art templates and the "showroom" scene (reachable by name only).
void RegisterArt();

}  // namespace content
