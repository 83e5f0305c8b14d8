#pragma once
// Components: what scenes and templates put on objects. The engine calls them at fixed points:
//
//   Awake        once, when the object is first active (inside AddComponent / Instantiate /
//                SetActive(true), or after a scene's builder has made all its objects)
//   OnEnable     after Awake when enabled, and at every later enable or activation
//   Start        once, before the first physics step or frame update after the first enable
//   FixedUpdate  every physics step (0.02 s of game time; none at time scale 0)
//   Update       every frame;  LateUpdate after all Updates and routines
//   OnDisable    at every disable, deactivation, and before OnDestroy
//   OnDestroy    once, when destroyed (only if Awake ran)
//   OnCollision* / OnTrigger*  after each physics step
//
// A component that disables itself in Awake gets no OnEnable and no Start until enabled again.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/methods.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/type_index.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
 public:
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view t) const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  // Enabled, on an active object, and past Awake.
  bool isActiveAndEnabled() const { return enabledState_; }

  // This component as a T (null when it is not one), by the class table rather than dynamic_cast.
  template <class T>
  T* As() {
    return class_->Cast<T>(this);
  }
  template <class T>
  const T* As() const {
    return class_->Cast<T>(const_cast<Component*>(this));
  }
  // The class this component was made as.
  const ComponentClass& componentClass() const { return *class_; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  // Routines owned by this component.
  Coroutine StartCoroutine(Routine routine);
  Coroutine StartCoroutine(std::string name, Routine routine);  // tagged so StopCoroutine(name) finds it
  Coroutine StartCoroutine(std::string_view name);              // from this class's method table
  void StopCoroutine(const Coroutine& c);
  void StopCoroutine(std::string_view name);
  void StopAllCoroutines();
  // Calls the named message of this component after `delay` game seconds (then every `rate`).
  void Invoke(std::string_view method, float delay);
  void InvokeRepeating(std::string_view method, float delay, float rate);
  void CancelInvoke();
  void CancelInvoke(std::string_view method);
  bool IsInvoking(std::string_view method) const;

  // Operations reachable by name; see MethodTable.
  virtual const MethodTable* methods() const { return nullptr; }

  // Lifecycle. Public so the engine and tests can reach them; game code never calls them directly.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class Engine;
  friend class Transform;
  friend class RoutineScheduler;

  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;       // the flag scenes and code set
  bool enabledState_ = false; // OnEnable was the last of OnEnable/OnDisable to run
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool destroying_ = false;
  bool updates_ = true;       // gets Start and the update phases (Transform does not)
  bool ranRoutines_ = false;  // a routine was started for it: stopping its routines has work to do
  const ComponentClass* class_ = nullptr;  // set when attached
  // Index in the engine's list of each phase it overrides (FixedUpdate, Update, LateUpdate).
  uint32_t phaseSlot_[3] = {kNoSlot, kNoSlot, kNoSlot};
  static constexpr uint32_t kNoSlot = UINT32_MAX;
};

}  // namespace engine

// The component's template helpers are defined with GameObject: every user of a component gets them.
#include "engine/core/game_object.h"
