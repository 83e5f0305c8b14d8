/*
 * Hooks sound into scene loading: a marker kept among the engine's services lets the load listener
 * be added a single time, and each load then sweeps the scene's buttons, skipping those without
 * click listeners or already fitted.
 */
#include "content/scene_sound.h"

#include "career/sound_settings.h"
#include "engine/core/engine.h"
#include "engine/ui/selectable.h"
#include "highway/button_sound.h"

using namespace engine;

namespace content {

namespace {
struct SceneSoundInstalled {};
}  // namespace

void AddButtonClicks() {
  for (ui::Button* b : FindObjectsOfType<ui::Button>(true))
    if (b->onClick.listenerCount() > 0 && !b->GetComponent<TROVA_ZR_ButtonSound>())
      b->gameObject()->AddComponent<TROVA_ZR_ButtonSound>();
}

void InstallSceneSound() {
  SoundSettings::Install();
  Services& s = Engine::Get().services;
  if (s.Get<SceneSoundInstalled>()) return;
  s.GetOrAdd<SceneSoundInstalled>();
  Engine::Get().scenes.loaded.Add([](Scene&) { AddButtonClicks(); });
}

}  // namespace content
