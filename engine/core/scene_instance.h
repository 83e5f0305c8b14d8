#pragma once
// The one way a scene-wide component is reached through a static accessor (`Instance()`,
// `instance`): a weak handle the component claims when it is enabled and gives up when it is
// disabled (a destroyed component is disabled first, and the handle reads null anyway). A second
// enabled component of the same class takes the accessor over; giving up clears it only when it
// still names the one giving it up. A disabled component, or one whose object is inactive, is
// never found; nor is one that has not woken yet (a scene's objects wake after its builder).
//
//   class Announcer : public engine::Component {
//    public:
//     static Announcer* Instance() { return instance_.get(); }
//     void OnEnable() override { instance_.Claim(*this); }
//     void OnDisable() override { instance_.Release(*this); }
//    private:
//     static inline engine::SceneInstance<Announcer> instance_;
//   };
//
// Claim first thing in OnEnable, so that whatever OnEnable raises already finds it. An accessor
// that makes a component when there is none claims the new one itself: made inside a scene
// builder, it only wakes later. The handle is static but holds nothing of an engine: it reads null
// once its component is gone.
#include "engine/core/object.h"

namespace engine {

template <class T>
class SceneInstance {
 public:
  T* get() const { return handle_.get(); }
  T* operator->() const { return get(); }
  operator T*() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

  void Claim(T& self) { handle_ = &self; }
  void Release(const T& self) {
    if (handle_.get() == &self) handle_.reset();
  }

 private:
  Handle<T> handle_;
};

}  // namespace engine
