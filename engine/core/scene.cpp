/*
 * Collects a scene's living parentless objects from the engine's object list, and draws global
 * randomness from the active scene's own source.
 */
#include "engine/core/scene.h"

#include "engine/core/engine.h"

namespace engine {

Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  for (const auto& g : Engine::Get().objects())
    if (g->alive() && g->scene() == this && !g->transform()->parent()) out.push_back(g.get());
  return out;
}

RandomSource& Random::Source() { return Engine::Get().activeScene().random; }

}  // namespace engine
