#pragma once
// The bare Bullet loop our vehicle physics is measured against (bench_physics, bench_race): the
// same bodies as our test vehicles, four ray casts and spring-damper forces per vehicle per step
// done by hand, and a plain linear tyre, on Bullet alone. Vehicles are 1500 kg boxes on 0.4 m
// wheels driving in circles (10° of steer, 150 N·m on each rear wheel).
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace bare {

inline constexpr float kDt = 0.02f;
inline constexpr float kMass = 1500;
inline constexpr float kRadius = 0.4f, kTravel = 0.3f, kSpring = 35000, kDamper = 4500, kTarget = 0.5f;
inline constexpr float kDrive = 150;  // N·m on each rear wheel
inline constexpr float kSteer = 10;   // degrees on the front wheels
inline const btVector3 kWheels[4] = {{-0.9f, -0.3f, 1.3f}, {0.9f, -0.3f, 1.3f}, {-0.9f, -0.3f, -1.3f}, {0.9f, -0.3f, -1.3f}};

// A static triangle mesh (x, y, z per vertex; three indices per triangle).
struct Mesh {
  std::vector<float> vertices;
  std::vector<int> triangles;
};

class Vehicles {
 public:
  // Vehicles at `spots` on `meshes` and, with `plane`, a 2 km box whose top is at y = 0.
  Vehicles(const std::vector<btVector3>& spots, std::vector<Mesh> meshes, bool plane) : meshes_(std::move(meshes)) {
    world_.setGravity(btVector3(0, -9.81f, 0));
    if (plane) {
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(&groundBox_);
      o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
      world_.addCollisionObject(o.get());
      statics_.push_back(std::move(o));
    }
    for (Mesh& m : meshes_) {
      arrays_.push_back(std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(m.triangles.size() / 3), m.triangles.data(), static_cast<int>(3 * sizeof(int)),
          static_cast<int>(m.vertices.size() / 3), m.vertices.data(), static_cast<int>(3 * sizeof(float))));
      shapes_.push_back(std::make_unique<btBvhTriangleMeshShape>(arrays_.back().get(), true));
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(shapes_.back().get());
      world_.addCollisionObject(o.get());
      statics_.push_back(std::move(o));
    }
    btVector3 inertia;
    carShape_.calculateLocalInertia(kMass, inertia);
    for (const btVector3& p : spots) {
      btRigidBody::btRigidBodyConstructionInfo info(kMass, nullptr, &carShape_, inertia);
      auto body = std::make_unique<btRigidBody>(info);
      body->setWorldTransform(btTransform(btQuaternion::getIdentity(), p));
      body->setActivationState(DISABLE_DEACTIVATION);
      body->setDamping(0.1f, 0.05f);
      world_.addRigidBody(body.get());
      cars_.push_back(std::move(body));
    }
    compression_.assign(cars_.size() * 4, 0.0f);
  }
  ~Vehicles() {
    for (auto& c : cars_) world_.removeRigidBody(c.get());
    for (auto& o : statics_) world_.removeCollisionObject(o.get());
  }

  size_t count() const { return cars_.size(); }

  void Step() {
    const float share = kMass / 4 * 9.81f;
    for (size_t v = 0; v < cars_.size(); ++v) {
      btRigidBody& b = *cars_[v];
      const btTransform& t = b.getWorldTransform();
      const btVector3 up = t.getBasis().getColumn(1);
      for (int w = 0; w < 4; ++w) {
        const btVector3 top = t * kWheels[w];
        const btVector3 end = top - up * (kTravel + kRadius);
        btCollisionWorld::ClosestRayResultCallback ray(top, end);
        world_.rayTest(top, end, ray);
        float& last = compression_[v * 4 + static_cast<size_t>(w)];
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
    world_.stepSimulation(kDt, 0, kDt);
  }

 private:
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_{&config_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
  btBoxShape groundBox_{btVector3(1000, 0.5f, 1000)};
  btBoxShape carShape_{btVector3(1, 0.5f, 2)};
  std::vector<Mesh> meshes_;
  std::vector<std::unique_ptr<btTriangleIndexVertexArray>> arrays_;
  std::vector<std::unique_ptr<btBvhTriangleMeshShape>> shapes_;
  std::vector<std::unique_ptr<btCollisionObject>> statics_;
  std::vector<std::unique_ptr<btRigidBody>> cars_;
  std::vector<float> compression_;  // per wheel, m
};

}  // namespace bare
