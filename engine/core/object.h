#pragma once
// Base of everything that lives in a scene, and the weak handle that reads null once its target
// is destroyed. Any reference that may outlive its target (a static Instance, a registry entry,
// "the player vehicle", an event subscriber) is a Handle, never a bare pointer.
#include <cstddef>
#include <memory>
#include <string>

namespace engine {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  int GetInstanceID() const { return id_; }
  // False once destroyed (the memory may already be gone; ask through a Handle).
  bool alive() const { return token_ != nullptr; }
  std::weak_ptr<const void> lifeToken() const { return token_; }

 protected:
  // Called exactly once when the object is destroyed: every Handle to it reads null from now on.
  void Expire() { token_.reset(); }

 private:
  std::shared_ptr<const int> token_;
  int id_;
};

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* p) { Bind(p); }
  template <class U>
  Handle(const Handle<U>& o) {
    Bind(static_cast<T*>(o.get()));
  }
  Handle& operator=(T* p) {
    Bind(p);
    return *this;
  }
  Handle& operator=(std::nullptr_t) {
    reset();
    return *this;
  }

  T* get() const { return alive_.expired() ? nullptr : ptr_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  operator T*() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() {
    ptr_ = nullptr;
    alive_.reset();
  }

  friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
  // Both pointer forms, so comparing with a raw pointer never competes with the built-in pointer
  // comparison reached through operator T*().
  friend bool operator==(const Handle& a, const T* b) { return a.get() == b; }
  friend bool operator==(const Handle& a, T* b) { return a.get() == b; }
  friend bool operator==(const Handle& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  void Bind(T* p) {
    ptr_ = p;
    if (p) {
      alive_ = static_cast<const Object*>(p)->lifeToken();
    } else {
      alive_.reset();
    }
  }
  T* ptr_ = nullptr;
  std::weak_ptr<const void> alive_;
};

}  // namespace engine
