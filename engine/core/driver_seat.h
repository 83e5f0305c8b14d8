#pragma once
// Who writes a vehicle's driver inputs. Every vehicle (the player's, an opponent's) has one
// seat; exactly one component holds it at a time (the player's devices, the on-screen controls,
// an automatic driver such as a demo pilot or an AI opponent), and only the holder writes the raw
// inputs, once per step, with nothing rewriting them afterwards. Taking the seat is explicit; an
// empty seat (or a destroyed holder) means nobody drives and the inputs stay as last written.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class DriverSeat {
 public:
  Component* driver() const { return driver_.get(); }
  bool IsDriver(const Component& c) const { return driver_.get() == &c; }
  bool empty() const { return driver_.get() == nullptr; }

  void Take(Component& c) { driver_ = &c; }
  // Leaves the seat empty, but only when `c` holds it.
  void Leave(const Component& c) {
    if (driver_.get() == &c) driver_.reset();
  }

 private:
  Handle<Component> driver_;
};

}  // namespace engine
