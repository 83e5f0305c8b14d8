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
constexpr float kDt = 0.02f;
constexpr float kMass = 1500;
constexpr float kRadius = 0.4f, kTravel = 0.3f, kSpring = 35000, kDamper = 4500, kTarget = 0.5f;
constexpr float kDrive = 150;   // N·m on each rear wheel
constexpr float kSteer = 10;    // degrees on the front wheels: the cars drive in circles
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

// ---- bare Bullet, by hand ----

struct Bare {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape groundBox{btVector3(1000, 0.5f, 1000)};
  float planeVertices[12] = {-1000, 0, -1000, 1000, 0, -1000, 1000, 0, 1000, -1000, 0, 1000};
  int planeTriangles[6] = {0, 2, 1, 0, 3, 2};
  btTriangleIndexVertexArray planeArray{2, planeTriangles, 3 * sizeof(int), 4, planeVertices, 3 * sizeof(float)};
  btBvhTriangleMeshShape groundMesh{&planeArray, true};
  btBoxShape carShape{btVector3(1, 0.5f, 2)};
  btCollisionObject ground;
  std::vector<std::unique_ptr<btRigidBody>> cars;
  std::vector<float> compression;  // per wheel, m

  Bare() {
    world.setGravity(btVector3(0, -9.81f, 0));
    if (g_meshGround) {
      ground.setCollisionShape(&groundMesh);
    } else {
      ground.setCollisionShape(&groundBox);
      ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    }
    world.addCollisionObject(&ground);
    btVector3 inertia;
    carShape.calculateLocalInertia(kMass, inertia);
    for (int v = 0; v < kVehicles; ++v) {
      btRigidBody::btRigidBodyConstructionInfo info(kMass, nullptr, &carShape, inertia);
      auto body = std::make_unique<btRigidBody>(info);
      const Vector3 p = Spot(v);
      body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
      body->setActivationState(DISABLE_DEACTIVATION);
      body->setDamping(0.1f, 0.05f);
      world.addRigidBody(body.get());
      cars.push_back(std::move(body));
    }
    compression.assign(cars.size() * 4, 0.0f);
  }

  void Step() {
    const float share = kMass / 4 * 9.81f;
    for (size_t v = 0; v < cars.size(); ++v) {
      btRigidBody& b = *cars[v];
      const btTransform& t = b.getWorldTransform();
      const btVector3 up = t.getBasis().getColumn(1);
      for (int w = 0; w < 4; ++w) {
        const btVector3 top = t * btVector3(kWheels[w].x, kWheels[w].y, kWheels[w].z);
        const btVector3 end = top - up * (kTravel + kRadius);
        btCollisionWorld::ClosestRayResultCallback ray(top, end);
        world.rayTest(top, end, ray);
        float& last = compression[v * 4 + static_cast<size_t>(w)];
        if (!ray.hasHit()) {
          last = 0;
          continue;
        }
        const float x = kTravel - std::min(std::max(ray.m_closestHitFraction * (kTravel + kRadius) - kRadius, 0.0f), kTravel);
        const float load = std::max(0.0f, share + kSpring * (x - kTarget * kTravel) + kDamper * (x - last) / kDt);
        last = x;
        const btVector3 rel = ray.m_hitPointWorld - b.getCenterOfMassPosition();
        const float steer = w < 2 ? kSteer * SIMD_PI / 180 : 0;
        const btVector3 fwd = t.getBasis() * btVector3(std::sin(steer), 0, std::cos(steer));
        const btVector3 side = ray.m_hitNormalWorld.cross(fwd).normalized();
        const btVector3 vp = b.getVelocityInLocalPoint(rel);
        // A plain linear tyre: drive on the rear, sideways grip capped by the load.
        const float drive = w >= 2 ? kDrive / kRadius : 0;
        const float grip = std::max(-load, std::min(load, -vp.dot(side) * 4000.0f));
        b.applyForce(ray.m_hitNormalWorld * load + fwd * drive + side * grip, rel);
      }
    }
    world.stepSimulation(kDt, 0, kDt);
  }
};

void BM_FiftyVehicles(benchmark::State& state) {
  g_meshGround = state.range(0) == 1;
  Engine engine(Engine::Options{kDt, 1});
  SceneManager::Register(0, "Bench", BuildScene);
  engine.LoadNow(*SceneManager::Find(0));
  Bare bare;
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
