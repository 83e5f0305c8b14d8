/*
 * Owns the game objects, runs their components' lifecycle callbacks and advances the game frame by
 * frame. A new component enters the list of each phase it overrides, gets Awake and OnEnable once
 * its object is active, and waits in a queue for Start. Each frame handles input, owed physics
 * steps, updates and rendering, then destroys and scene loads. Destroying runs callbacks and
 * expires handles at once, but memory is released later by Compact, so pointers on the stack
 * outlast the callback that destroyed their target. One engine can exist at a time.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <exception>

#include "engine/core/log.h"

namespace engine {

namespace {
Engine* g_current = nullptr;

// Functions, registered before main: no state of any engine.
std::vector<Engine::Installer>& Installers() {
  // A local static is built on first use, so registration before main works whatever order the
  // static initialisers run in.
  static std::vector<Engine::Installer> installers;
  return installers;
}

// A fault in one component's callback is logged and the frame goes on.
template <class F>
void Guard(Component& c, const char* what, F&& f) {
  // Callers set flags such as awoken_ and started_ before coming here, so a callback that throws
  // is not tried again.
  try {
    f();
  } catch (const std::exception& e) {
    Debug::LogError(fmt::format("Exception in {} ({}): {}", c.gameObject() ? c.name() : std::string("?"), what, e.what()));
  } catch (...) {
    Debug::LogError(fmt::format("Exception in {} ({})", c.gameObject() ? c.name() : std::string("?"), what));
  }
}

template <class F>
void VisitTree(GameObject& go, F&& f) {
  f(go);
  // A copy, because `f` may run callbacks that change the children.
  const std::vector<Transform*> kids = go.transform()->children();
  for (Transform* t : kids) VisitTree(*t->gameObject(), f);
}
}  // namespace

size_t Services::NewSlot() {
  static std::atomic<size_t> next{0};
  return next++;
}

void Services::Clear() {
  // Newest first, so a service can still use older ones while it is destroyed. Its slot is emptied
  // before its destructor runs, and the loop rereads order_ to catch services added meanwhile.
  while (!order_.empty()) {
    const size_t slot = order_.back();
    order_.pop_back();
    std::shared_ptr<void> gone = std::move(slots_[slot]);
  }
  slots_.clear();
}

Engine::Engine() : Engine(Options{}) {}

Engine::Engine(Options o) : seed_(o.seed) {
  if (g_current) {
    std::fprintf(stderr, "fatal: a second engine was created while one is running\n");
    std::abort();
  }
  // Set before the rest of the setup, so code called from here on can use Engine::Get().
  g_current = this;
  if (o.frameDelta > 0) {
    clock_ = std::make_unique<FixedClock>(o.frameDelta);
  } else {
    clock_ = std::make_unique<RealClock>();
  }
  launch.seed = o.seed;
  resources.contentRoot = Resources::ContentRoot();
  persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", -1, seed_ ^ 0xD0D0u);
  active_ = std::make_unique<Scene>("Untitled", -1, seed_);
  persistent_->loaded_ = true;
  active_->loaded_ = true;
  // Installers run last and find the clock, content root and both scenes in place.
  for (Installer install : Installers()) install(*this);
}

Engine::~Engine() {
  // Objects go first, while services and scenes still exist for their OnDisable and OnDestroy.
  // Scenes outlive the objects, which hold raw pointers to them, and g_current is cleared last so
  // that Get() works throughout.
  Shutdown();
  routines.StopAll();
  services.Clear();
  objects_.clear();
  deadComponents_.clear();
  active_.reset();
  persistent_.reset();
  g_current = nullptr;
}

Engine& Engine::Get() {
  if (!g_current) {
    std::fprintf(stderr, "fatal: no engine is running\n");
    std::abort();
  }
  return *g_current;
}

bool Engine::Exists() { return g_current != nullptr; }

void Engine::AddInstaller(Installer installer) { Installers().push_back(installer); }

// ---- objects and lifecycle ----

GameObject* Engine::NewObject(std::string name, Scene* scene) {
  auto go = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
  GameObject* raw = go.get();
  raw->scene_ = scene ? scene : active_.get();
  objects_.push_back(std::move(go));
  auto t = std::make_unique<Transform>();
  raw->transform_ = t.get();
  raw->Attach(std::move(t), ComponentClass::Of<Transform>());
  return raw;
}

void Engine::Attached(Component& c) {
  HierarchyChanged();
  if (c.updates_) {
    // Bits 0, 1 and 2 stand for FixedUpdate, Update and LateUpdate: a value of 6 puts the
    // component in the last two lists. The slot lets Unlist find it without a search.
    const uint8_t phases = c.class_->phases();
    for (int p = 0; p < 3; ++p)
      if (phases & (1u << p)) {
        c.phaseSlot_[p] = static_cast<uint32_t>(phases_[p].size());
        phases_[p].push_back(&c);
      }
  }
  GameObject& go = *c.gameObject_;
  // While a scene is being built, Awake is left to LoadNow, which calls Awaken once all the
  // objects are there.
  if (building_ || !go.activeInHierarchy()) return;
  c.awoken_ = true;
  Guard(c, "Awake", [&] { c.Awake(); });
  // Checked afresh because Awake may have disabled or destroyed the component, or deactivated its
  // object.
  if (c.enabled_ && !c.destroying_ && go.activeInHierarchy()) Enable(c);
}

void Engine::Enable(Component& c) {
  if (c.enabledState_ || c.destroying_) return;
  // Set before the callback, so a nested Enable does nothing. startQueued_ likewise keeps a
  // component toggled several times before Start from being queued twice.
  c.enabledState_ = true;
  if (!c.started_ && !c.startQueued_ && c.updates_) {
    c.startQueued_ = true;
    startQueue_.emplace_back(&c);
  }
  Guard(c, "OnEnable", [&] { c.OnEnable(); });
}

void Engine::Disable(Component& c) {
  if (!c.enabledState_) return;
  c.enabledState_ = false;
  // Routines stop before OnDisable runs, so disabling a component ends them for good; enabling it
  // again does not resume them.
  routines.StopOwner(&c);
  Guard(c, "OnDisable", [&] { c.OnDisable(); });
}

void Engine::EnableChanged(Component& c, bool nowEnabled) {
  HierarchyChanged();
  // Here only the flag changes; Awaken or Attached reads it when the object becomes active.
  if (!c.awoken_ || c.destroying_ || !c.gameObject_->activeInHierarchy()) return;
  if (nowEnabled) {
    Enable(c);
  } else {
    Disable(c);
  }
}

void Engine::Awaken(GameObject& go) {
  if (go.destroying_ || !go.activeInHierarchy()) return;
  // Indexed, since Awake and OnEnable may add components and reallocate the list. Either may also
  // deactivate the object, which ends the walk, children included.
  for (size_t i = 0; i < go.components_.size(); ++i) {
    Component& c = *go.components_[i];
    if (c.destroying_) continue;
    if (!c.awoken_) {
      if (building_) continue;
      c.awoken_ = true;
      Guard(c, "Awake", [&] { c.Awake(); });
      if (!go.activeInHierarchy()) return;
    }
    if (c.enabled_ && !c.enabledState_) Enable(c);
    if (!go.activeInHierarchy()) return;
  }
  const std::vector<Transform*> kids = go.transform_->children_;
  for (Transform* t : kids)
    if (t->alive()) Awaken(*t->gameObject());
}

void Engine::ActivationChanged(GameObject& root, bool nowActive) {
  if (nowActive) {
    Awaken(root);
    return;
  }
  // Covers the whole tree without testing each object's own flag, as Disable ignores components
  // that are not enabled.
  VisitTree(root, [&](GameObject& g) {
    for (size_t i = 0; i < g.components_.size(); ++i) Disable(*g.components_[i]);
  });
}

void Engine::MoveToScene(GameObject& root, Scene& scene) {
  VisitTree(root, [&](GameObject& g) { g.scene_ = &scene; });
}

void Engine::RunStarts() {
  while (!startQueue_.empty()) {
    std::vector<Handle<Component>> queue;
    // The swap lets Start enable or add components safely: they join the fresh queue, and the
    // outer loop starts them before this call returns.
    queue.swap(startQueue_);
    for (auto& h : queue) {
      Component* c = h.get();
      if (!c) continue;
      // Cleared even when Start is skipped, so a component disabled while waiting is queued again
      // at its next enable.
      c->startQueued_ = false;
      if (c->started_ || !c->enabledState_) continue;
      c->started_ = true;
      Guard(*c, "Start", [&] { c->Start(); });
    }
  }
}

// ---- destroying ----

void Engine::Destroy(Object* obj, float delay) {
  if (!obj || !obj->alive()) return;
  // A negative, NaN or infinite delay counts as 0, meaning the end of the current frame. At time
  // 10 a delay of 2 falls due at 12.
  const double d = std::isfinite(delay) && delay > 0 ? delay : 0.0;
  destroyQueue_.push_back({Handle<Object>(obj), time.time + d});
}

void Engine::DestroyImmediate(Object* obj) {
  if (!obj || !obj->alive()) return;
  if (auto* go = dynamic_cast<GameObject*>(obj)) {
    // Takes the whole tree. The Transform test below must precede the Component one, because a
    // Transform is a component too.
    DestroyObjectNow(*go);
  } else if (auto* t = dynamic_cast<Transform*>(obj)) {
    Debug::LogError("Can't destroy the Transform of '" + t->name() + "'; destroy its GameObject instead");
  } else if (auto* c = dynamic_cast<Component*>(obj)) {
    DestroyComponentNow(*c);
  }
}

void Engine::DestroyObjectNow(GameObject& root) {
  if (root.destroying_) return;
  HierarchyChanged();
  // The whole tree is marked first, so a callback that destroys any part of it again returns at
  // once. Each pass then finishes for the tree before the next starts: every OnDisable precedes
  // every OnDestroy, and no object expires until those have run.
  VisitTree(root, [](GameObject& g) { g.destroying_ = true; });
  VisitTree(root, [&](GameObject& g) {
    for (size_t i = 0; i < g.components_.size(); ++i) Disable(*g.components_[i]);
  });
  VisitTree(root, [&](GameObject& g) {
    for (size_t i = 0; i < g.components_.size(); ++i) {
      Component& c = *g.components_[i];
      if (c.destroying_) continue;
      c.destroying_ = true;
      if (c.awoken_) Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
    }
  });
  root.transform_->Detach();
  VisitTree(root, [&](GameObject& g) {
    for (auto& c : g.components_) {
      // OnDisable could still start routines, so they are stopped a second time.
      routines.StopOwner(c.get());
      Unlist(*c);
      c->Expire();
    }
    g.Expire();
  });
  compactObjects_ = true;
}

void Engine::DestroyComponentNow(Component& c) {
  if (c.destroying_) return;
  HierarchyChanged();
  Disable(c);
  c.destroying_ = true;
  if (c.awoken_) Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
  routines.StopOwner(&c);
  Unlist(c);
  c.Expire();
  GameObject& go = *c.gameObject_;
  for (auto it = go.components_.begin(); it != go.components_.end(); ++it) {
    if (it->get() == &c) {
      // Kept until Compact rather than freed, because the component may be destroying itself from
      // one of its own methods.
      deadComponents_.push_back(std::move(*it));
      go.components_.erase(it);
      break;
    }
  }
}

void Engine::Unlist(Component& c) {
  for (int p = 0; p < 3; ++p) {
    std::vector<Component*>& list = phases_[p];
    const uint32_t slot = c.phaseSlot_[p];
    // Nulled, not erased: erasing would shift the entries under a running Walk and make other
    // components' slots wrong.
    if (slot < list.size() && list[slot] == &c) list[slot] = nullptr;
    c.phaseSlot_[p] = Component::kNoSlot;
  }
}

void Engine::ProcessDestroys() {
  if (destroyQueue_.empty()) return;
  std::vector<PendingDestroy> due;
  std::vector<PendingDestroy> later;
  for (auto& p : destroyQueue_) (p.due <= time.time ? due : later).push_back(std::move(p));
  // The queue is replaced before anything is destroyed, so a Destroy called from OnDestroy waits
  // for the next frame's pass.
  destroyQueue_ = std::move(later);
  for (auto& p : due)
    if (Object* o = p.target.get()) DestroyImmediate(o);
}

void Engine::Compact() {
  if (!deadComponents_.empty()) deadComponents_.clear();
  if (!compactObjects_) return;
  compactObjects_ = false;
  std::vector<std::unique_ptr<GameObject>> dead;
  auto keep = std::stable_partition(objects_.begin(), objects_.end(), [](const auto& g) { return g->alive(); });
  std::move(keep, objects_.end(), std::back_inserter(dead));
  objects_.erase(keep, objects_.end());
  // Closing gaps renumbers slots: A, null, B becomes A at 0 and B at 1. This happens only after an
  // object was destroyed; a component removed alone leaves its gap until then.
  if (walking_ == 0) {
    for (int p = 0; p < 3; ++p) {
      std::vector<Component*>& list = phases_[p];
      size_t w = 0;
      for (size_t r = 0; r < list.size(); ++r) {
        if (!list[r]) continue;
        list[r]->phaseSlot_[p] = static_cast<uint32_t>(w);
        list[w++] = list[r];
      }
      list.resize(w);
    }
  }
  dead.clear();  // components go with their objects
}

// ---- scenes ----

void Engine::ProcessSceneLoad() {
  auto& p = scenes.pending;
  if (!p) return;
  if (p->op) {
    // An asynchronous load waits at least until the frame after its request, then holds at 0.9
    // until activation is allowed. A load without `op` happens at the end of the current frame.
    if (p->requestFrame >= time.frameCount) return;
    p->op->progress = 0.9f;
    if (!p->op->allowSceneActivation) return;
  }
  // Copied and cleared first, so a load requested while this one runs stays pending instead of
  // being wiped.
  const SceneState::Pending pending = *p;
  p.reset();
  LoadNow(*pending.entry);
  if (pending.op) {
    pending.op->progress = 1.0f;
    pending.op->isDone = true;
  }
}

void Engine::LoadNow(const SceneEntry& entry) {
  const SceneEntry e = entry;  // the registry may change while the builder runs
  SceneManager::sceneUnloading().Raise(*active_);
  // Objects made while the old scene tears down go with it too.
  for (bool any = true; any;) {
    any = false;
    for (size_t i = 0; i < objects_.size(); ++i) {
      GameObject& g = *objects_[i];
      // Only roots of the outgoing scene are picked, since their children go with them. Persistent
      // objects have another scene_ and survive.
      if (g.alive() && !g.destroying_ && g.scene_ == active_.get() && !g.transform_->parent_) {
        DestroyObjectNow(g);
        any = true;
      }
    }
  }
  Compact();
  time.timeScale = 1.0f;
  time.sceneLoadTime = time.time;
  ++scenes.loadCount;
  // loadCount was just raised, so loading the same scene twice gives different seeds, while the
  // same engine seed and load count give the same one.
  active_ = std::make_unique<Scene>(e.name, e.buildIndex,
                                    seed_ * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(scenes.loadCount));
  building_ = true;
  try {
    // After a std::exception the scene carries on with whatever objects were built.
    if (e.build) e.build(*active_);
  } catch (const std::exception& ex) {
    Debug::LogError("Scene '" + e.name + "' failed to build: " + ex.what());
  }
  building_ = false;
  // Indexed because Awake may create objects. Persistent components that are already awake and
  // enabled pass through without new callbacks.
  for (size_t i = 0; i < objects_.size(); ++i) {
    GameObject& g = *objects_[i];
    if (g.alive() && !g.transform_->parent_) Awaken(g);
  }
  active_->loaded_ = true;
  SceneManager::sceneLoaded().Raise(*active_);
}

// ---- frames ----

// Components added during a walk wait for the next one (they have not started yet); destroyed
// ones read as null; the list only closes its gaps once no walk is under way.
template <class F>
void Engine::Walk(int phase, const char* what, F&& call) {
  const std::vector<Component*>& list = phases_[phase];
  ++walking_;
  // Indices stay valid when a callback adds a component and the list reallocates.
  for (size_t i = 0, n = list.size(); i < n && i < list.size(); ++i) {
    Component* c = list[i];
    if (c && c->started_ && c->enabledState_) Guard(*c, what, [&] { call(*c); });
  }
  --walking_;
}

template <class F>
void Engine::EachSystem(F&& f) {
  persistent_->ForEachSystem(f);
  active_->ForEachSystem(f);
}

void Engine::PhysicsStep() {
  TimeState& t = time;
  t.inFixedTimeStep = true;
  t.fixedTime += t.fixedDeltaTime;
  ++t.physicsStepCount;
  // Components enabled since the last step get Start before their first FixedUpdate.
  RunStarts();
  Walk(0, "FixedUpdate", [](Component& c) { c.FixedUpdate(); });
  const float dt = t.fixedDeltaTime;
  EachSystem([dt](SceneSystem& s) { s.PhysicsStep(dt); });
  routines.ResumeAfterPhysicsStep();
  physicsStepped.Raise();
  t.inFixedTimeStep = false;
}

void Engine::Frame() { Frame(clock_->FrameDelta()); }

void Engine::Frame(double dt) {
  // An unusable delta becomes 0: the frame still runs, but time stands still.
  if (!std::isfinite(dt) || dt < 0) dt = 0;
  TimeState& t = time;
  ++t.frameCount;
  t.unscaledDeltaTime = static_cast<float>(dt);
  t.unscaledTime += dt;
  t.realtime += dt;
  const double scaled = ScaledFrameDelta(t, dt);
  t.deltaTime = static_cast<float>(scaled);
  t.time += scaled;

  // Input and work posted to the main thread are handled before physics and Update, so both see
  // this frame's state.
  input.inInputPhase = true;
  input.BeginFrame(t.frameCount, static_cast<float>(dt));
  mainThread.Drain();
  inputHandled.Raise();
  input.inInputPhase = false;

  t.accumulator += scaled;
  // With a step of 0.02, 0.005 carried over and a frame of 0.05, two steps run and 0.015 remains.
  // The 1e-9 lets a sum just short of a step through rounding still count.
  for (int most = MaxPhysicsStepsPerFrame(t); t.fixedDeltaTime > 0 && t.accumulator + 1e-9 >= t.fixedDeltaTime; --most) {
    if (most == 0) {  // owed beyond one frame's worth: dropped, so a slow step never snowballs
      t.accumulator = 0;
      break;
    }
    t.accumulator -= t.fixedDeltaTime;
    PhysicsStep();
  }

  // Needed again after physics, as a short frame may have run no step and steps may have enabled
  // new components.
  RunStarts();
  Walk(1, "Update", [](Component& c) { c.Update(); });
  routines.ResumeAfterUpdate();
  Walk(2, "LateUpdate", [](Component& c) { c.LateUpdate(); });
  EachSystem([](SceneSystem& s) { s.Render(); });
  routines.ResumeEndOfFrame();
  // Destroys come after rendering and end-of-frame routines, so an object passed to Destroy during
  // Update still completes its frame. Compact follows the scene load and frees what both left
  // behind.
  ProcessDestroys();
  ProcessSceneLoad();
  Compact();
}

void Engine::Frames(int count) {
  for (int i = 0; i < count && !quitRequested_; ++i) Frame();
}

void Engine::RunFor(double seconds) {
  // realtime adds up frame deltas, so with a fixed clock the limit is counted in frames, not wall
  // time: RunFor(5) on a paused game stops after about 6 such seconds.
  const double end = time.time + seconds;
  // A paused game would never reach the end: give up after as many real seconds.
  const double realEnd = time.realtime + seconds + 1.0;
  while (time.time + 1e-9 < end && time.realtime < realEnd && !quitRequested_) Frame();
}

void Engine::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  quitting.Raise();
  // Repeats until a pass finds no root left, because OnDestroy may create objects. Persistent ones
  // are included here.
  for (bool any = true; any;) {
    any = false;
    for (size_t i = 0; i < objects_.size(); ++i) {
      GameObject& g = *objects_[i];
      if (g.alive() && !g.destroying_ && !g.transform_->parent_) {
        DestroyObjectNow(g);
        any = true;
      }
    }
  }
  Compact();
  routines.StopAll();
}

// ---- free functions ----

void Destroy(Object* obj, float delay) { Engine::Get().Destroy(obj, delay); }
void DestroyImmediate(Object* obj) { Engine::Get().DestroyImmediate(obj); }

void DontDestroyOnLoad(GameObject* go) {
  if (!go || !go->alive()) return;
  Transform* root = go->transform()->root();
  if (root != go->transform()) Debug::LogWarning("DontDestroyOnLoad only works for root GameObjects; keeping its root");
  Engine& e = Engine::Get();
  // Changing scene_ for the whole tree is enough: LoadNow destroys only roots that belong to the
  // active scene.
  e.MoveToScene(*root->gameObject(), e.persistentScene());
}

}  // namespace engine
