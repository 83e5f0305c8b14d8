#pragma once
// Classes as the engine looks them up: a small dense index per C++ type, fixed the first time the
// type is asked about, and for each component class the lifecycle phases it overrides and a table
// of casts from its objects to any other type.
//
// GetComponent<T>, FindObjectOfType<T>, the interface's handler search and the services all look
// types up many times a frame. Comparing std::type_info (a string compare for every class that
// does not match) and walking the hierarchy with dynamic_cast made lookups a quarter of a headless
// frame; an index into a table is a load and a compare.
//
// The tables hold facts about the program's classes (which class derives from which), the same for
// every engine, so they live as long as the process, like the classes' own type information.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

class Component;

namespace type_detail {
int NextTypeIndex();
}

// 0, 1, 2 ... in the order the types are first asked about; never reused.
template <class T>
int TypeIndex() {
  static const int index = type_detail::NextTypeIndex();
  return index;
}

// The per-frame phases of a component (bits of ComponentClass::phases()).
enum ComponentPhase : uint8_t {
  kPhaseFixedUpdate = 1,
  kPhaseUpdate = 2,
  kPhaseLateUpdate = 4,
};

class ComponentClass {
 public:
  // The class record of component class T (the most derived class of an object).
  template <class T>
  static const ComponentClass& Of();

  // Which of FixedUpdate, Update and LateUpdate the class (or a base between it and Component)
  // declares: the engine walks only those components in each phase.
  uint8_t phases() const { return phases_; }

  // `c`, an object of this class, as a T (null when it is not one). The first question for a pair
  // of classes is answered by dynamic_cast and its pointer offset kept; later ones read the table.
  template <class T>
  T* Cast(Component* c) const {
    const std::size_t q = static_cast<std::size_t>(TypeIndex<T>());
    if (q < offsets_.size()) {
      const int32_t o = offsets_[q];
      if (o == kNotA) return nullptr;
      if (o != kUnknown) return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + o);
    }
    T* t = dynamic_cast<T*>(c);
    Learn(q, c, t);
    return t;
  }

 private:
  static constexpr int32_t kUnknown = INT32_MIN;
  static constexpr int32_t kNotA = INT32_MIN + 1;

  explicit ComponentClass(uint8_t phases) : phases_(phases) {}
  void Learn(std::size_t q, const void* from, const void* to) const;

  uint8_t phases_;
  mutable std::vector<int32_t> offsets_;  // by TypeIndex: bytes from the Component to the T
};

namespace type_detail {
// A phase counts as overridden when naming the method from T finds a declaration below
// Component (the pointer's class is then not Component).
template <class T>
constexpr uint8_t PhasesOf() {
  uint8_t m = 0;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kPhaseFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kPhaseUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kPhaseLateUpdate;
  return m;
}
}  // namespace type_detail

template <class T>
const ComponentClass& ComponentClass::Of() {
  static const ComponentClass c(type_detail::PhasesOf<T>());
  return c;
}

}  // namespace engine
