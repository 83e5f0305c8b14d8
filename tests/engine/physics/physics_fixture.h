#pragma once
// Small scene pieces for the physics tests: ground, boxes, a callback recorder and a test car.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "tests/support/harness.h"

namespace lrtest {

using namespace engine;

// The harness's default step, s: one physics step per frame.
constexpr float kDt = 0.02f;

// Tests make their own Harness (one engine at a time), several in a row when a table needs fresh
// worlds; every new engine starts from the default physics settings.
class PhysicsTest : public ::testing::Test {};

// A static slab whose top face lies at y = top.
inline GameObject* Ground(float top = 0, Vector3 size = {400, 1, 400}, std::string name = "Ground") {
  GameObject* g = GameObject::Create(std::move(name));
  g->transform()->SetPosition({0, top - size.y * 0.5f, 0});
  g->AddComponent<BoxCollider>()->size = size;
  return g;
}

inline GameObject* StaticBox(std::string name, Vector3 pos, Vector3 size, bool trigger = false) {
  GameObject* g = GameObject::Create(std::move(name));
  g->transform()->SetPosition(pos);
  auto* c = g->AddComponent<BoxCollider>();
  c->size = size;
  c->isTrigger = trigger;
  return g;
}

inline RigidBody* DynamicBox(std::string name, Vector3 pos, Vector3 size = {1, 1, 1}, float mass = 1) {
  GameObject* g = GameObject::Create(std::move(name));
  g->transform()->SetPosition(pos);
  g->AddComponent<BoxCollider>()->size = size;
  auto* rb = g->AddComponent<RigidBody>();
  rb->mass = mass;
  return rb;
}

// Writes down every callback it gets, as "Kind:otherName".
class Recorder final : public Component {
 public:
  std::vector<std::string> events;
  std::vector<Vector3> relativeVelocities;
  std::vector<Vector3> firstNormals;
  std::vector<std::string> thisColliders;

  void OnCollisionEnter(const Collision& c) override { Note("CollisionEnter", c); }
  void OnCollisionStay(const Collision& c) override { Note("CollisionStay", c); }
  void OnCollisionExit(const Collision& c) override { Note("CollisionExit", c); }
  void OnTriggerEnter(Collider& o) override { events.push_back("TriggerEnter:" + o.name()); }
  void OnTriggerStay(Collider& o) override { events.push_back("TriggerStay:" + o.name()); }
  void OnTriggerExit(Collider& o) override { events.push_back("TriggerExit:" + o.name()); }

  int Count(const std::string& e) const {
    int n = 0;
    for (const auto& x : events) n += x == e;
    return n;
  }
  // Events with consecutive repeats folded: "CollisionEnter:G", "CollisionStay:G"...
  std::vector<std::string> Folded() const {
    std::vector<std::string> out;
    for (const auto& e : events)
      if (out.empty() || out.back() != e) out.push_back(e);
    return out;
  }

 private:
  void Note(const char* kind, const Collision& c) {
    events.push_back(std::string(kind) + ":" + (c.gameObject ? c.gameObject->name : std::string("?")));
    relativeVelocities.push_back(c.relativeVelocity);
    firstNormals.push_back(c.contactCount() ? c.GetContact(0).normal : Vector3{});
    thisColliders.push_back(c.contactCount() && c.GetContact(0).thisCollider ? c.GetContact(0).thisCollider->name() : "");
  }
};

// The test car: a 1500 kg box (2 × 1 × 4 m) on four wheels at (±0.9, −0.3, ±1.3), radius 0.4 m,
// 0.3 m of travel, spring 35000 N/m, damper 4500 N·s/m, target 0.5. At rest it stands with its
// centre 0.85 m above the ground.
struct TestCar {
  RigidBody* body = nullptr;
  WheelCollider* fl = nullptr;
  WheelCollider* fr = nullptr;
  WheelCollider* rl = nullptr;
  WheelCollider* rr = nullptr;
  WheelCollider* all[4] = {};

  static constexpr float kRestHeight = 0.85f;
  static constexpr float kWheelbase = 2.6f;

  static TestCar Build(Vector3 pos = {0, kRestHeight + 0.1f, 0}, std::string name = "Car") {
    TestCar car;
    GameObject* root = GameObject::Create(std::move(name));
    root->transform()->SetPosition(pos);
    root->AddComponent<BoxCollider>()->size = {2, 1, 4};
    car.body = root->AddComponent<RigidBody>();
    car.body->mass = 1500;
    car.body->angularDrag = 0.05f;
    const Vector3 at[4] = {{-0.9f, -0.3f, 1.3f}, {0.9f, -0.3f, 1.3f}, {-0.9f, -0.3f, -1.3f}, {0.9f, -0.3f, -1.3f}};
    const char* names[4] = {"FL", "FR", "RL", "RR"};
    for (int i = 0; i < 4; ++i) {
      GameObject* w = GameObject::Create(names[i], root->transform());
      w->transform()->SetLocalPosition(at[i]);
      auto* wc = w->AddComponent<WheelCollider>();
      wc->radius = 0.4f;
      wc->suspensionDistance = 0.3f;
      wc->suspensionSpring = {35000, 4500, 0.5f};
      wc->mass = 20;
      car.all[i] = wc;
    }
    car.fl = car.all[0], car.fr = car.all[1], car.rl = car.all[2], car.rr = car.all[3];
    return car;
  }
  float speed() const { return body->velocity().magnitude(); }
  float forwardSpeed() const { return Vector3::Dot(body->velocity(), body->transform()->forward()); }
};

}  // namespace lrtest
