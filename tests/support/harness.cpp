/*
 * Sets up the test engine and loads a test's scene by its build index.
 */
#include "tests/support/harness.h"

namespace lrtest {

Harness::Harness(double frameDelta, uint64_t seed) : engine(engine::Engine::Options{frameDelta, seed}) {}

engine::Scene& Harness::Load(const std::function<void(engine::Scene&)>& build, std::string name, int buildIndex) {
  engine::SceneManager::Register(buildIndex, name, build);
  // Find's result is dereferenced, so the registration has to come first.
  engine.LoadNow(*engine::SceneManager::Find(buildIndex));
  return engine.activeScene();
}

}  // namespace lrtest
