#pragma once
// What the renderer draws. Every camera, light, renderer and effect joins these lists when it is
// enabled and leaves when disabled, so a frame never walks the whole object list and a pooled
// car that is switched off costs nothing. Lists keep enable order, so frames are repeatable.
#include <algorithm>
#include <vector>

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class TrailRenderer;
class ParticleSystem;
class LensFlare;
class Projector;
class TextMesh;

struct RenderRegistry {
  std::vector<Camera*> cameras;
  std::vector<Light*> lights;
  std::vector<MeshRenderer*> meshRenderers;
  std::vector<TrailRenderer*> trails;
  std::vector<ParticleSystem*> particleSystems;
  std::vector<LensFlare*> flares;
  std::vector<Projector*> projectors;
  std::vector<TextMesh*> texts;

  // The running engine's registry (made on first use).
  static RenderRegistry& Get();

  template <class T>
  static void Add(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
  }
  template <class T>
  static void Remove(std::vector<T*>& list, T* item) {
    std::erase(list, item);
  }
};

}  // namespace engine
