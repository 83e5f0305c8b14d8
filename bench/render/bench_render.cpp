// A highway frame at 1280 x 720 through the real renderer on whatever GLES 3 the machine has
// (llvmpipe without a GPU): 60 cars of six boxes each in six paints, 30 road pieces with lane
// marks and barriers, a sun with its shadow map, a chase camera. Cars move every frame, as in a
// run.
//
//   cpu_ms_per_frame  time inside the renderer's frame call: culling, light choice, sorting and
//                     GL command submission (on llvmpipe this includes vertex shading, which it
//                     does on the calling thread); not the GPU's work
//   draw_calls        GL draw calls per frame, shadow pass included
//   fps_offscreen     whole frames per second, waiting for the GPU to finish each one
//   cull_sort_ms      the CPU draw lists alone (no GL): what the game thread pays on any GPU
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/platform/offscreen.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/quality.h"
#include "engine/render/registry.h"
#include "engine/render/render_queue.h"

namespace {

using namespace engine;

std::shared_ptr<Material> Paint(Color c, float smooth = 0.4f) {
  auto m = std::make_shared<Material>();
  m->color = c;
  m->smoothness = smooth;
  return m;
}

// One mesh of several boxes, each in the sub-mesh given: a car shape (paint, glass, lamps) or a
// road piece (asphalt, marks, barriers), as the art library builds them.
struct Box {
  Vector3 centre, size;
  int subMesh;
};
std::shared_ptr<Mesh> Boxes(const char* name, const std::vector<Box>& boxes, int subMeshes) {
  auto m = std::make_shared<Mesh>();
  m->name = name;
  m->subMeshes.assign(static_cast<size_t>(subMeshes), {});
  const Mesh& cube = *Primitives::Cube();
  for (const Box& b : boxes) {
    const int base = m->vertexCount();
    for (int i = 0; i < cube.vertexCount(); ++i) {
      m->vertices.push_back(b.centre + Vector3::Scale(cube.vertices[static_cast<size_t>(i)], b.size));
      m->normals.push_back(cube.normals[static_cast<size_t>(i)]);
      m->uv.push_back(cube.uv[static_cast<size_t>(i)]);
    }
    for (int idx : cube.triangles()) m->subMeshes[static_cast<size_t>(b.subMesh)].push_back(base + idx);
  }
  m->RecalculateBounds();
  return m;
}

GameObject* Show(const char* name, Transform* parent, std::shared_ptr<Mesh> mesh, std::vector<std::shared_ptr<Material>> mats,
                 Vector3 pos, Vector3 scale = Vector3::one()) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetLocalPosition(pos);
  go->transform()->SetLocalScale(scale);
  go->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
  go->AddComponent<MeshRenderer>()->sharedMaterials = std::move(mats);
  return go;
}

struct Highway {
  std::vector<Transform*> cars;
  Camera* camera = nullptr;

  void Build() {
    RenderSettings& env = RenderSettings::Get();
    env.fog = true;
    env.fogDensity = 0.004f;
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles(Vector3{45, 30, 0});
    Light* l = sun->AddComponent<Light>();
    l->type = LightType::Directional;
    l->shadows = LightShadows::Soft;

    // Road pieces: asphalt with three lane marks and a barrier each side, on grass.
    std::vector<Box> road = {{{0, -0.1f, 10}, {27, 0.2f, 20}, 0}, {{0, -0.2f, 10}, {120, 0.2f, 20}, 3}};
    for (float x : {-4.5f, 0.0f, 4.5f}) road.push_back({{x, 0.01f, 10}, {0.15f, 0.02f, 6}, 1});
    for (float x : {-13.5f, 13.5f}) road.push_back({{x, 0.5f, 10}, {0.3f, 0.8f, 20}, 2});
    const auto roadMesh = Boxes("Road", road, 4);
    const std::vector<std::shared_ptr<Material>> roadMats = {Paint(Color{0.22f, 0.22f, 0.24f}, 0.1f),
                                                             Paint(Color{0.95f, 0.95f, 0.9f}, 0.1f),
                                                             Paint(Color{0.7f, 0.72f, 0.75f}, 0.5f),
                                                             Paint(Color{0.3f, 0.55f, 0.25f}, 0.0f)};
    for (int i = 0; i < 30; ++i)
      Show("Road", nullptr, roadMesh, roadMats, Vector3{0, 0, static_cast<float>(i) * 20.0f});

    // Cars: three shapes (saloon, van, hatch) of body, glass and lamps, in six paints, on four
    // wheels that share one mesh.
    const std::shared_ptr<Mesh> shapes[] = {
        Boxes("Saloon", {{{0, 0.7f, 0}, {1.8f, 0.7f, 4.4f}, 0}, {{0, 1.3f, -0.2f}, {1.6f, 0.55f, 2.2f}, 1}, {{0, 0.75f, 2.2f}, {1.5f, 0.15f, 0.05f}, 2}}, 3),
        Boxes("Van", {{{0, 1.1f, 0}, {1.9f, 1.6f, 4.8f}, 0}, {{0, 1.5f, 1.9f}, {1.7f, 0.6f, 1.0f}, 1}, {{0, 0.8f, 2.4f}, {1.6f, 0.15f, 0.05f}, 2}}, 3),
        Boxes("Hatch", {{{0, 0.7f, 0}, {1.7f, 0.7f, 3.6f}, 0}, {{0, 1.3f, -0.4f}, {1.5f, 0.6f, 1.8f}, 1}, {{0, 0.75f, 1.8f}, {1.4f, 0.15f, 0.05f}, 2}}, 3),
    };
    const auto wheel = Boxes("Wheel", {{{0, 0, 0}, {0.3f, 0.7f, 0.7f}, 0}, {{0, 0, 0}, {0.32f, 0.35f, 0.35f}, 1}}, 2);
    const std::vector<std::shared_ptr<Material>> wheelMats = {Paint(Color{0.05f, 0.05f, 0.05f}, 0.1f), Paint(Color{0.8f, 0.8f, 0.8f}, 0.7f)};
    const Color paints[] = {{0.8f, 0.1f, 0.1f}, {0.1f, 0.3f, 0.8f}, {0.9f, 0.9f, 0.9f},
                            {0.1f, 0.1f, 0.12f}, {0.95f, 0.75f, 0.1f}, {0.2f, 0.6f, 0.3f}};
    const auto glass = Paint(Color{0.1f, 0.15f, 0.2f}, 0.9f), lamps = Paint(Color{1, 0.95f, 0.8f}, 0.2f);
    lamps->emission = true;
    lamps->emissionColor = Color{0.8f, 0.75f, 0.6f};
    std::vector<std::shared_ptr<Material>> bodies;
    for (Color c : paints) bodies.push_back(Paint(c, 0.6f));
    for (int i = 0; i < 60; ++i) {
      const float lane = static_cast<float>(i % 6) * 4.5f - 11.25f;
      GameObject* car = Show("Car", nullptr, shapes[i % 3], {bodies[static_cast<size_t>(i / 3) % bodies.size()], glass, lamps},
                             Vector3{lane, 0, 15.0f + static_cast<float>(i / 6) * 55.0f + static_cast<float>(i % 3) * 12.0f});
      for (float x : {-0.85f, 0.85f})
        for (float z : {-1.35f, 1.35f}) Show("Wheel", car->transform(), wheel, wheelMats, Vector3{x, 0.35f, z});
      cars.push_back(car->transform());
    }
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform()->SetPosition(Vector3{0, 6, -8});
    cam->transform()->SetEulerAngles(Vector3{14, 0, 0});
    camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 55;
    camera->farClipPlane = 700;
  }

  // Traffic rolls on; the camera stays, as the chase camera does relative to the road ahead.
  void Move(float dt) {
    for (size_t i = 0; i < cars.size(); ++i) {
      Vector3 p = cars[i]->position();
      p.z += (i % 2 ? 20.0f : 25.0f) * dt;
      if (p.z > 600) p.z -= 590;
      cars[i]->SetPosition(p);
    }
  }
  // Every renderer with its own material copies, as if each car had been recoloured: nothing
  // can share a draw.
  void Unshare() {
    for (MeshRenderer* r : RenderRegistry::Get().meshRenderers) r->materials();
  }
};

void BM_HighwayFrame(benchmark::State& state) {
  Engine e(Engine::Options{1.0 / 60.0, 1});
  std::string error;
  auto view = OffscreenView::Create(1280, 720, error);
  if (!view) {
    state.SkipWithError(error.c_str());
    return;
  }
  QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
  Highway road;
  road.Build();
  if (state.range(1)) road.Unshare();
  e.Frame();
  view->Draw();  // uploads and shader compiles happen once, before measuring
  double cpu = 0;
  long draws = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    road.Move(1.0f / 60.0f);
    view->Draw();  // waits for the GPU
    cpu += view->renderer().stats().cpuMilliseconds;
    draws += view->renderer().stats().drawCalls;
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const double n = static_cast<double>(state.iterations());
  state.counters["cpu_ms_per_frame"] = cpu / n;
  state.counters["draw_calls"] = static_cast<double>(draws) / n;
  state.counters["fps_offscreen"] = n / wall;
  state.counters["renderers"] = static_cast<double>(RenderRegistry::Get().meshRenderers.size());
  state.SetLabel(QualitySettings::current().name + (state.range(1) ? ", no shared materials, " : ", ") +
                 gles::ForwardRenderer::Describe());
}

void BM_HighwayCullAndSort(benchmark::State& state) {
  Engine e(Engine::Options{1.0 / 60.0, 1});
  Highway road;
  road.Build();
  e.Frame();
  RenderQueue queue;
  ViewInfo view;
  const Camera& cam = *road.camera;
  view.view = cam.worldToCameraMatrix();
  view.projection = cam.projectionMatrix(1280.0f / 720.0f);
  view.viewProjection = view.projection * view.view;
  view.position = cam.transform()->position();
  view.frustum = Frustum::FromMatrix(view.viewProjection);
  double ms = 0;
  for (auto _ : state) {
    road.Move(1.0f / 60.0f);
    const auto t0 = std::chrono::steady_clock::now();
    queue.CollectLights(RenderRegistry::Get());
    queue.Build(RenderRegistry::Get(), view, 4);
    ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    benchmark::DoNotOptimize(queue.opaqueBatches.data());
  }
  state.counters["cull_sort_ms"] = ms / static_cast<double>(state.iterations());
  state.counters["visible"] = queue.visibleCount;
  state.counters["batches"] = static_cast<double>(queue.opaqueBatches.size());
}

}  // namespace

// {quality level, unshared materials}. Level 3 is what a window starts with; 0 and 5 bracket
// it; the last case shows what batching saves.
BENCHMARK(BM_HighwayFrame)->Args({3, 0})->Args({0, 0})->Args({5, 0})->Args({3, 1})->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_HighwayCullAndSort)->Unit(benchmark::kMicrosecond);
