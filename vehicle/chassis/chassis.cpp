/*
 * Makes a vehicle's body shell lean, in one of two ways chosen by dontUseChassisJoint. With the
 * joint, Start copies the shell's colliders to the vehicle and hangs the shell on a second rigid
 * body joined to it, so physics produces the lean; without it, FixedUpdate tilts the shell from
 * the vehicle's angular velocity. Awake has to find the controller and its body first, since both
 * ways do nothing without them. jointed_ marks a finished joint and keeps FixedUpdate from turning
 * the shell as well.
 */
#include "vehicle/chassis/chassis.h"

#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/mesh_collider.h"
#include "vehicle/warn_once.h"

using namespace engine;

namespace {
// Default settings for a shell with no vehicle: the engine's own.
struct StandInSettings {
  TROVA_GVM_Settings settings;
};
}  // namespace

TROVA_GVM_Settings& TROVA_GVM_Chassis::GVMSettings() {
  if (carController) return carController->GVMSettings();
  // GetOrAdd keeps one set with the engine's services, so shells without a vehicle share it.
  return Engine::Get().services.GetOrAdd<StandInSettings>().settings;
}

void TROVA_GVM_Chassis::Awake() {
  if (!carController) carController = GetComponentInParent<TROVA_GVM_CarControllerV3>();
  if (carController) rigid = carController->GetComponent<RigidBody>();
}

void TROVA_GVM_Chassis::Start() {
  if (!carController || !rigid) return;
  if (!GVMSettings().dontUseChassisJoint) JointedSetUp();
}

namespace {

// A copy of a collider of the shell for the vehicle body: same shape, surface and trigger flag.
void CopyCollider(const Collider& c, GameObject& to) {
  Collider* copy = nullptr;
  if (const auto* b = dynamic_cast<const BoxCollider*>(&c)) {
    auto* n = to.AddComponent<BoxCollider>();
    n->center = b->center;
    n->size = b->size;
    copy = n;
  } else if (const auto* s = dynamic_cast<const SphereCollider*>(&c)) {
    auto* n = to.AddComponent<SphereCollider>();
    n->center = s->center;
    n->radius = s->radius;
    copy = n;
  } else if (const auto* p = dynamic_cast<const CapsuleCollider*>(&c)) {
    auto* n = to.AddComponent<CapsuleCollider>();
    n->center = p->center;
    n->radius = p->radius;
    n->height = p->height;
    n->direction = p->direction;
    copy = n;
  } else if (const auto* m = dynamic_cast<const MeshCollider*>(&c)) {
    auto* n = to.AddComponent<MeshCollider>();
    n->sharedMesh = m->sharedMesh;
    n->convex = m->convex;
    copy = n;
  }
  if (!copy) return;
  copy->isTrigger = c.isTrigger;
  copy->sharedMaterial = c.sharedMaterial;
}

}  // namespace

void TROVA_GVM_Chassis::JointedSetUp() {
  TROVA_GVM_Settings& s = GVMSettings();
  // Tested before anything is moved, so without a template the shell keeps its own colliders.
  // FixedUpdate does not tilt it either, as the joint mode is still selected.
  if (!s.chassisJoint) {
    vehicle_log::WarnOnce("Vehicle settings have no chassisJoint template: the body shells do not lean");
    return;
  }
  Transform* vehicle = carController->transform();
  // The shell's colliders stay with the vehicle body, as copies under "Colliders".
  GameObject* holder = GameObject::Create("Colliders", vehicle);
  // Collected in full first, because the loop below changes the hierarchy that this search walks.
  std::vector<Transform*> withColliders;
  for (Transform* t : GetComponentsInChildren<Transform>())
    if (t->gameObject()->GetComponent<Collider>()) withColliders.push_back(t);
  for (Transform* t : withColliders) {
    for (Transform* child : t->children()) child->SetParent(transform(), true);
    GameObject* copy = GameObject::Create(t->gameObject()->name, holder->transform());
    copy->SetLayer(t->gameObject()->layer());
    copy->tag = t->gameObject()->tag;
    copy->transform()->SetPositionAndRotation(t->position(), t->rotation());
    // The source's world scale becomes a local scale here, which matches as long as the vehicle
    // itself has scale 1.
    copy->transform()->SetLocalScale(t->lossyScale());
    for (const Collider* c : t->gameObject()->GetComponents<Collider>()) CopyCollider(*c, *copy);
  }
  // Must follow the copying, which reads these colliders. Left in place, they would overlap their
  // own copies on the vehicle.
  for (Collider* c : GetComponentsInChildren<Collider>(true)) DestroyImmediate(c);

  GameObject* body = Instantiate(*s.chassisJoint, Vector3::zero(), Quaternion::identity());
  body->transform()->SetParent(vehicle, false);
  body->transform()->SetLocalPosition(Vector3::zero());
  body->transform()->SetLocalRotation(Quaternion::identity());
  auto* joint = body->GetComponentInChildren<ConfigurableJoint>();
  auto* jointBody = body->GetComponentInChildren<RigidBody>();
  // The template needs both parts; otherwise the new object is removed and jointed_ stays false,
  // with the shell still under its old parent and its colliders already on the vehicle.
  if (!joint || !jointBody) {
    vehicle_log::WarnOnce("The chassisJoint template '" + s.chassisJoint->name + "' needs a rigid body with a joint");
    Destroy(body);
    return;
  }
  joint->connectedBody = rigid;
  joint->autoConfigureConnectedAnchor = false;
  transform()->SetParent(jointBody->transform(), true);
  // The vehicle's centre of mass as it sets it (its marker, once its first step has run).
  const Vector3 com = carController->COM ? vehicle->InverseTransformPoint(carController->COM->position()) : rigid->centerOfMass();
  // The centre of mass goes 1 above the vehicle's: (0, -0.3, 0.1) becomes (0, 0.7, 0.1). A point
  // in vehicle space fits because the template was placed at the vehicle's origin without
  // rotation.
  jointBody->SetCenterOfMass(com + Vector3::up());
  jointed_ = true;
}

void TROVA_GVM_Chassis::OnEnable() {
  // Back on after a pause (a pooled or menu vehicle): without its smoothing for one step, so the
  // shell does not blend in from where it was.
  if (Transform* p = transform()->parent(); p && p->gameObject()->GetComponent<ConfigurableJoint>())
    StartCoroutine(ReEnableInterpolation());
}

Routine TROVA_GVM_Chassis::ReEnableInterpolation() {
  Transform* p = transform()->parent();
  RigidBody* body = p ? p->gameObject()->GetComponent<RigidBody>() : nullptr;
  if (!body) co_return;
  // The body may be destroyed during the wait, so the handle is tested afterwards and the raw
  // pointer is not used again.
  Handle<RigidBody> held(body);
  body->interpolation = RigidbodyInterpolation::None;
  co_await WaitForFixedUpdate();
  if (held) held->interpolation = RigidbodyInterpolation::Interpolate;
}

// Copied each frame, so a change on the controller takes effect while driving and a value set here
// is overwritten.
void TROVA_GVM_Chassis::Update() {
  if (!carController) return;
  chassisVerticalLean = carController->chassisVerticalLean;
  chassisHorizontalLean = carController->chassisHorizontalLean;
}

void TROVA_GVM_Chassis::FixedUpdate() {
  if (!carController || !rigid || !GVMSettings().dontUseChassisJoint || jointed_) return;
  // The share of the remaining difference covered per step: at a step of 0.02 s it is 0.1, so a
  // lean of 0 with a target of 4 moves to 0.4.
  const float f = Time::fixedDeltaTime() * 5;
  const Vector3 w = rigid->angularVelocity();
  const Vector3 local = carController->transform()->InverseTransformDirection(w);
  verticalLean = Mathf::Clamp(Mathf::Lerp(verticalLean, w.x * chassisVerticalLean, f), -5.0f, 5.0f);
  horizontalLean = Mathf::Clamp(Mathf::Lerp(horizontalLean, local.y * chassisHorizontalLean, f), -5.0f, 5.0f);
  // Keeps NaN and infinity out of the transform. Both leans must pass, so when either is about
  // zero the shell keeps its last rotation.
  auto usable = [](float v) { return std::isfinite(v) && !Mathf::Approximately(v, 0); };
  if (!usable(verticalLean) || !usable(horizontalLean)) return;
  transform()->SetLocalRotation(Quaternion::Euler(verticalLean, transform()->localRotation().y, horizontalLean));
}
