/*
 * Keeps the table of known scenes and turns load calls into a single pending request in the
 * engine's SceneState. Nothing is built or switched here: a load call looks up its entry, logs an
 * error if there is none, and otherwise records the request.
 */
#include "engine/core/scene_manager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

namespace {
SceneState& S() { return Engine::Get().scenes; }

void Put(SceneEntry entry) {
  auto& entries = S().entries;
  for (auto& e : entries) {
    // Replaces the first entry that shares the build index or the name, so registering a scene
    // again doesn't add a second one. Index -1 is left out of the comparison, or all the extra
    // scenes would replace each other.
    if ((entry.buildIndex >= 0 && e.buildIndex == entry.buildIndex) || e.name == entry.name) {
      e = std::move(entry);
      return;
    }
  }
  entries.push_back(std::move(entry));
}

std::shared_ptr<AsyncOperation> Request(const SceneEntry* entry, bool async) {
  auto op = async ? std::make_shared<AsyncOperation>() : nullptr;
  // There is one slot, so a later request in the same frame replaces an earlier one. A plain load
  // stores a null op; the frame number tells when the request was made.
  S().pending = SceneState::Pending{entry, op, Engine::Get().time.frameCount};
  return op;
}
}  // namespace

void SceneManager::Register(int buildIndex, std::string name, SceneBuilder build) {
  Put({buildIndex, std::move(name), std::move(build)});
}

void SceneManager::RegisterExtra(std::string name, SceneBuilder build) { Put({-1, std::move(name), std::move(build)}); }

const SceneEntry* SceneManager::Find(int buildIndex) {
  for (const auto& e : S().entries)
    if (e.buildIndex == buildIndex && buildIndex >= 0) return &e;
  return nullptr;
}

const SceneEntry* SceneManager::Find(std::string_view name) {
  for (const auto& e : S().entries)
    if (e.name == name) return &e;
  return nullptr;
}

int SceneManager::sceneCountInBuildSettings() {
  int n = 0;
  for (const auto& e : S().entries)
    if (e.buildIndex >= 0) ++n;
  return n;
}

void SceneManager::LoadScene(int buildIndex) {
  const SceneEntry* e = Find(buildIndex);
  if (!e) {
    Debug::LogError("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded because it is not in the build list");
    return;
  }
  Request(e, false);
}

void SceneManager::LoadScene(std::string_view name) {
  const SceneEntry* e = Find(name);
  if (!e) {
    Debug::LogError("Scene '" + std::string(name) + "' couldn't be loaded because it has not been registered");
    return;
  }
  Request(e, false);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  const SceneEntry* e = Find(buildIndex);
  if (!e) {
    Debug::LogError("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded because it is not in the build list");
    // Callers must check for null before they read progress or isDone.
    return nullptr;
  }
  return Request(e, true);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  const SceneEntry* e = Find(name);
  if (!e) {
    Debug::LogError("Scene '" + std::string(name) + "' couldn't be loaded because it has not been registered");
    return nullptr;
  }
  return Request(e, true);
}

Scene& SceneManager::GetActiveScene() { return Engine::Get().activeScene(); }

Event<Scene&>& SceneManager::sceneLoaded() { return Engine::Get().scenes.loaded; }
Event<Scene&>& SceneManager::sceneUnloading() { return Engine::Get().scenes.unloading; }

}  // namespace engine
