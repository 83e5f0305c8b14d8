// Fifty four-wheel vehicles on a plane: our stepped world (engine frame, world sync, wheel
// colliders, Bullet, write-back, contacts) against a bare Bullet loop that does the same work by
// hand (the same bodies, four ray casts and spring-damper forces per vehicle per step, a simple
// tyre), both in this run. The plane is a box (/0) or a two-triangle mesh like the game's road
// pieces (/1); on the box our exact ray test replaces Bullet's iterative one, on the mesh both
// sides use Bullet's triangle ray test. Counters:
//   us_per_vehicle_step   our cost per vehicle per physics step, µs
//   ratio_vs_bullet       our time over the bare loop's time (goal ≤ 1.5)
//   allocs_per_step       heap allocations during one of our steps once warm (goal 0)
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "bench/physics/bare_vehicles.h"

namespace {

std::atomic<bool> g_counting{false};
std::atomic<long> g_allocs{0};

}  // namespace

// Counting replacements of the global allocation functions (GCC cannot see that they pair up).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocs.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

constexpr int kVehicles = 50;
// The same vehicles as the bare loop's: bare::kMass, its wheels, springs, drive and steer.
using bare::kDt, bare::kMass, bare::kRadius, bare::kTravel, bare::kSpring, bare::kDamper, bare::kTarget, bare::kDrive,
    bare::kSteer;
const Vector3 kWheels[4] = {{-0.9f, -0.3f, 1.3f}, {0.9f, -0.3f, 1.3f}, {-0.9f, -0.3f, -1.3f}, {0.9f, -0.3f, -1.3f}};

Vector3 Spot(int i) { return {static_cast<float>(i % 10) * 40.0f - 180.0f, 0.9f, static_cast<float>(i / 10) * 40.0f - 80.0f}; }

// ---- ours ----

bool g_meshGround = false;

std::shared_ptr<CollisionMesh> Plane() {
  auto m = std::make_shared<CollisionMesh>();
  m->vertices = {{-1000, 0, -1000}, {1000, 0, -1000}, {1000, 0, 1000}, {-1000, 0, 1000}};
  m->triangles = {0, 2, 1, 0, 3, 2};
  return m;
}

void BuildScene(Scene&) {
  GameObject* ground = GameObject::Create("Ground");
  if (g_meshGround) {
    ground->AddComponent<MeshCollider>()->sharedMesh = Plane();
  } else {
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {2000, 1, 2000};
  }
  for (int v = 0; v < kVehicles; ++v) {
    GameObject* root = GameObject::Create("Car");
    root->transform()->SetPosition(Spot(v));
    root->AddComponent<BoxCollider>()->size = {2, 1, 4};
    auto* rb = root->AddComponent<RigidBody>();
    rb->mass = kMass;
    rb->drag = 0.1f;
    for (int w = 0; w < 4; ++w) {
      GameObject* wheel = GameObject::Create("Wheel", root->transform());
      wheel->transform()->SetLocalPosition(kWheels[w]);
      auto* wc = wheel->AddComponent<WheelCollider>();
      wc->radius = kRadius;
      wc->suspensionDistance = kTravel;
      wc->suspensionSpring = {kSpring, kDamper, kTarget};
      if (w < 2) wc->steerAngle = kSteer;
      if (w >= 2) wc->motorTorque = kDrive;
    }
  }
}

// ---- bare Bullet, by hand: bare_vehicles.h ----

std::unique_ptr<bare::Vehicles> Bare() {
  std::vector<btVector3> spots;
  for (int v = 0; v < kVehicles; ++v) spots.emplace_back(Spot(v).x, Spot(v).y, Spot(v).z);
  std::vector<bare::Mesh> meshes;
  if (g_meshGround) meshes.push_back({{-1000, 0, -1000, 1000, 0, -1000, 1000, 0, 1000, -1000, 0, 1000}, {0, 2, 1, 0, 3, 2}});
  return std::make_unique<bare::Vehicles>(spots, std::move(meshes), !g_meshGround);
}

void BM_FiftyVehicles(benchmark::State& state) {
  g_meshGround = state.range(0) == 1;
  Engine engine(Engine::Options{kDt, 1});
  SceneManager::Register(0, "Bench", BuildScene);
  engine.LoadNow(*SceneManager::Find(0));
  auto bareLoop = Bare();
  bare::Vehicles& bare = *bareLoop;
  for (int i = 0; i < 150; ++i) {  // settle and get going
    engine.Frame();
    bare.Step();
  }
  double ours = 0, theirs = 0;
  long allocs = 0, steps = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    g_allocs = 0;
    g_counting = true;
    engine.Frame();
    g_counting = false;
    const auto t1 = Clock::now();
    bare.Step();
    const auto t2 = Clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    theirs += std::chrono::duration<double>(t2 - t1).count();
    allocs += g_allocs;
    ++steps;
  }
  state.counters["us_per_vehicle_step"] = ours / static_cast<double>(steps * kVehicles) * 1e6;
  state.counters["bare_us_per_vehicle_step"] = theirs / static_cast<double>(steps * kVehicles) * 1e6;
  state.counters["ratio_vs_bullet"] = theirs > 0 ? ours / theirs : 0;
  state.counters["allocs_per_step"] = static_cast<double>(allocs) / static_cast<double>(steps);
}
BENCHMARK(BM_FiftyVehicles)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
