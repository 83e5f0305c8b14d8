#pragma once
// The CPU half of a frame: which lights shine, what each camera sees (culled by its frustum and
// layer mask), which lights each object gets, and the order things are drawn in, grouped so that
// copies of one mesh with one material go to the GPU as a single instanced draw. It touches no
// GL, so it is measured and tested on its own.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math/matrix.h"
#include "engine/render/frustum.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

struct RenderRegistry;
struct QualityLevel;
class Renderer;

// A light as the shaders take it, gathered once per frame.
struct FrameLight {
  const Light* light = nullptr;
  LightType type = LightType::Point;
  Vector3 position;
  Vector3 direction;  // where it shines (forward)
  Color color;        // colour x intensity
  float range = 10;
  float cosOuter = 0, cosInner = 0;  // spot cone edges
  float luminance = 0;
  int cullingMask = -1;
};

// The lights one object gets: indices into the frame's light list.
struct LightSet {
  static constexpr int kMaxPixel = 8, kMaxVertex = 4;
  std::array<int16_t, kMaxPixel> pixel{};
  std::array<int16_t, kMaxVertex> vertex{};
  uint8_t pixelCount = 0, vertexCount = 0;
  friend bool operator==(const LightSet& a, const LightSet& b) {
    if (a.pixelCount != b.pixelCount || a.vertexCount != b.vertexCount) return false;
    for (int i = 0; i < a.pixelCount; ++i)
      if (a.pixel[static_cast<size_t>(i)] != b.pixel[static_cast<size_t>(i)]) return false;
    for (int i = 0; i < a.vertexCount; ++i)
      if (a.vertex[static_cast<size_t>(i)] != b.vertex[static_cast<size_t>(i)]) return false;
    return true;
  }
};

struct ViewInfo {
  Matrix4x4 view, projection, viewProjection;
  Vector3 position, forward;
  Frustum frustum;
  int cullingMask = -1;
  bool mirrored = false;
  float nearPlane = 0.3f, farPlane = 1000;
};

struct DrawItem {
  const std::shared_ptr<Mesh>* mesh = nullptr;  // the owner's pointer, stable for the frame
  int subMesh = 0;
  Material* material = nullptr;
  Matrix4x4 model;
  Bounds bounds;        // world space
  float distance = 0;   // m from the camera to the bounds' centre
  int layer = 0;
  int lightSet = 0;     // index into RenderQueue::lightSets (0: no extra lights)
  bool flip = false;    // the model matrix mirrors (negative scale): winding flips
  bool receiveShadows = true;
  bool castShadows = true;
};

// A run of draw items drawn with one call: same mesh, sub-mesh, material, winding and lights.
// Opaque batches are drawn in render queue order, near to far within a queue.
struct DrawBatch {
  int first = 0, count = 0;
};

// The share of the view's picture height an object showing `mesh` through `model` covers at
// `distance` m (of its centre from the eye): what levels of detail are chosen by.
float ScreenHeight(const ViewInfo& view, const Mesh& mesh, const Matrix4x4& model, float distance);

class RenderQueue {
 public:
  // -- per frame --
  std::vector<FrameLight> lights;
  int mainLight = -1;  // the directional light that lights and shadows everything (or -1)
  // -- per camera --
  std::vector<LightSet> lightSets;  // [0] is the empty set
  std::vector<DrawItem> opaque, transparent;
  std::vector<DrawBatch> opaqueBatches;
  std::vector<DrawItem> shadowCasters;
  std::vector<DrawBatch> shadowBatches;
  int visibleCount = 0, culledCount = 0;

  // Gathers the enabled, non-black lights; the brightest directional one (shadow casters
  // first) becomes the main light.
  void CollectLights(const RenderRegistry& registry);
  // Culls and sorts everything the view sees. `pixelLights` is the per-object budget.
  void Build(const RenderRegistry& registry, const ViewInfo& view, int pixelLights);
  // Casters of the main light's shadow inside `volume` (the light's box) whose shadow can fall
  // onto a receiver in `seen` (the part of the view that gets shadows) when the light shines
  // along `dir`; each drawn as its mesh's shadow caster.
  void BuildShadowCasters(const RenderRegistry& registry, const Frustum& volume, const Frustum& seen, Vector3 dir);

 private:
  void Add(const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>* materials, int materialCount,
           const Matrix4x4& model, const Bounds& b, int layer, bool receive, bool cast, const ViewInfo& view,
           int pixelLights);
  int SelectLights(const Bounds& b, int layer, int pixelLights, Vector3 eye);
  static void Batch(std::vector<DrawItem>& items, std::vector<DrawBatch>& batches);

  struct Candidate {
    int index;
    float score;
    bool vertexOnly, forcePixel;
  };
  std::vector<Candidate> candidates_;
};

}  // namespace engine
