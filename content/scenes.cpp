#include "content/scenes.h"

#include "content/art/art.h"
#include "content/audio/sounds.h"
#include "content/highway/highway_scene.h"
#include "content/layers.h"
#include "content/surfaces.h"
#include "content/vehicles/buses.h"
#include "content/vehicles/proving_ground.h"
#include "engine/core/engine.h"

namespace content {

using engine::Scene;
using engine::SceneManager;

void RegisterScenes() {
  // The start-up loader and the menu gain their contents as the game's screens land; until
  // then they are empty scenes so the flow from index 0 already runs.
  SceneManager::Register(0, "Loader", [](Scene&) {});
  SceneManager::Register(1, "MainMenu", [](Scene&) {});
  RegisterArt();
  RegisterSounds();
  RegisterLayers();
  RegisterSurfaces();
  RegisterBusTemplates();
  RegisterHighwayScenes();
  SceneManager::RegisterExtra("proving-ground", BuildProvingGround);
}

}  // namespace content
