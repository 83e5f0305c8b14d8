#pragma once
// A loaded scene: its name and build index, its random source, and the per-scene systems (the
// physics world, render lists, sound sources) that live and die with it.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/type_index.h"

namespace engine {

class GameObject;

// A per-scene service with hooks into the frame. The engine calls every system of the loaded
// scenes at these points, in the order the systems were created.
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  // After the step's FixedUpdates: simulate and deliver contacts.
  virtual void PhysicsStep(float) {}
  // After LateUpdate: draw, mix, publish.
  virtual void Render() {}
};

class Scene {
 public:
  Scene(std::string name, int buildIndex, uint64_t seed) : name_(std::move(name)), buildIndex_(buildIndex), random(seed) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  bool isLoaded() const { return loaded_; }
  std::vector<GameObject*> GetRootGameObjects() const;

  template <class S>
  S& System() {
    if (S* s = FindSystem<S>()) return *s;
    auto owned = std::make_unique<S>(*this);
    S* raw = owned.get();
    systems_.push_back({TypeIndex<S>(), std::move(owned)});
    return *raw;
  }
  template <class S>
  S* FindSystem() const {
    for (const auto& e : systems_)
      if (e.type == TypeIndex<S>()) return static_cast<S*>(e.system.get());
    return nullptr;
  }
  template <class F>
  void ForEachSystem(F&& f) const {
    for (size_t i = 0; i < systems_.size(); ++i) f(*systems_[i].system);
  }

 private:
  friend class Engine;
  struct Entry {
    int type;  // TypeIndex of the system's class
    std::unique_ptr<SceneSystem> system;
  };
  std::string name_;
  int buildIndex_;
  bool loaded_ = false;
  std::vector<Entry> systems_;

 public:
  RandomSource random;
};

}  // namespace engine
