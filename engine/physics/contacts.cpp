// Contact and trigger bookkeeping: which collider pairs touch after a step, compared with the
// step before, delivered as Enter / Stay / Exit.
#include <algorithm>
#include <exception>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/world_impl.h"

namespace engine::physics_detail {

namespace {
enum Kind { kEnter = 0, kStay = 1, kExit = 2 };

// Orders pairs by first ID, then second: (3, 9) comes before (4, 1). GatherContacts sorts the same
// way, and the merge in DeliverContacts relies on it.
bool KeyLess(int a0, int b0, int a1, int b1) { return a0 != a1 ? a0 < a1 : b0 < b1; }

RigidBody* BodyOf(const Collider* c) {
  if (!c) return nullptr;
  return c->attachedRigidbody();
}
}  // namespace

// Turns Bullet's manifolds into a sorted list of touching collider pairs. Points are collected in
// raw, given a fixed side order, sorted and cut into runs, while the last step's pairs move to
// previous for DeliverContacts to compare. A second call before DeliverContacts would make the
// pairs just found count as the old ones.
void WorldImpl::GatherContacts() {
  raw.clear();
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int count = m->getNumContacts();
    if (count == 0) continue;
    const auto* t0 = static_cast<const ObjectTag*>(m->getBody0()->getUserPointer());
    const auto* t1 = static_cast<const ObjectTag*>(m->getBody1()->getUserPointer());
    if (!t0 || !t1) continue;
    const bool trigger = t0->trigger || t1->trigger;
    for (int j = 0; j < count; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      const float d = pt.getDistance();
      // Bullet keeps points in a manifold while shapes are still slightly apart. A trigger needs
      // zero distance or overlap; solid pairs also count across a gap of up to kContactOffset.
      if (trigger ? d > 0.0f : d > kContactOffset) continue;
      Collider* c0 = ColliderOf(m->getBody0(), pt.m_index0);
      Collider* c1 = ColliderOf(m->getBody1(), pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      RawPoint r{};
      r.point = Ev((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      r.normal = Ev(pt.m_normalWorldOnB);  // from body 1 towards body 0
      r.separation = d;
      r.trigger = trigger;
      // Side A is the collider with the lower instance ID, whichever order Bullet used, so a pair
      // keeps its key between steps. The normal ends up pointing from B towards A.
      if (c0->GetInstanceID() < c1->GetInstanceID()) {
        r.idA = c0->GetInstanceID(), r.idB = c1->GetInstanceID(), r.a = c0, r.b = c1;
      } else {
        r.idA = c1->GetInstanceID(), r.idB = c0->GetInstanceID(), r.a = c1, r.b = c0;
        r.normal = -r.normal;
      }
      raw.push_back(r);
    }
  }
  // Group by pair; points of one pair keep Bullet's order (manifold order is deterministic).
  for (size_t i = 0; i < raw.size(); ++i) raw[i].seq = static_cast<int>(i);
  // std::sort isn't stable, so seq settles ties.
  std::sort(raw.begin(), raw.end(), [](const RawPoint& x, const RawPoint& y) {
    if (x.idA != y.idA) return x.idA < y.idA;
    if (x.idB != y.idB) return x.idB < y.idB;
    return x.seq < y.seq;
  });
  previous.swap(pairs);
  pairs.clear();
  // From here the first and count of the pairs in previous no longer match points, so Exit must
  // not read contacts through them.
  points.swap(raw);
  // Sorted keys (3, 8), (3, 8), (5, 9) give two pairs: first 0 with count 2, then first 2 with
  // count 1.
  for (size_t i = 0; i < points.size();) {
    size_t k = i;
    while (k < points.size() && points[k].idA == points[i].idA && points[k].idB == points[i].idB) ++k;
    Pair p;
    p.idA = points[i].idA;
    p.idB = points[i].idB;
    p.a = points[i].a;
    p.b = points[i].b;
    p.trigger = points[i].trigger;
    p.first = static_cast<int>(i);
    p.count = static_cast<int>(k - i);
    pairs.push_back(std::move(p));
    i = k;
  }
}

// Walks both sorted lists side by side. With previous (1, 2), (3, 4) and current (3, 4), (3, 5),
// it sends Exit for (1, 2), Stay for (3, 4) and Enter for (3, 5).
void WorldImpl::DeliverContacts() {
  size_t i = 0, j = 0;
  while (i < pairs.size() || j < previous.size()) {
    if (j >= previous.size() || (i < pairs.size() && KeyLess(pairs[i].idA, pairs[i].idB, previous[j].idA, previous[j].idB))) {
      Deliver(kEnter, pairs[i], true);
      Deliver(kEnter, pairs[i], false);
      ++i;
    } else if (i >= pairs.size() || KeyLess(previous[j].idA, previous[j].idB, pairs[i].idA, pairs[i].idB)) {
      Deliver(kExit, previous[j], true);
      Deliver(kExit, previous[j], false);
      ++j;
    } else {
      Deliver(kStay, pairs[i], true);
      Deliver(kStay, pairs[i], false);
      ++i;
      ++j;
    }
  }
}

void WorldImpl::Deliver(int kind, const Pair& p, bool sideA) {
  Collider* self = sideA ? p.a.get() : p.b.get();
  Collider* other = sideA ? p.b.get() : p.a.get();
  if (!self || !other) return;  // a destroyed partner neither gets nor causes callbacks
  RigidBody* selfBody = BodyOf(self);
  // Gathered as handles before the first callback, since callbacks may add or destroy components.
  // Scripts on the body's object hear its child colliders too.
  targets.clear();
  GameObject* own = self->gameObject();
  for (const auto& c : own->components()) targets.emplace_back(c.get());
  if (selfBody && selfBody->gameObject() != own)
    for (const auto& c : selfBody->gameObject()->components()) targets.emplace_back(c.get());

  if (!p.trigger) {
    Collision& col = scratch;
    col.contacts.clear();
    Vector3 mid;
    if (kind != kExit) {
      const float flip = sideA ? 1.0f : -1.0f;
      for (int k = 0; k < p.count; ++k) {
        const RawPoint& r = points[static_cast<size_t>(p.first + k)];
        ContactPoint cp;
        cp.point = r.point;
        cp.normal = r.normal * flip;
        cp.separation = r.separation;
        cp.thisCollider = self;
        cp.otherCollider = other;
        col.contacts.push_back(std::move(cp));
        mid += r.point;
      }
      mid /= static_cast<float>(p.count);
    } else {
      mid = self->transform()->position();
    }
    RigidBody* otherBody = BodyOf(other);
    // Velocity at the contact is v + ω × r, from the step's start rather than its end. Turning at
    // (0, 2, 0) rad/s with r = (0, 0, 1) adds (2, 0, 0). A side with no body counts as still.
    auto pointVelocity = [&](RigidBody* b) {
      if (!b || !b->bullet()) return Vector3{};
      const Vector3 r = mid - b->worldCenterOfMass();
      return b->stepStartVelocity_ + Vector3::Cross(b->stepStartAngularVelocity_, r);
    };
    col.relativeVelocity = pointVelocity(otherBody) - pointVelocity(selfBody);
    col.collider = other;
    col.rigidbody = otherBody;
    col.gameObject = otherBody ? otherBody->gameObject() : other->gameObject();
    col.transform = otherBody ? otherBody->transform() : other->transform();
  }

  for (auto& h : targets) {
    Component* c = h.get();
    // An earlier callback in this loop may have destroyed or disabled this component.
    if (!c || !c->isActiveAndEnabled()) continue;
    if (!(sideA ? p.b : p.a)) break;  // a callback destroyed the partner
    // Exceptions are logged here so the remaining targets still get their call.
    try {
      if (p.trigger) {
        if (kind == kEnter) c->OnTriggerEnter(*other);
        else if (kind == kStay) c->OnTriggerStay(*other);
        else c->OnTriggerExit(*other);
      } else {
        if (kind == kEnter) c->OnCollisionEnter(scratch);
        else if (kind == kStay) c->OnCollisionStay(scratch);
        else c->OnCollisionExit(scratch);
      }
    } catch (const std::exception& e) {
      Debug::LogError("Exception in " + c->name() + " (contact callback): " + e.what());
    } catch (...) {
      Debug::LogError("Exception in " + c->name() + " (contact callback)");
    }
  }
}

}  // namespace engine::physics_detail
