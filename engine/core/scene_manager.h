#pragma once
// Scenes by build index and by name. Loading takes effect at the end of the frame, so the code
// after the call still runs in the old scene; a background load reports progress and switches
// one frame later. Every load resets the time scale to 1, so a scene left while paused never
// starts frozen.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"

namespace engine {

class Scene;
using SceneBuilder = std::function<void(Scene&)>;

class AsyncOperation {
 public:
  float progress = 0;  // 0 on request, 0.9 once ready to switch, 1 when switched
  bool isDone = false;
  bool allowSceneActivation = true;
};

struct SceneEntry {
  int buildIndex = -1;  // -1 for scenes outside the build list
  std::string name;
  SceneBuilder build;
};

struct SceneState {
  std::vector<SceneEntry> entries;
  struct Pending {
    const SceneEntry* entry = nullptr;
    std::shared_ptr<AsyncOperation> op;
    int requestFrame = 0;
  };
  std::optional<Pending> pending;
  int loadCount = 0;
  Event<Scene&> loaded, unloading;  // behind SceneManager::sceneLoaded() / sceneUnloading()
};

class SceneManager {
 public:
  static void Register(int buildIndex, std::string name, SceneBuilder build);
  // A scene reachable by name only ("proving-ground", "showroom").
  static void RegisterExtra(std::string name, SceneBuilder build);
  static const SceneEntry* Find(int buildIndex);
  static const SceneEntry* Find(std::string_view name);
  static int sceneCountInBuildSettings();

  // Unknown scenes are logged and ignored.
  static void LoadScene(int buildIndex);
  static void LoadScene(std::string_view name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);

  static Scene& GetActiveScene();

  // Raised after a scene's objects have all woken; and just before a scene's objects go.
  static Event<Scene&>& sceneLoaded();
  static Event<Scene&>& sceneUnloading();
};

}  // namespace engine
