#pragma once
// The headless scene harness: an engine with a fixed frame step, a scene built by the test, and
// helpers to script input and step frames.
#include <functional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace lrtest {

class Harness {
 public:
  // One physics step per frame by default, so a frame count is a step count.
  explicit Harness(double frameDelta = 0.02, uint64_t seed = 1);

  engine::Engine engine;

  // Registers `build` as a scene and loads it at once.
  engine::Scene& Load(const std::function<void(engine::Scene&)>& build, std::string name = "Test", int buildIndex = 100);
  void Frames(int n) { engine.Frames(n); }
  void Frame() { engine.Frame(); }
  // Steps frames until `seconds` of game time have gone by.
  void Seconds(double seconds) { engine.RunFor(seconds); }
  engine::ScriptedInput& input() { return *engine::Input::scripted(); }
};

}  // namespace lrtest
