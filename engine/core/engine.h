#pragma once
// The engine instance: one per process (tests make one per case). It owns the objects of the
// loaded scenes, the clock, the routines, the scene registry and the resource cache, and runs
// frames in this order:
//
//   input, work other threads handed over -> physics steps owed (each: Start, FixedUpdate,
//   systems' PhysicsStep with contacts, physics-step routines) -> Start, Update -> routines ->
//   LateUpdate -> systems' Render -> end-of-frame routines -> deferred destroys -> scene switch
#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/core/resources.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/input/input.h"

namespace engine {

// What the command line asks of the engine itself. Whatever it asks of the game (which vehicle to
// drive, a demo driver...) the app hands to the game in a service slot of its own.
struct LaunchOptions {
  bool headless = true;
  uint64_t seed = 1;
};

// Engine-lifetime services and state by type: the platform backends, the preference store, and
// every piece of state the game can see that is not a scene's (physics and quality settings,
// layer names, telemetry, the advertising platform...). A new Engine starts with none of it, so
// nothing carries over from one engine to the next; code that needs such state keeps it here,
// never in a static. Lookups are an index into a table (no hashing), cheap enough for every frame.
class Services {
 public:
  template <class T>
  T* Get() const {
    const size_t slot = SlotOf<T>();
    return slot < slots_.size() ? static_cast<T*>(slots_[slot].get()) : nullptr;
  }
  template <class T>
  T& Set(std::shared_ptr<T> s) {
    T& ref = *s;
    const size_t slot = SlotOf<T>();
    if (slot >= slots_.size()) slots_.resize(slot + 1);
    if (!slots_[slot]) order_.push_back(slot);
    slots_[slot] = std::move(s);
    return ref;
  }
  // The engine's T, made from `args` on first use.
  template <class T, class... Args>
  T& GetOrAdd(Args&&... args) {
    if (T* p = Get<T>()) return *p;
    return Set(std::make_shared<T>(std::forward<Args>(args)...));
  }
  template <class T>
  void Remove() {
    const size_t slot = SlotOf<T>();
    if (slot >= slots_.size() || !slots_[slot]) return;
    std::erase(order_, slot);
    std::shared_ptr<void> gone = std::move(slots_[slot]);
  }
  // Newest first; a service made while another goes is cleared too.
  void Clear();

 private:
  // One slot per type for the whole program: a numbering of types, no state of any engine.
  template <class T>
  static size_t SlotOf() {
    static const size_t slot = NewSlot();
    return slot;
  }
  static size_t NewSlot();

  std::vector<std::shared_ptr<void>> slots_;
  std::vector<size_t> order_;  // filled slots, oldest first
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
  // Code linked into the program that wants a hand in every engine (the debug overlay) registers
  // a function here before main; each new Engine calls them, in order, once it is made.
  using Installer = void (*)(Engine&);
  static void AddInstaller(Installer installer);

  TimeState time;
  InputState input;
  SceneState scenes;
  ResourceState resources;
  RoutineScheduler routines;
  LaunchOptions launch;
  Services services;
  // Work other threads hand to this thread, run in the input phase of each frame.
  MainThreadQueue mainThread;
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

  // Changes whenever an object is activated or deactivated, re-parented or re-ordered among its
  // siblings, or gains, loses, enables or disables a component: caches of what hangs where (a
  // rect transform's canvas, the interface layout) compare it instead of searching every time.
  uint64_t hierarchyVersion() const { return hierarchyVersion_; }
  void HierarchyChanged() { ++hierarchyVersion_; }

  // -- used by GameObject, Transform and Component --
  GameObject* NewObject(std::string name, Scene* scene);
  // Instance ids count from 1 in every engine, so a run repeated in a new engine is the same run.
  int NewInstanceId() { return nextInstanceId_++; }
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
  void Unlist(Component& c);
  template <class F>
  void Walk(int phase, const char* what, F&& call);
  template <class F>
  void EachSystem(F&& f);

  std::unique_ptr<Clock> clock_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> active_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  // The components whose class overrides FixedUpdate, Update or LateUpdate, one list per phase,
  // in creation order; null where one was destroyed, until the end of the frame closes the gaps.
  std::vector<Component*> phases_[3];
  int walking_ = 0;  // phase walks under way: the lists keep their places until they end
  std::vector<Handle<Component>> startQueue_;
  struct PendingDestroy {
    Handle<Object> target;
    double due;
  };
  std::vector<PendingDestroy> destroyQueue_;
  std::vector<std::unique_ptr<Component>> deadComponents_;
  uint64_t hierarchyVersion_ = 1;
  bool compactObjects_ = false;
  bool building_ = false;
  bool quitRequested_ = false;
  bool shutDown_ = false;
  int nextInstanceId_ = 1;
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
