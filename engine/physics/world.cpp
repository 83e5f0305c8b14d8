/*
 * Keeps a Bullet world matched to the scene's bodies, colliders, wheels and joints, steps it, and
 * writes the results back to the transforms. A step syncs edits into Bullet, runs the wheels,
 * simulates, clamps spin, writes poses and then handles contacts. A solid collider under a body
 * becomes a child of that body's compound shape; triggers and colliders with no body get collision
 * objects of their own. Registering or removing objects mostly just marks the structure dirty, and
 * the next sync sorts out who belongs where. Between steps, transforms may show a blended pose,
 * which is undone before a frame that will step.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/physics/world_impl.h"

namespace engine {

namespace physics_detail {

GlobalSettings& Settings() { return Engine::Get().services.GetOrAdd<GlobalSettings>(); }

namespace {

// With 0.2 and 0.6, Average gives 0.4, Multiply 0.12, Minimum 0.2 and Maximum 0.6. Average leaves
// the switch and falls to the last line, as would a value outside the enum.
float Combine(float a, float b, PhysicMaterialCombine mode) {
  switch (mode) {
    case PhysicMaterialCombine::Minimum: return std::min(a, b);
    case PhysicMaterialCombine::Multiply: return a * b;
    case PhysicMaterialCombine::Maximum: return std::max(a, b);
    case PhysicMaterialCombine::Average: break;
  }
  return 0.5f * (a + b);
}

// Stands in for a collider without a material; built on first use and shared from then on.
const PhysicMaterial& DefaultMaterial() {
  static const PhysicMaterial m("Default");
  return m;
}

// Which collider a Bullet contact side stands for: the shape's own collider for compound children
// and plain shapes, the object's collider for triangle pieces of meshes and terrain.
const Collider* WrapperCollider(const btCollisionObjectWrapper* w) {
  if (const void* c = w->getCollisionShape()->getUserPointer()) return static_cast<const Collider*>(c);
  return WorldImpl::ColliderOf(w->getCollisionObject(), w->m_index);
}

// Bullet asks for each new or refreshed contact point: combine the two colliders' surfaces.
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int, const btCollisionObjectWrapper* w1,
                      int, int) {
  const Collider* c0 = WrapperCollider(w0);
  const Collider* c1 = WrapperCollider(w1);
  const PhysicMaterial& m0 = c0 && c0->sharedMaterial ? *c0->sharedMaterial : DefaultMaterial();
  const PhysicMaterial& m1 = c1 && c1->sharedMaterial ? *c1->sharedMaterial : DefaultMaterial();
  // When the two materials ask for different modes, the one with the greater enum value wins, so
  // the order of the enumerators is a priority order and the result does not depend on which side
  // Bullet passes first.
  const auto fm = std::max(m0.frictionCombine, m1.frictionCombine);
  const auto bm = std::max(m0.bounceCombine, m1.bounceCombine);
  cp.m_combinedFriction = Combine(m0.dynamicFriction, m1.dynamicFriction, fm);
  cp.m_combinedRestitution = Combine(m0.bounciness, m1.bounciness, bm);
  return true;
}

// Counts the ancestors: 0 for a root, 1 for its direct child.
int Depth(const Transform* t) {
  int d = 0;
  for (const Transform* p = t->parent(); p; p = p->parent()) ++d;
  return d;
}

// Drops each occurrence of x and does nothing if there is none. The rest keep their order, which
// the depth-sorted list of bodies relies on.
template <class T>
void Erase(std::vector<T*>& v, const T* x) {
  v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

// The comparison is exact on purpose: it detects that someone wrote a transform, not that two
// poses are close.
bool SamePose(Vector3 p, Quaternion q, Vector3 p2, Quaternion q2) { return p == p2 && q == q2; }

// Changes whenever a transform from `t` up to (not including) `body` changes its local values;
// meaningful while the hierarchy stays as it is.
uint64_t LocalChain(const Transform* t, const Transform* body) {
  // A collider on the body's own object gives 0, since the walk stops before it starts.
  // Reparenting can leave the sum unchanged, so callers compare the hierarchy version as well.
  uint64_t sum = 0;
  for (; t && t != body; t = t->parent()) sum += t->localVersion();
  return sum;
}

}  // namespace

// Bullet asks this when the bounds of two objects start to overlap and then keeps the pair. A
// later change of layer, matrix or kinematic state therefore takes effect through Readd, which
// makes the pairs form anew.
bool WorldImpl::Filter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  const auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
  const auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
  const auto* ta = static_cast<const ObjectTag*>(oa->getUserPointer());
  const auto* tb = static_cast<const ObjectTag*>(ob->getUserPointer());
  if (!ta || !tb) return false;
  return ShouldCollide(*ta, *tb);
}

// Decides from the two tags alone whether a pair may meet. A tag without a body is static scenery;
// a tag with both a body and a collider is a standalone collider that rides on that body.
bool WorldImpl::ShouldCollide(const ObjectTag& a, const ObjectTag& b) {
  if (a.body && a.body == b.body) return false;  // a body's own triggers never see it
  if (!a.body && !b.body) return false;          // static meets static
  const bool solidA = a.body && !a.kinematic && !a.collider;  // a dynamic body's compound
  const bool solidB = b.body && !b.kinematic && !b.collider;
  if (!a.trigger && !b.trigger && !solidA && !solidB) return false;  // nothing would respond
  // Tests b's bit in a's row: layers 3 and 8 look at bit 8 of ignore[3]. Just one row is read, so
  // the matrix has to be symmetric. The mask keeps the index and the shift below 32.
  if (Settings().ignore[a.layer & 31] & (1u << (b.layer & 31))) return false;
  // This layer blocks solid contact between two things that both have bodies. Its objects still
  // touch static scenery and still set off triggers.
  if (!a.trigger && !b.trigger && (a.layer == kIgnoreCollisionLayer || b.layer == kIgnoreCollisionLayer) && a.body &&
      b.body)
    return false;
  return true;
}

WorldImpl::WorldImpl(Scene& s)
    : scene(s), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
  world.getPairCache()->setOverlapFilterCallback(&filter);
  // Bullet now refreshes the bounds of active objects only, so code that moves a resting or static
  // object must call updateSingleAabb itself.
  world.setForceUpdateAllAabbs(false);
  // This is a global of Bullet, shared by all worlds in the process. Bullet calls it for contacts
  // in which at least one object has CF_CUSTOM_MATERIAL_CALLBACK set.
  gContactAddedCallback = &CombineMaterials;
  gravity = Settings().gravity;
  world.setGravity(Bt(gravity));
  settingsVersion = Settings().version;
  Engine& e = Engine::Get();
  inputHook = e.inputHandled.Add([this] { OnInputPhase(); });
  stepHook = e.physicsStepped.Add([this] { OnStepDone(); });
}

WorldImpl::~WorldImpl() {
  // The hooks capture this, so they must come off before the world goes; if the engine is already
  // gone, there is nothing to remove them from.
  if (Engine::Exists()) {
    Engine& e = Engine::Get();
    e.inputHandled.Remove(inputHook);
    e.physicsStepped.Remove(stepHook);
  }
  // Components normally leave before their scene goes; let go of any that did not.
  for (ConfigurableJoint* j : std::vector<ConfigurableJoint*>(joints)) Remove(*j);
  // These loops walk copies because Remove erases from the list itself. Bodies go last, once
  // joints, wheels and colliders have let go of them.
  for (WheelCollider* w : std::vector<WheelCollider*>(wheels)) Remove(*w);
  for (Collider* c : std::vector<Collider*>(colliders)) Remove(*c);
  for (RigidBody* b : std::vector<RigidBody*>(bodies)) Remove(*b);
}

// ---- registration ----

void WorldImpl::Add(RigidBody& b) {
  btRigidBody& rb = b.EnsureBody();
  b.world_ = self;
  b.depth_ = Depth(b.transform());
  // Bodies stay sorted by depth, parents before children. Writing a parent's transform moves its
  // children too, so a child's own pose has to be written after it. With depths 0, 1, 1, 2, a new
  // body of depth 1 goes in just before the 2.
  auto at = std::upper_bound(bodies.begin(), bodies.end(), b.depth_,
                             [](int d, const RigidBody* o) { return d < o->depth_; });
  bodies.insert(at, &b);
  // Wherever the object was moved while it was away, it starts there.
  const Vector3 p = b.transform()->position();
  const Quaternion q = b.transform()->rotation();
  b.SetBodyPose(p, q, true);
  b.writtenPos_ = b.prevPos_ = b.currPos_ = p;
  b.writtenRot_ = b.prevRot_ = b.currRot_ = q;
  b.showingBlend_ = false;
  // Forgetting what was applied makes the SyncBody call below push all settings to Bullet again.
  b.applied_ = RigidBody::Applied{};
  // The tag has to be filled in before addRigidBody, because the broadphase filter reads it as
  // soon as pairs form.
  b.tag_.layer = b.gameObject()->layer();
  b.tag_.kinematic = b.isKinematic;
  world.addRigidBody(&rb);
  b.inWorld_ = true;
  b.compoundDirty_ = true;
  SyncBody(b, Engine::Get().time.fixedDeltaTime);
  // The body has no colliders yet; the next EnsureStructure hands them over and rebuilds the
  // compound.
  structureDirty = true;
}

void WorldImpl::Remove(RigidBody& b) {
  // Joints go first, while the Bullet body they refer to is still in the world.
  DropJointsOf(b);
  if (b.inWorld_) world.removeRigidBody(b.body_.get());
  b.inWorld_ = false;
  // The compound points at the colliders' shapes: empty it while they are alive.
  if (b.compound_)
    while (b.compound_->getNumChildShapes() > 0) b.compound_->removeChildShapeByIndex(b.compound_->getNumChildShapes() - 1);
  // The colliders stay registered without an owner. The next structure pass gives them to an outer
  // body or makes them standalone.
  for (Collider* c : b.colliders_) {
    c->owner_ = nullptr;
    c->childIndex_ = -1;
  }
  b.colliders_.clear();
  for (WheelCollider* w : b.wheels_) w->body_ = nullptr;
  b.wheels_.clear();
  for (Collider* c : colliders)
    if (c->rider_ == &b) c->rider_ = nullptr;
  Erase(bodies, &b);
  b.world_ = nullptr;
  structureDirty = true;
}

// Only registers the collider; its Bullet shape and object are made by the next EnsureStructure.
void WorldImpl::Add(Collider& c) {
  c.world_ = self;
  colliders.push_back(&c);
  structureDirty = true;
}

void WorldImpl::Remove(Collider& c) {
  // A collider is either a compound child or a standalone object, and each form has its own way
  // out. Detaching rebuilds the owner's compound at once, so an automatic mass distribution
  // changes with it.
  if (c.owner_) DetachChild(c);
  if (c.object_) DropStandalone(c);
  c.rider_ = nullptr;
  Erase(colliders, &c);
  c.world_ = nullptr;
  structureDirty = true;
}

void WorldImpl::Add(WheelCollider& w) {
  w.world_ = self;
  wheels.push_back(&w);
  structureDirty = true;
}

void WorldImpl::Remove(WheelCollider& w) {
  // The wheel leaves its body's list right here, so no structure pass is needed afterwards.
  if (w.body_) Erase(w.body_->wheels_, &w);
  w.body_ = nullptr;
  w.grounded_ = false;
  w.hit_ = WheelHit{};
  Erase(wheels, &w);
  w.world_ = nullptr;
}

// ---- structure: which collider goes where ----

namespace {
}  // namespace

// Starts at the object itself and climbs. A body that is not in this world is passed over, so its
// colliders fall to the next body further up.
RigidBody* WorldImpl::NearestBody(const Transform* t) const {
  for (; t; t = t->parent())
    if (RigidBody* rb = t->gameObject()->GetComponent<RigidBody>(); rb && rb->world_ == self && rb->inWorld_) return rb;
  return nullptr;
}

// Gives each collider its place: child of a body's compound, standalone object (a trigger, or
// static scenery), or left out. Colliders already in the right place are not touched, so a
// repeated pass costs little.
void WorldImpl::EnsureStructure() {
  if (!structureDirty) return;
  structureDirty = false;
  for (Collider* c : colliders) {
    RigidBody* body = NearestBody(c->transform());
    // A shape that cannot move, such as a concave mesh, may still be a child if the body is
    // kinematic.
    const bool child = body && !c->isTrigger && (c->CanMove() || body->isKinematic);
    if (body && !c->isTrigger && !child) {
      Debug::LogError("A concave MeshCollider or a TerrainCollider cannot move with the dynamic body '" +
                      body->name() + "'; '" + c->name() + "' is left out (set convex, or make the body kinematic)");
      if (c->owner_) DetachChild(*c);
      if (c->object_) DropStandalone(*c);
      c->rider_ = nullptr;
      continue;
    }
    if (child) {
      if (c->owner_ == body) continue;
      if (c->object_) DropStandalone(*c);
      if (c->owner_) DetachChild(*c);
      c->owner_ = body;
      c->rider_ = nullptr;
      body->colliders_.push_back(c);
      body->compoundDirty_ = true;
    } else {
      if (c->owner_) DetachChild(*c);
      // The rider and the trigger flag are fixed into the tag and collision flags when the object
      // is made, so a change of either means making it again.
      const bool changed = c->rider_ != body || (c->object_ && c->tag_.trigger != c->isTrigger);
      c->rider_ = body;
      if (!c->object_) {
        MakeStandalone(*c);
      } else if (changed) {
        DropStandalone(*c);
        MakeStandalone(*c);
      }
    }
  }
  // The lists of wheels are filled from scratch, so a wheel that changed bodies cannot appear
  // twice.
  for (RigidBody* b : bodies) b->wheels_.clear();
  for (WheelCollider* w : wheels) {
    w->body_ = NearestBody(w->transform());
    if (w->body_) w->body_->wheels_.push_back(w);
  }
  // Compounds are rebuilt after all colliders are placed, so a body that gained five children here
  // is rebuilt once for them.
  for (RigidBody* b : bodies)
    if (b->compoundDirty_) RebuildCompound(*b);
}

void WorldImpl::DetachChild(Collider& c) {
  RigidBody* b = c.owner_;
  c.owner_ = nullptr;
  c.childIndex_ = -1;
  if (!b) return;
  // The collider must be off the list before the rebuild, which adds a child shape for each entry.
  Erase(b->colliders_, &c);
  // The collider may be about to go: drop its shape from the compound at once.
  RebuildCompound(*b);
}

namespace {
// Where a collider's shape frame sits, world.
void ColliderFrame(const Collider& c, Vector3& pos, Quaternion& rot, Vector3 localCenter) {
  // Scale is left out of the pose because a Bullet transform is rigid; it goes into the shape
  // through BuildShape. The centre does pass through TransformPoint, so it moves with the scale.
  const Transform* t = c.transform();
  pos = t->TransformPoint(localCenter);
  rot = t->rotation();
}
}  // namespace

// Empties the compound and fills it again from colliders_: shapes and body-relative poses first,
// then the centre of mass, then the children placed around it. Called for any change to a child's
// shape, pose or membership.
void WorldImpl::RebuildCompound(RigidBody& b) {
  b.compoundDirty_ = false;
  if (!b.compound_) return;
  Vector3 objPos;
  Quaternion objRot;
  // Bullet's body origin is the centre of mass, which may move below. The object's pose is read
  // with the old centre and set again with the new one, so the object itself stays where it is.
  b.ObjectPoseFromBullet(objPos, objRot);
  btCompoundShape& comp = *b.compound_;
  while (comp.getNumChildShapes() > 0) comp.removeChildShapeByIndex(comp.getNumChildShapes() - 1);
  const Transform* bt = b.transform();
  const Vector3 bodyPos = bt->position();
  const Quaternion invBodyRot = Quaternion::Inverse(bt->rotation());
  for (Collider* c : b.colliders_) {
    const Vector3 scale = c->transform()->lossyScale();
    const Collider::ShapeKey key = c->Key();
    // A shape is kept as long as its key and scale match those it was built with. Replacing it
    // frees the old one, which is why the compound was emptied first.
    if (!c->shape_ || !(key == c->builtKey_) || !(scale == c->builtScale_)) {
      c->shape_ = c->BuildShape(scale);
      c->shape_->setUserPointer(c);
      c->builtKey_ = key;
      c->builtScale_ = scale;
    }
    // A child is not a trigger, so recording false lets SyncAll notice when isTrigger is switched
    // on.
    c->builtTrigger_ = false;
    // Contacts of a compound are identified by the body's tag, so the child's own tag is cleared.
    c->tag_ = ObjectTag{};
    Vector3 p;
    Quaternion q;
    ColliderFrame(*c, p, q, c->LocalCenter());
    const Vector3 rp = invBodyRot * (p - bodyPos);
    const Quaternion rq = Quaternion::Normalize(invBodyRot * q);
    // The collider keeps its previous synced pose and is still added to the compound below.
    if (!rp.IsFinite() || !rq.IsFinite()) {
      Debug::LogError("Collider '" + c->name() + "' has a non-finite pose; physics keeps its last one");
      continue;
    }
    c->syncedPos_ = rp;
    c->syncedRot_ = rq;
    // These let SyncAll see cheaply that the child has not moved relative to its body.
    c->syncedChain_ = LocalChain(c->transform(), bt);
    c->syncedHierarchy_ = Engine::Get().hierarchyVersion();
    c->syncedCenter_ = c->LocalCenter();
  }
  Vector3 com, inertia;
  ComputeMass(b, com, inertia);
  b.centerOfMass_ = com;
  b.inertia_ = inertia;
  // The child index must equal the position in colliders_, because ColliderOf turns one into the
  // other. Positions are relative to the centre of mass: a child at y = 1 with the centre at y =
  // 0.5 is added at y = 0.5.
  for (size_t i = 0; i < b.colliders_.size(); ++i) {
    Collider* c = b.colliders_[i];
    comp.addChildShape(BtPose(c->syncedPos_ - com, c->syncedRot_), c->shape_.get());
    c->childIndex_ = static_cast<int>(i);
  }
  b.ApplyMassProperties();
  b.SetBodyPose(objPos, objRot, false);
  // A sleeping body would otherwise keep the bounds of its old shape.
  if (b.inWorld_) world.updateSingleAabb(b.body_.get());
}

// Spreads the mass over the colliders by volume, as if all had the same density. A centre of mass
// or inertia that is not automatic is returned as it stands.
void WorldImpl::ComputeMass(RigidBody& b, Vector3& com, Vector3& inertia) const {
  const float mass = b.applied_.mass > 0 ? b.applied_.mass : (std::isfinite(b.mass) && b.mass > 0 ? b.mass : 1.0f);
  float total = 0;
  Vector3 centroid;
  for (Collider* c : b.colliders_) {
    // The floor keeps a collider without volume from causing a division by zero. With volumes 1
    // and 3 at x = 0 and x = 4, the centre of mass lies at x = (0 + 12) / 4 = 3.
    const float v = std::max(c->Volume(c->builtScale_), 1e-9f);
    total += v;
    centroid += c->syncedPos_ * v;
  }
  com = b.autoCenterOfMass_ ? (total > 0 ? centroid / total : Vector3{}) : b.centerOfMass_;
  if (!b.autoInertia_) {
    inertia = b.inertia_;
    return;
  }
  if (b.colliders_.empty()) {
    inertia = Vector3::one() * (0.1f * mass);  // a solid ball of radius 0.5 m
    return;
  }
  btMatrix3x3 sum(0, 0, 0, 0, 0, 0, 0, 0, 0);
  // Each collider's inertia is turned into the body's axes and then moved to the common centre of
  // mass. A mass of 8 kg over volumes 1 and 3 splits into 2 kg and 6 kg.
  for (Collider* c : b.colliders_) {
    const float m = mass * std::max(c->Volume(c->builtScale_), 1e-9f) / total;
    const Vector3 u = c->UnitInertia(c->builtScale_) * m;
    const btMatrix3x3 r(Bt(c->syncedRot_));
    btMatrix3x3 local(u.x, 0, 0, 0, u.y, 0, 0, 0, u.z);
    btMatrix3x3 turned = r * local * r.transpose();
    const btVector3 d = Bt(c->syncedPos_ - com);
    const float d2 = d.length2();
    // Parallel axes: m (|d|² E − d dᵀ).
    btMatrix3x3 shift(d2 - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(), -d.y() * d.x(), d2 - d.y() * d.y(),
                      -d.y() * d.z(), -d.z() * d.x(), -d.z() * d.y(), d2 - d.z() * d.z());
    // For those 2 kg and 6 kg, at 3 m and 1 m from the centre along x, the shift adds 2·9 + 6·1 =
    // 24 kg·m² about y and z and nothing about x.
    for (int i = 0; i < 3; ++i) sum[i] += turned[i] + shift[i] * m;
  }
  // Principal axes are taken as the body's own: the products of inertia are dropped.
  inertia = {std::max(sum[0][0], 1e-6f), std::max(sum[1][1], 1e-6f), std::max(sum[2][2], 1e-6f)};
}

// Makes the collider's own Bullet object. Shape, tag, flags and pose must all be set before
// addCollisionObject, which puts the object in the broadphase and can already lead to the filter.
void WorldImpl::MakeStandalone(Collider& c) {
  const Vector3 scale = c.transform()->lossyScale();
  const Collider::ShapeKey key = c.Key();
  if (!c.shape_ || !(key == c.builtKey_) || !(scale == c.builtScale_)) {
    c.shape_ = c.BuildShape(scale);
    c.shape_->setUserPointer(&c);
    c.builtKey_ = key;
    c.builtScale_ = scale;
  }
  c.object_ = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *c.object_;
  o.setCollisionShape(c.shape_.get());
  c.tag_ = ObjectTag{c.rider_, &c, c.gameObject()->layer(), c.isTrigger, c.rider_ && c.rider_->applied_.isKinematic};
  o.setUserPointer(&c.tag_);
  // A rider counts as static for Bullet too: the solver does not move it, SyncCollider carries it
  // along with its transform.
  int flags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o.setCollisionFlags(flags);
  // Riders move every step and must keep meeting static colliders; statics rest.
  o.forceActivationState(c.rider_ ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  Vector3 p;
  Quaternion q;
  ColliderFrame(c, p, q, c.LocalCenter());
  o.setWorldTransform(BtPose(p, q));
  c.syncedPos_ = p;
  c.syncedRot_ = q;
  c.syncedVersion_ = c.transform()->version();
  c.syncedCenter_ = c.LocalCenter();
  c.builtTrigger_ = c.isTrigger;
  world.addCollisionObject(&o);
}

// The shape is kept, so MakeStandalone or a compound can use it again if its key and scale still
// match.
void WorldImpl::DropStandalone(Collider& c) {
  if (!c.object_) return;
  world.removeCollisionObject(c.object_.get());
  c.object_.reset();
}

// Takes the body out and puts it back so that the filter judges its pairs again. Its riders
// follow, because their tags hold a copy of the body's kinematic state.
void WorldImpl::Readd(RigidBody& b) {
  if (!b.inWorld_) return;
  world.removeRigidBody(b.body_.get());
  b.tag_.layer = b.gameObject()->layer();
  b.tag_.kinematic = b.applied_.isKinematic;
  world.addRigidBody(b.body_.get());
  for (Collider* c : colliders)
    if (c->rider_ == &b && c->object_) {
      c->tag_.kinematic = b.applied_.isKinematic;
      Readd(*c);
    }
}

void WorldImpl::Readd(Collider& c) {
  if (!c.object_) return;
  world.removeCollisionObject(c.object_.get());
  c.tag_.layer = c.gameObject()->layer();
  world.addCollisionObject(c.object_.get());
}

// ---- keeping Bullet in step with the scene ----

void WorldImpl::SyncAll(float dt) {
  // The order matters here: settings, bodies, structure, child poses, standalone colliders, then
  // joints, so that each stage reads what the one before has settled.
  GlobalSettings& gs = Settings();
  if (gs.version != settingsVersion) {
    settingsVersion = gs.version;
    if (!(gs.gravity == gravity)) {
      gravity = gs.gravity;
      world.setGravity(Bt(gravity));
      // Storing the opposite of useGravity makes SyncBody see a difference and set the new
      // gravity.
      for (RigidBody* b : bodies) b->applied_.useGravity = !b->useGravity;  // re-applied below
    }
    // The matrix may have changed: let every pair be judged again.
    for (RigidBody* b : bodies) Readd(*b);
    for (Collider* c : colliders) Readd(*c);
  }
  // Turning a trigger solid, or the reverse, moves a collider between compound and standalone
  // object, which takes a structure pass.
  for (Collider* c : colliders)
    if (c->isTrigger != c->builtTrigger_ && (c->owner_ || c->object_)) structureDirty = true;
  // Bodies first: a refused teleport must be undone before anything reads the transforms.
  for (RigidBody* b : bodies)
    if (b->inWorld_) SyncBody(*b, dt);
  EnsureStructure();
  for (RigidBody* b : bodies) {
    if (!b->inWorld_) continue;
    // Child colliders edited or moved relative to the body rebuild its compound.
    if (!b->compoundDirty_) {
      const Transform* bt = b->transform();
      const uint64_t hierarchy = Engine::Get().hierarchyVersion();
      for (Collider* c : b->colliders_) {
        const Vector3 scale = c->transform()->lossyScale();
        if (!(scale == c->builtScale_) || !(c->Key() == c->builtKey_)) {
          b->compoundDirty_ = true;
          break;
        }
        // Nothing between the collider and its body moved: its body-relative pose stands.
        const uint64_t chain = LocalChain(c->transform(), bt);
        const Vector3 center = c->LocalCenter();
        // The test also keeps rounding out: while just the body moves, the world-space maths below
        // could give a slightly different relative pose and cause a needless rebuild.
        if (c->syncedChain_ == chain && c->syncedHierarchy_ == hierarchy && c->syncedCenter_ == center) continue;
        Vector3 p;
        Quaternion q;
        ColliderFrame(*c, p, q, center);
        const Quaternion invBodyRot = Quaternion::Inverse(bt->rotation());
        const Vector3 rp = invBodyRot * (p - bt->position());
        const Quaternion rq = Quaternion::Normalize(invBodyRot * q);
        if (!(rp == c->syncedPos_) || !(rq == c->syncedRot_)) {
          b->compoundDirty_ = true;
          break;
        }
        // Something in the chain was written but the relative pose came out the same, so the new
        // versions are stored and the next sync can skip this child.
        c->syncedChain_ = chain;
        c->syncedHierarchy_ = hierarchy;
        c->syncedCenter_ = center;
      }
    }
    if (b->compoundDirty_) RebuildCompound(*b);
  }
  for (Collider* c : colliders)
    if (c->object_) SyncCollider(*c);
  // Joints come last, when body poses, compounds and centres of mass are up to date.
  SyncJoints();
}

void WorldImpl::SyncCollider(Collider& c) {
  btCollisionObject& o = *c.object_;
  const Transform* t = c.transform();
  const int layer = c.gameObject()->layer();
  const Collider::ShapeKey key = c.Key();
  const Vector3 center = c.LocalCenter();
  // Not moved (the version counts scale changes too) and not edited: nothing to tell Bullet.
  if (t->version() == c.syncedVersion_ && center == c.syncedCenter_ && key == c.builtKey_ && layer == c.tag_.layer) return;
  const Vector3 scale = t->lossyScale();
  if (!(key == c.builtKey_) || !(scale == c.builtScale_)) {
    // A new shape needs new collision algorithms: take the object out while swapping.
    world.removeCollisionObject(&o);
    c.shape_ = c.BuildShape(scale);
    c.shape_->setUserPointer(&c);
    c.builtKey_ = key;
    c.builtScale_ = scale;
    o.setCollisionShape(c.shape_.get());
    c.tag_.layer = layer;
    world.addCollisionObject(&o);
  } else if (layer != c.tag_.layer) {
    // Only the layer changed, so the shape stays and the pairs alone are judged again.
    Readd(c);
  }
  Vector3 p;
  Quaternion q;
  ColliderFrame(c, p, q, center);
  if (!SamePose(p, q, c.syncedPos_, c.syncedRot_)) {
    // Returning before the version is stored means that the pose is tried again on the next sync.
    if (!p.IsFinite() || !q.IsFinite()) {
      Debug::LogError("Collider '" + c.name() + "' has a non-finite pose; physics keeps its last one");
      return;
    }
    c.syncedPos_ = p;
    c.syncedRot_ = q;
    o.setWorldTransform(BtPose(p, q));
    world.updateSingleAabb(&o);
  }
  c.syncedVersion_ = t->version();
  c.syncedCenter_ = center;
}

// Compares the body's public fields with applied_, the values Bullet last received, and passes on
// the differences. After that it handles poses and the accelerations gathered since the last sync.
void WorldImpl::SyncBody(RigidBody& b, float dt) {
  btRigidBody& rb = *b.body_;
  RigidBody::Applied& a = b.applied_;
  // Refuse values Bullet cannot take; keep the last good ones.
  auto check = [&](float& field, float last, float fallback, bool ok, const char* what) {
    if (ok) return;
    Debug::LogError("RigidBody '" + b.name() + "': refused " + what + " " + std::to_string(field));
    field = last >= 0 ? last : fallback;
  };
  // A refused value goes back to the last applied one: with 5 kg applied, a mass of NaN becomes 5
  // again. On a first sync nothing has been applied, so it becomes the fallback of 1.
  check(b.mass, a.mass, 1.0f, std::isfinite(b.mass) && b.mass > 0, "mass");
  check(b.drag, a.drag, 0.0f, std::isfinite(b.drag) && b.drag >= 0, "drag");
  check(b.angularDrag, a.angularDrag, 0.05f, std::isfinite(b.angularDrag) && b.angularDrag >= 0, "angular drag");
  check(b.sleepThreshold, a.sleepThreshold, 0.005f, std::isfinite(b.sleepThreshold) && b.sleepThreshold >= 0,
        "sleep threshold");
  if (!std::isfinite(b.maxAngularVelocity) || b.maxAngularVelocity < 0) {
    Debug::LogError("RigidBody '" + b.name() + "': refused a maximum angular velocity that is not a finite number >= 0");
    b.maxAngularVelocity = 7.0f;
  }

  // A negative applied mass marks a body that has not been synced since it was added; it counts as
  // changed in all respects.
  const bool kinematicChanged = b.isKinematic != a.isKinematic || a.mass < 0;
  const bool massChanged = b.mass != a.mass;
  const bool constraintsChanged = b.constraints != a.constraints || a.mass < 0;
  if (kinematicChanged) {
    a.isKinematic = b.isKinematic;
    int flags = rb.getCollisionFlags();
    if (b.isKinematic) {
      rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
      // A kinematic body is moved by its targets, so speed left from its dynamic life is cleared.
      rb.setLinearVelocity(btVector3(0, 0, 0));
      rb.setAngularVelocity(btVector3(0, 0, 0));
      rb.forceActivationState(DISABLE_DEACTIVATION);
    } else {
      rb.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
      // Bullet's plain setActivationState does not leave DISABLE_DEACTIVATION, so the state has to
      // be forced for the body to be able to sleep again.
      rb.forceActivationState(ACTIVE_TAG);
      rb.activate(true);
    }
  }
  if (massChanged || kinematicChanged || constraintsChanged) {
    a.mass = b.mass;
    a.constraints = b.constraints;
    // The centre of mass is dropped here: it depends on volumes and poses, which a new mass does
    // not alter. The inertia scales with the mass and is kept.
    if (b.autoInertia_) {
      Vector3 com, inertia;
      ComputeMass(b, com, inertia);
      b.inertia_ = inertia;
    }
    b.ApplyMassProperties();
    b.ApplyConstraints();
  }
  if (kinematicChanged || b.useGravity != a.useGravity) {
    a.useGravity = b.useGravity;
    if (b.useGravity && !b.isKinematic) {
      rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      rb.setGravity(Bt(gravity));
    } else {
      // Without this flag Bullet would give the body the world's gravity again whenever it is
      // added or the world's gravity is set.
      rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
      rb.setGravity(btVector3(0, 0, 0));
    }
  }
  // Damping is applied for a given step length, so a new dt calls for it even if both drags stayed
  // the same.
  if (b.drag != a.drag || b.angularDrag != a.angularDrag || dt != a.dt) {
    a.drag = b.drag;
    a.angularDrag = b.angularDrag;
    a.dt = dt;
    b.ApplyDamping(dt);
  }
  if (b.sleepThreshold != a.sleepThreshold) {
    a.sleepThreshold = b.sleepThreshold;
    // The threshold is an energy per kilogram, ½·v², while Bullet wants speeds: 0.005 gives √0.01
    // = 0.1, used for both linear and angular speed.
    const float v = std::sqrt(2.0f * b.sleepThreshold);
    rb.setSleepingThresholds(v, v);
  }
  const int layer = b.gameObject()->layer();
  // The filter looks at the layer and the kinematic state, so existing pairs have to be judged
  // again.
  if (kinematicChanged || layer != a.layer) {
    a.layer = layer;
    Readd(b);
  }

  // Poses: a move target, or a transform that code moved since we last wrote it.
  Transform* t = b.transform();
  const Vector3 p = t->position();
  const Quaternion q = t->rotation();
  // A dynamic body jumps to its target at once, and prev and curr are set equal so that
  // interpolation does not sweep across the gap.
  if (b.hasMoveTarget_ && !b.isKinematic) {
    b.hasMoveTarget_ = false;
    b.SetBodyPose(b.movePos_, b.moveRot_, true);
    t->SetPositionAndRotation(b.movePos_, b.moveRot_);
    b.writtenPos_ = b.prevPos_ = b.currPos_ = t->position();
    b.writtenRot_ = b.prevRot_ = b.currRot_ = t->rotation();
  } else if (b.hasMoveTarget_) {
    // Kinematic: Bullet derives the push velocity from where the body was to where it goes.
    rb.setWorldTransform(BtPose(b.movePos_ + b.moveRot_ * b.centerOfMass_, b.moveRot_));
    world.updateSingleAabb(&rb);
  } else if (!SamePose(p, q, b.writtenPos_, b.writtenRot_)) {
    // A refused pose is undone in the transform too; otherwise children would inherit it.
    if (!p.IsFinite() || !q.IsFinite()) {
      Debug::LogError("RigidBody '" + b.name() + "': refused a non-finite position or rotation");
      t->SetPositionAndRotation(b.writtenPos_, b.writtenRot_);
    } else {
      b.SetBodyPose(p, q, true);
      b.prevPos_ = b.currPos_ = p;
      b.prevRot_ = b.currRot_ = q;
    }
    // What the transform returns is stored, not what was passed in, so that rounding in its
    // conversion to local values is not taken for a teleport next time.
    b.writtenPos_ = t->position();
    b.writtenRot_ = t->rotation();
    b.showingBlend_ = false;
  }

  // An acceleration of 10 m/s² over a step of 0.02 s adds 0.2 m/s, less any part the constraints
  // mask out. For a kinematic body the sums are simply cleared below.
  if (!b.isKinematic && (!(b.pendingAccel_ == Vector3{}) || !(b.pendingAngularAccel_ == Vector3{}))) {
    const Vector3 v = Ev(rb.getLinearVelocity()) + b.MaskLinear(b.pendingAccel_ * dt);
    const Vector3 w = Ev(rb.getAngularVelocity()) + b.MaskAngular(b.pendingAngularAccel_ * dt);
    rb.setLinearVelocity(Bt(v));
    rb.setAngularVelocity(Bt(w));
  }
  b.pendingAccel_ = {};
  b.pendingAngularAccel_ = {};
}

// ---- one step ----

void WorldImpl::Step(float dt) {
  // Written as a negation so that NaN is turned away along with zero and negative steps.
  if (!(dt > 0) || !std::isfinite(dt)) return;
  SyncAll(dt);
  for (RigidBody* b : bodies) {
    if (!b->inWorld_) continue;
    const btRigidBody& rb = *b->body_;
    // Taken after the sync and before wheels and solver, so these are the velocities the step
    // starts from.
    b->stepStartVelocity_ = Ev(rb.getLinearVelocity());
    b->stepStartAngularVelocity_ = Ev(rb.getAngularVelocity());
    b->prevPos_ = b->currPos_;
    b->prevRot_ = b->currRot_;
  }
  for (RigidBody* b : bodies)
    if (!b->wheels_.empty() && b->inWorld_) StepWheels(*b, dt);
  // With 0 as the maximum number of substeps, Bullet advances by exactly dt in one go and keeps no
  // time accumulator of its own.
  world.stepSimulation(dt, 0, dt);
  // Spin is limited before poses are written, and contacts are handled after both, when the
  // transforms already show this step's result.
  ClampAngular();
  WritePoses();
  GatherContacts();
  DeliverContacts();
}

void WorldImpl::ClampAngular() {
  for (RigidBody* b : bodies) {
    if (!b->inWorld_ || b->applied_.isKinematic) continue;
    btRigidBody& rb = *b->body_;
    if (!rb.isActive()) continue;
    Vector3 w = Ev(rb.getAngularVelocity());
    if (Has(b->constraints, RigidbodyConstraints::FreezeRotation)) w = b->MaskAngular(w);
    const float m = w.magnitude();
    // Scales the whole vector, so the axis of rotation is kept: 14 rad/s with a limit of 7 is
    // halved in each component.
    if (m > b->maxAngularVelocity) w = w * (b->maxAngularVelocity / m);
    rb.setAngularVelocity(Bt(w));
  }
}

void WorldImpl::WritePoses() {
  for (RigidBody* b : bodies) {
    if (!b->inWorld_) continue;
    btRigidBody& rb = *b->body_;
    Transform* t = b->transform();
    if (b->applied_.isKinematic) {
      // Without a target, a kinematic body's transform is the source of its pose and must not be
      // overwritten.
      if (!b->hasMoveTarget_) continue;
      b->hasMoveTarget_ = false;
      t->SetPositionAndRotation(b->movePos_, b->moveRot_);
      b->currPos_ = b->movePos_;
      b->currRot_ = b->moveRot_;
    } else {
      // A body that fell asleep while showing a blend is still written once, so that it comes to
      // rest at its true pose.
      if (!rb.isActive() && !b->showingBlend_) continue;  // asleep: nothing moved
      Vector3 p;
      Quaternion q;
      b->ObjectPoseFromBullet(p, q);
      // The last written pose is set in Bullet and the transform is left alone, so the bad values
      // do not reach the scene.
      if (!p.IsFinite() || !q.IsFinite()) {
        Debug::LogError("RigidBody '" + b->name() + "' left the finite world; it is put back where it was, at rest");
        b->SetBodyPose(b->writtenPos_, b->writtenRot_, true);
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        continue;
      }
      t->SetPositionAndRotation(p, q);
      b->currPos_ = p;
      b->currRot_ = q;
    }
    b->writtenPos_ = t->position();
    b->writtenRot_ = t->rotation();
    b->showingBlend_ = false;
  }
}

// ---- interpolation between steps ----

void WorldImpl::ShowBlend(RigidBody& b, float alpha) {
  // Changes the transform alone; the Bullet body keeps its true pose. Kinematic bodies are not
  // blended.
  if (b.interpolation == RigidbodyInterpolation::None || !b.inWorld_ || b.applied_.isKinematic) return;
  Transform* t = b.transform();
  if (!SamePose(t->position(), t->rotation(), b.writtenPos_, b.writtenRot_)) return;  // code moved it: a teleport
  alpha = std::clamp(alpha, 0.0f, 1.0f);
  Vector3 p;
  Quaternion q;
  if (b.interpolation == RigidbodyInterpolation::Interpolate) {
    p = Vector3::LerpUnclamped(b.prevPos_, b.currPos_, alpha);
    q = Quaternion::Slerp(b.prevRot_, b.currRot_, alpha);
  } else {
    const float ahead = alpha * Engine::Get().time.fixedDeltaTime;
    const btRigidBody& rb = *b.body_;
    // Extrapolation carries on from the last step at the current velocity: 10 m/s, alpha 0.5 and a
    // step of 0.02 s put the body 0.1 m ahead.
    p = b.currPos_ + Ev(rb.getLinearVelocity()) * ahead;
    const Vector3 w = Ev(rb.getAngularVelocity());
    const float angle = w.magnitude() * ahead;
    q = angle > 1e-7f ? Quaternion::AngleAxis(angle * Mathf::Rad2Deg, w) * b.currRot_ : b.currRot_;
  }
  t->SetPositionAndRotation(p, q);
  // Recording the blended pose as written keeps SyncBody from taking it for a teleport.
  b.writtenPos_ = t->position();
  b.writtenRot_ = t->rotation();
  b.showingBlend_ = true;
}

// Puts the pose of the last step back in place of a blend. If code has moved the transform since,
// that move stays and SyncBody treats it as a teleport.
void WorldImpl::RestoreTruth(RigidBody& b) {
  if (!b.showingBlend_) return;
  b.showingBlend_ = false;
  Transform* t = b.transform();
  if (!SamePose(t->position(), t->rotation(), b.writtenPos_, b.writtenRot_)) return;
  t->SetPositionAndRotation(b.currPos_, b.currRot_);
  b.writtenPos_ = t->position();
  b.writtenRot_ = t->rotation();
}

void WorldImpl::OnInputPhase() {
  const TimeState& ts = Engine::Get().time;
  const double dt = ts.fixedDeltaTime;
  if (!(dt > 0)) return;
  // The accumulator does not hold this frame's time yet, so it is added here. With a step of 0.02
  // s and 0.005 s stored, a frame of 0.016 s will step, while one of 0.010 s shows alpha 0.75. The
  // small constant absorbs rounding.
  const bool willStep = ts.accumulator + ts.deltaTime + 1e-9 >= dt;
  for (RigidBody* b : bodies) {
    if (willStep) {
      RestoreTruth(*b);
    } else {
      ShowBlend(*b, static_cast<float>((ts.accumulator + ts.deltaTime) / dt));
    }
  }
}

void WorldImpl::OnStepDone() {
  const TimeState& ts = Engine::Get().time;
  const double dt = ts.fixedDeltaTime;
  // Blending waits for the last step of the frame, so that a following step starts from true
  // poses. What is left in the accumulator gives the alpha.
  if (!(dt > 0) || ts.accumulator + 1e-9 >= dt) return;  // another step follows in this frame
  for (RigidBody* b : bodies) ShowBlend(*b, static_cast<float>(ts.accumulator / dt));
}

// A standalone object names its collider in its tag. For a compound the child index picks it from
// colliders_; without a usable index the answer is clear only if the body has a single collider,
// otherwise it is null.
Collider* WorldImpl::ColliderOf(const btCollisionObject* o, int childIndex) {
  const auto* tag = static_cast<const ObjectTag*>(o->getUserPointer());
  if (!tag) return nullptr;
  if (tag->collider) return tag->collider;
  if (!tag->body) return nullptr;
  const std::vector<Collider*>& v = tag->body->colliders_;
  if (childIndex >= 0 && static_cast<size_t>(childIndex) < v.size()) return v[static_cast<size_t>(childIndex)];
  return v.size() == 1 ? v[0] : nullptr;
}

}  // namespace physics_detail

// ---- the scene system ----

PhysicsWorld::PhysicsWorld(Scene& scene) : impl_(std::make_unique<physics_detail::WorldImpl>(scene)) { impl_->self = this; }
// Defined here because destroying the unique_ptr needs the complete WorldImpl type.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::PhysicsStep(float dt) { impl_->Step(dt); }

// Runs the same sync as a step but without simulating, so accelerations waiting on a body are
// turned into velocity here as well, using the fixed step length.
void PhysicsWorld::SyncTransforms() { impl_->SyncAll(Engine::Get().time.fixedDeltaTime); }

int PhysicsWorld::bodyCount() const { return static_cast<int>(impl_->bodies.size()); }
int PhysicsWorld::colliderCount() const { return static_cast<int>(impl_->colliders.size()); }

}  // namespace engine
