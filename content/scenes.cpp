/*
 * Registers the game's scenes together with the shared art, sounds, layers and templates, and
 * tells how many buses a starting scene offers. RegisterScenes enters some scenes itself, as
 * builder functions under an index or a name alone, and leaves the highway, race and level scenes
 * to their own registration functions.
 */
#include "content/scenes.h"

#include "content/art/art.h"
#include "content/audio/sounds.h"
#include "content/highway/highway_scene.h"
#include "content/layers.h"
#include "content/levels/level_scene.h"
#include "content/menu/main_menu.h"
#include "content/menu/start_scenes.h"
#include "content/racing/race_proving_ground.h"
#include "content/racing/race_scene.h"
#include "content/scene_sound.h"
#include "content/surfaces.h"
#include "content/vehicles/buses.h"
#include "content/vehicles/effects.h"
#include "content/vehicles/proving_ground.h"
#include "content/vehicles/wheel_effects.h"
#include "content/racing/race_vehicles.h"
#include "engine/core/engine.h"
#include "highway/assets/player_cars.h"

namespace content {

using engine::Scene;
using engine::SceneManager;

void RegisterScenes() {
  SceneManager::Register(0, "Loader", BuildLoader);
  SceneManager::Register(1, "MainMenu", BuildMainMenu);
  RegisterArt();
  RegisterSounds();
  RegisterLayers();
  RegisterSurfaces();
  RegisterWheelEffects();
  RegisterVehicleEffects();
  RegisterBusTemplates();
  RegisterHighwayScenes();
  SceneManager::RegisterExtra("proving-ground", BuildProvingGround);
  RegisterRaceScenes();
  InstallSceneSound();
  SceneManager::Register(6, "RaceSetup", BuildRaceSetupScene);
  SceneManager::Register(7, "CircuitRace", BuildCircuitRaceScene);
  RegisterLevelScenes();
}

// The race ground counts the whole tuning list, motorbike included. A name not matched here, even
// a misspelt one, falls through to the catalogue, and a missing catalogue gives 0.
int BusesOffered(std::string_view sceneName) {
  if (sceneName == "proving-ground") return kProvingGroundBuses;
  if (sceneName == "race-proving-ground") return static_cast<int>(RaceTunings().size());
  const auto cars = TROVA_ZR_PlayerCars::Instance();
  return cars ? static_cast<int>(cars->cars.size()) : 0;
}

}  // namespace content
