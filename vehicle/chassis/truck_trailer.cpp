/*
 * Prepares a trailer once, then pushes on its body and wheels from the state of the vehicle found
 * among its parents. Start splits the wheels into two lists, and FixedUpdate pairs them by index.
 * Without a body FixedUpdate does nothing; without a vehicle it still levels the trailer but
 * leaves the motor torques alone.
 */
#include "vehicle/chassis/truck_trailer.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "vehicle/warn_once.h"

using namespace engine;

namespace {
// Suspension travel, 0 fully compressed .. 1 fully extended (and in the air).
float Travel(WheelCollider& wc, bool& grounded) {
  WheelHit hit;
  grounded = wc.GetGroundHit(hit);
  if (!grounded) return 1;
  // The contact's depth below the wheel's origin, less the radius, is the spring's extension: 0.6
  // m down with radius 0.5 and travel 0.2 gives 0.5.
  const float below = -wc.transform()->InverseTransformPoint(hit.point).y;
  return wc.suspensionDistance > 0 ? (below - wc.radius) / wc.suspensionDistance : 0.0f;
}
}  // namespace

void TROVA_GVM_TruckTrailer::Start() {
  rigid_ = GetComponent<RigidBody>();
  if (Transform* p = transform()->parent()) carController_ = p->gameObject()->GetComponentInParent<TROVA_GVM_CarControllerV3>();
  if (RigidBody* b = rigid_) {
    // Off and on again: no blend from where the template put it.
    b->interpolation = RigidbodyInterpolation::None;
    b->interpolation = RigidbodyInterpolation::Interpolate;
  }
  if (carController_) antiRoll = carController_->antiRollFrontHorizontal;
  leftWheelColliders.clear();
  rightWheelColliders.clear();
  for (const auto& w : wheelColliders) {
    if (!w) continue;
    // x = 0 counts as right. Each list keeps the order of `wheelColliders`, which therefore
    // decides who is paired with whom.
    const float x = transform()->InverseTransformPoint(w->transform()->position()).x;
    (x < 0 ? leftWheelColliders : rightWheelColliders).push_back(w);
  }
  if (leftWheelColliders.size() != rightWheelColliders.size())
    vehicle_log::WarnOnce("Trailer " + gameObject()->name + " has " + std::to_string(leftWheelColliders.size()) +
                          " left and " + std::to_string(rightWheelColliders.size()) +
                          " right wheels: only the pairs get anti-roll bars");
  // Out of the world and back, so its body and joint start from where it stands now.
  gameObject()->SetActive(false);
  gameObject()->SetActive(true);
}

void TROVA_GVM_TruckTrailer::FixedUpdate() {
  RigidBody* body = rigid_;
  if (!body) return;
  if (COM) {
    const Vector3 local = transform()->InverseTransformPoint(COM->position());
    if ((local - body->centerOfMass()).sqrMagnitude() > 1e-8f) body->SetCenterOfMass(local);
  }
  const size_t pairs = std::min(leftWheelColliders.size(), rightWheelColliders.size());
  for (size_t i = 0; i < pairs; ++i) {
    WheelCollider* l = leftWheelColliders[i];
    WheelCollider* r = rightWheelColliders[i];
    if (!l || !r) continue;
    bool gl = false, gr = false;
    const float force = (Travel(*l, gl) - Travel(*r, gr)) * antiRoll;
    // The more compressed side is pushed up and the other down. A left wheel in the air (1)
    // against a right one at 0.4 puts 30,000 N upwards on the right at the default stiffness, and
    // nothing on the left.
    if (gl) body->AddForceAtPosition(l->transform()->up() * -force, l->transform()->position());
    if (gr) body->AddForceAtPosition(r->transform()->up() * force, r->transform()->position());
  }
  const TROVA_GVM_CarControllerV3* car = carController_;
  if (!car) return;
  // Each wheel gets the whole figure, not a share: 3000 at full throttle gives 300 per wheel.
  const float torque = car->_gasInput() * car->engineTorque / 10 * static_cast<float>(car->direction);
  for (const auto& w : wheelColliders)
    if (WheelCollider* wc = w) wc->motorTorque = std::isfinite(torque) ? torque : 0.0f;
}
