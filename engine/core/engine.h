#pragma once
// The engine instance: one per process (tests make one per case). It owns the objects of the
// loaded scenes, the clock, the routines, the scene registry and the resource cache, and runs
// frames in this order:
//
//   input -> physics steps owed (each: Start, FixedUpdate, systems' PhysicsStep with contacts,
//   physics-step routines) -> Start, Update -> routines -> LateUpdate -> systems' Render ->
//   end-of-frame routines -> deferred destroys -> scene switch
#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/input/input.h"

namespace engine {

// What the command line asks of the scenes that care (the bus to drive, the autopilot...).
struct LaunchOptions {
  int bus = -1;  // -1: the stored selection
  bool autopilot = false;
  bool headless = true;
  uint64_t seed = 1;
};

// Engine-lifetime services (platform backends, the preference store) by type.
class Services {
 public:
  template <class T>
  T* Get() const {
    auto it = map_.find(std::type_index(typeid(T)));
    return it == map_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  template <class T>
  T& Set(std::shared_ptr<T> s) {
    T& ref = *s;
    map_[std::type_index(typeid(T))] = std::move(s);
    return ref;
  }
  template <class T>
  void Remove() {
    map_.erase(std::type_index(typeid(T)));
  }
  void Clear() { map_.clear(); }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> map_;
};

class Engine {
 public:
  struct Options {
    double frameDelta = 1.0 / 60.0;  // 0: measure frames on the wall clock
    uint64_t seed = 1;
  };

  Engine();
  explicit Engine(Options options);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Get();
  static bool Exists();

  TimeState time;
  InputState input;
  SceneState scenes;
  ResourceState resources;
  RoutineScheduler routines;
  LaunchOptions launch;
  Services services;
  // Raised after every physics step (after its contacts and routines).
  Event<> physicsStepped;
  // Raised in the input phase of each frame, after the devices were read: on-screen controls
  // handle their pointer events here.
  Event<> inputHandled;
  // Raised once by Shutdown, before any object goes.
  Event<> quitting;

  void SetClock(std::unique_ptr<Clock> clock) { clock_ = std::move(clock); }
  void Frame();
  void Frame(double unscaledDelta);
  void Frames(int count);
  // Runs frames until `seconds` of game time have passed (or the time scale is 0 for too long).
  void RunFor(double seconds);
  bool quitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }
  // Raises `quitting` and destroys every object (once).
  void Shutdown();

  Scene& activeScene() { return *active_; }
  Scene& persistentScene() { return *persistent_; }
  // The scene's builder has not finished yet (objects made now wake when it has).
  bool building() const { return building_; }
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

  // -- used by GameObject, Transform and Component --
  GameObject* NewObject(std::string name, Scene* scene);
  void Attached(Component& c);
  void ActivationChanged(GameObject& root, bool nowActive);
  void EnableChanged(Component& c, bool nowEnabled);
  void MoveToScene(GameObject& root, Scene& scene);
  void Destroy(Object* obj, float delay);
  void DestroyImmediate(Object* obj);
  void LoadNow(const SceneEntry& entry);

 private:
  void Enable(Component& c);
  void Disable(Component& c);
  void Awaken(GameObject& root);
  void RunStarts();
  void PhysicsStep();
  void DestroyObjectNow(GameObject& go);
  void DestroyComponentNow(Component& c);
  void ProcessDestroys();
  void ProcessSceneLoad();
  void Compact();
  template <class F>
  void EachSystem(F&& f);

  std::unique_ptr<Clock> clock_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> active_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> behaviours_;  // update order; null where one was destroyed
  std::vector<Handle<Component>> startQueue_;
  struct PendingDestroy {
    Handle<Object> target;
    double due;
  };
  std::vector<PendingDestroy> destroyQueue_;
  std::vector<std::unique_ptr<Component>> deadComponents_;
  bool compactObjects_ = false;
  bool building_ = false;
  bool quitRequested_ = false;
  bool shutDown_ = false;
  uint64_t seed_;
};

// Deferred to the end of the frame (or `delay` game seconds later); handles read null from then on.
void Destroy(Object* obj, float delay = 0);
void DestroyImmediate(Object* obj);
// Keeps a root object (and its children) across scene loads.
void DontDestroyOnLoad(GameObject* go);

// Searches the loaded scenes in creation order.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  for (const auto& go : Engine::Get().objects()) {
    if (!go->alive() || (!includeInactive && !go->activeInHierarchy())) continue;
    if (T* t = go->GetComponent<T>()) return t;
  }
  return nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  for (const auto& go : Engine::Get().objects()) {
    if (!go->alive() || (!includeInactive && !go->activeInHierarchy())) continue;
    for (T* t : go->GetComponents<T>()) out.push_back(t);
  }
  return out;
}

}  // namespace engine
