#include "engine/physics/wheel_collider.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/tyre_solve.h"
#include "engine/physics/world_impl.h"

namespace engine {

using namespace physics_detail;

// ---- friction curve ----

float WheelFrictionCurve::Evaluate(float slip) const {
  const float s = std::fabs(slip);
  const float xe = std::max(extremumSlip, 1e-6f);
  float v;
  if (s <= xe) {
    const float t = s / xe;
    v = extremumValue * t * (2.0f - t);
  } else if (s < asymptoteSlip) {
    const float u = (s - xe) / (asymptoteSlip - xe);
    v = extremumValue + (asymptoteValue - extremumValue) * u * u * (3.0f - 2.0f * u);
  } else {
    v = asymptoteValue;
  }
  return v * stiffness;
}

float WheelFrictionCurve::Slope(float slip) const {
  const float s = std::fabs(slip);
  const float xe = std::max(extremumSlip, 1e-6f);
  if (s <= xe) return extremumValue * (2.0f - 2.0f * s / xe) / xe * stiffness;
  if (s < asymptoteSlip) {
    const float span = asymptoteSlip - xe;
    const float u = (s - xe) / span;
    return (asymptoteValue - extremumValue) * 6.0f * u * (1.0f - u) / span * stiffness;
  }
  return 0;
}

// ---- component ----

WheelCollider::~WheelCollider() {
  if (world_) world_->impl().Remove(*this);
}

void WheelCollider::OnEnable() {
  if (Scene* s = gameObject()->scene()) s->System<PhysicsWorld>().impl().Add(*this);
}

void WheelCollider::OnDisable() {
  if (world_) world_->impl().Remove(*this);
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  hit = grounded_ ? hit_ : WheelHit{};
  return grounded_;
}

void WheelCollider::GetWorldPose(Vector3& pos, Quaternion& rot) const {
  const Transform* t = transform();
  const float sy = std::fabs(t->lossyScale().y);
  const Quaternion q = t->rotation();
  const float travel = std::max(suspensionDistance, 0.0f) * sy;
  const float ext = grounded_ ? travel - compression_ : travel;
  pos = t->TransformPoint(center) - (q * Vector3::up()) * ext;
  rot = q * Quaternion::AngleAxis(std::isfinite(steerAngle) ? steerAngle : 0.0f, Vector3::up()) *
        Quaternion::AngleAxis(spinAngle_, Vector3::right());
}

// ---- the step ----

namespace physics_detail {
namespace {

constexpr float kMinSlipSpeed = 1.0f;  // m/s: v_ref of the slip definitions

// The ray a wheel casts: not its own body, not triggers, and only what its body may touch.
struct WheelRay final : btCollisionWorld::ClosestRayResultCallback {
  const RigidBody* own;
  int layer;
  Collider* collider = nullptr;
  WheelRay(const btVector3& a, const btVector3& b, const RigidBody* o, int l) : ClosestRayResultCallback(a, b), own(o), layer(l) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* tag = static_cast<const ObjectTag*>(static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
    if (!tag || tag->trigger || (own && tag->body == own)) return false;
    ObjectTag me;
    me.body = const_cast<RigidBody*>(own);
    me.layer = layer;
    return WorldImpl::ShouldCollide(me, *tag);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    Collider* c = WorldImpl::ColliderOf(r.m_collisionObject, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
    if (!c || c->isTrigger || !WorldImpl::RefineHit(r, normalInWorld, m_rayFromWorld, m_rayToWorld)) return m_closestHitFraction;
    if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    collider = c;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
  }
};

float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// Shares of the body's mass the wheels carry: as even as possible while balancing about the
// centre of mass (least squares under Σm = M and Σm·x = Σm·z = 0, then clipped at 0).
void SprungMasses(float mass, const float* x, const float* z, int n, float* out) {
  if (n == 1) {
    out[0] = mass;
    return;
  }
  double sx = 0, sz = 0, sxx = 0, szz = 0, sxz = 0;
  for (int i = 0; i < n; ++i) {
    sx += x[i], sz += z[i], sxx += x[i] * x[i], szz += z[i] * z[i], sxz += x[i] * z[i];
  }
  const double even = static_cast<double>(mass) / n;
  const double eps = 1e-6 * (1.0 + sxx + szz);
  // A λ = r with A = [[n, sx, sz], [sx, sxx, sxz], [sz, sxz, szz]] (regularised for wheels in a line).
  double A[3][3] = {{static_cast<double>(n), sx, sz}, {sx, sxx + eps, sxz}, {sz, sxz, szz + eps}};
  double r[3] = {0, -even * sx, -even * sz};
  for (int c = 0; c < 3; ++c) {
    int p = c;
    for (int k = c + 1; k < 3; ++k)
      if (std::fabs(A[k][c]) > std::fabs(A[p][c])) p = k;
    std::swap(A[c], A[p]);
    std::swap(r[c], r[p]);
    for (int k = c + 1; k < 3; ++k) {
      const double f = A[k][c] / A[c][c];
      for (int j = c; j < 3; ++j) A[k][j] -= f * A[c][j];
      r[k] -= f * r[c];
    }
  }
  double l[3];
  for (int c = 2; c >= 0; --c) {
    double v = r[c];
    for (int j = c + 1; j < 3; ++j) v -= A[c][j] * l[j];
    l[c] = v / A[c][c];
  }
  double total = 0;
  for (int i = 0; i < n; ++i) {
    const double m = std::max(0.0, even + l[0] + l[1] * x[i] + l[2] * z[i]);
    out[i] = static_cast<float>(m);
    total += m;
  }
  if (total <= 0) {
    for (int i = 0; i < n; ++i) out[i] = static_cast<float>(even);
    return;
  }
  for (int i = 0; i < n; ++i) out[i] = static_cast<float>(out[i] * (mass / total));
}

}  // namespace

void WorldImpl::StepWheels(RigidBody& b, float dt) {
  btRigidBody& rb = *b.body_;
  const bool dynamic = !b.applied_.isKinematic;
  if (dynamic && !rb.isActive()) {
    bool wake = false;
    for (const WheelCollider* w : b.wheels_) wake = wake || (std::isfinite(w->motorTorque) && w->motorTorque != 0);
    if (!wake) return;  // asleep and nobody drives: nothing changes
    rb.activate(true);
  }
  const float g = gravity.magnitude();
  const Vector3 com = Ev(rb.getCenterOfMassPosition());
  const Quaternion bodyRot = Eq(rb.getWorldTransform().getRotation());
  const Quaternion invBodyRot = Quaternion::Inverse(bodyRot);

  // Each wheel's frame, read once: the top of its travel, its up, radius and travel (m, scaled).
  constexpr int kMaxWheels = 32;
  const int n = std::min(static_cast<int>(b.wheels_.size()), kMaxWheels);
  struct WheelFrame {
    Quaternion q;
    Vector3 up, top;
    float r, travel;
  } frames[kMaxWheels];
  for (int i = 0; i < n; ++i) {
    const WheelCollider& wc = *b.wheels_[static_cast<size_t>(i)];
    const Transform* t = wc.transform();
    const float sy = std::max(std::fabs(t->lossyScale().y), 1e-4f);
    WheelFrame& f = frames[i];
    f.q = t->rotation();
    f.up = f.q * Vector3::up();
    f.top = t->TransformPoint(wc.center);
    f.r = std::max(Finite(wc.radius, 0.5f) * sy, 1e-3f);
    f.travel = std::max(Finite(wc.suspensionDistance, 0) * sy, 0.0f);
  }

  // Sprung masses from the wheels' places around the centre of mass.
  float xs[kMaxWheels], zs[kMaxWheels], ms[kMaxWheels];
  for (int i = 0; i < n; ++i) {
    const Vector3 local = invBodyRot * (frames[i].top - com);
    xs[i] = local.x;
    zs[i] = local.z;
  }
  SprungMasses(b.applied_.mass > 0 ? b.applied_.mass : 1.0f, xs, zs, n, ms);

  // The body's velocities as this step's tyre forces will leave them, wheel after wheel: tyre
  // forces are capped so they never reverse the sliding they resist.
  btVector3 v = rb.getLinearVelocity();
  btVector3 wv = rb.getAngularVelocity();
  const float invMass = rb.getInvMass();
  const btMatrix3x3& invI = rb.getInvInertiaTensorWorld();
  const int bodyLayer = b.gameObject()->layer();

  // Each wheel's ray, from the top of its travel down through its radius; the broadphase is asked
  // once for what lies round them all.
  btVector3 rayFrom[kMaxWheels], rayTo[kMaxWheels];
  btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
  for (int i = 0; i < n; ++i) {
    const WheelFrame& f = frames[i];
    rayFrom[i] = Bt(f.top);
    rayTo[i] = Bt(f.top - f.up * (f.travel + f.r));
    lo.setMin(rayFrom[i]);
    lo.setMin(rayTo[i]);
    hi.setMax(rayFrom[i]);
    hi.setMax(rayTo[i]);
  }
  if (n > 0) {
    const btVector3 slack(0.001f, 0.001f, 0.001f);  // a ray on the box's face still finds its leaves
    GatherLeaves(lo - slack, hi + slack);
  }

  for (int i = 0; i < n; ++i) {
    WheelCollider& wc = *b.wheels_[static_cast<size_t>(i)];
    wc.sprungMass_ = ms[i];
    const bool bad = !std::isfinite(wc.motorTorque) || !std::isfinite(wc.brakeTorque) || !std::isfinite(wc.steerAngle) ||
                     !std::isfinite(wc.radius) || !std::isfinite(wc.suspensionDistance);
    if (bad && !wc.reportedBad_) {
      Debug::LogError("WheelCollider '" + wc.name() + "': refused a non-finite torque, steer angle or size");
      wc.reportedBad_ = true;
    }
    if (!bad) wc.reportedBad_ = false;
    const float motor = Finite(wc.motorTorque, 0);
    const float brake = std::max(Finite(wc.brakeTorque, 0), 0.0f);
    const float steer = Finite(wc.steerAngle, 0);
    const WheelFrame& f = frames[i];
    const float r = f.r, travel = f.travel;
    const Quaternion q = f.q;
    const Vector3 up = f.up, top = f.top;
    const Vector3 heading = q * (Quaternion::AngleAxis(steer, Vector3::up()) * Vector3::forward());
    const float inertia = std::max(0.5f * std::max(Finite(wc.mass, 20), 0.01f) * r * r, 1e-4f);
    const float rate = std::max(Finite(wc.wheelDampingRate, 0), 0.0f);

    WheelRay ray(rayFrom[i], rayTo[i], &b, bodyLayer);
    // Bullet's default ray against convex shapes loses the ground beyond a few hundred metres of
    // box (and misses the surface by millimetres before that); its GJK cast does not.
    ray.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    RayTestGathered(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
    if (!ray.hasHit() || !ray.collider) {
      // In the air: the wheel spins freely against its damping and brake.
      const float a = inertia / dt + rate;
      float w = (inertia / dt * wc.omega_ + motor) / a;
      const float stop = brake / a;
      w = std::fabs(w) <= stop ? 0.0f : w - std::copysign(stop, w);
      wc.omega_ = w;
      wc.grounded_ = wc.wasGrounded_ = false;
      wc.compression_ = 0;
      wc.hit_ = WheelHit{};
      wc.spinAngle_ = std::fmod(wc.spinAngle_ + w * dt * Mathf::Rad2Deg, 360.0f);
      continue;
    }

    const Vector3 p = Ev(ray.m_hitPointWorld);
    const Vector3 nrm = Ev(ray.m_hitNormalWorld.normalized());
    const float dist = ray.m_closestHitFraction * (travel + r);
    const float ext = std::clamp(dist - r, 0.0f, travel);
    const float x = travel - ext;
    const float xt = std::clamp(wc.suspensionSpring.targetPosition, 0.0f, 1.0f) * travel;

    Collider* ground = ray.collider;
    RigidBody* groundBody = ground->owner_ ? ground->owner_ : ground->rider_;
    const btRigidBody* gb = groundBody ? groundBody->bullet() : nullptr;
    const Vector3 rp = p - com;
    const Vector3 vp = Ev(rb.getLinearVelocity() + rb.getAngularVelocity().cross(Bt(rp)));
    const Vector3 vg = gb ? Ev(gb->getVelocityInLocalPoint(Bt(p) - gb->getCenterOfMassPosition())) : Vector3{};
    const Vector3 vr = vp - vg;

    // Suspension.
    const float xdot = wc.wasGrounded_ ? (x - wc.compression_) / dt : -Vector3::Dot(vr, up);
    const float load = std::max(0.0f, wc.sprungMass_ * g + Finite(wc.suspensionSpring.spring, 0) * (x - xt) +
                                          Finite(wc.suspensionSpring.damper, 0) * xdot);

    // The tyre's frame on the ground.
    Vector3 fwd = heading - nrm * Vector3::Dot(heading, nrm);
    if (fwd.sqrMagnitude() < 1e-8f) fwd = Vector3::Cross(q * Vector3::right(), nrm);
    fwd = fwd.normalized();
    const Vector3 side = Vector3::Cross(nrm, fwd);
    const float vLong = Vector3::Dot(vr, fwd);
    const float vLat = Vector3::Dot(vr, side);
    const float vRef = std::max(std::fabs(vLong), kMinSlipSpeed);
    const float ss = vLat / vRef;

    // Tyre forces and spin, implicit in the grip (linearised about the slip at the start of the
    // step) and in the body's response at the patch, so stiff tyres stay stable at any speed.
    const btVector3 rpb = Bt(rp);
    auto invEff = [&](Vector3 dir) {
      const btVector3 rxd = rpb.cross(Bt(dir));
      return std::max(invMass + rxd.dot(invI * rxd), 1e-9f);
    };
    const float kF = dynamic ? invEff(fwd) : 0.0f;
    const float kS = dynamic ? invEff(side) : 0.0f;
    const float damped = inertia + dt * rate;
    // The forward force is solved so that it agrees with the slip it leaves at the end of the step
    // (f = load·F(slip after f)): a linearised step overshoots wherever the curve is flat, and a
    // heavy wheel then rattles between spinning and gripping while the body stands still.
    const auto solve = [&](float a, float kdt) {
      return SolveForwardForce(ForwardProblem{wc.forwardFriction, wc.sidewaysFriction, load, ss, vRef, a, kdt});
    };
    // Forward force and new spin with the wheel free to turn under `torque`, starting at `w0`.
    auto rolling = [&](float w0, float torque, float& w1) {
      const float a = r * (inertia * w0 + dt * torque) / damped - vLong;
      const float k = r * r / damped + kF;
      const float f = solve(a, dt * k);
      w1 = (inertia * w0 + dt * (torque - r * f)) / damped;
      return f;
    };
    // Forward force with the wheel held still.
    auto locked = [&]() { return solve(-vLong, dt * kF); };
    float w = 0, fx = 0;
    if (!dynamic && motor == 0) {
      w = vLong / r;  // a held body's wheels just roll along
    } else if (!dynamic) {
      // A held body's driven wheel turns against its damping and brake only: nothing it pushes
      // can move, so its tyre just slips (a car held on the spot at full throttle, smoking).
      const float a = inertia / dt + rate;
      w = (inertia / dt * wc.omega_ + motor) / a;
      const float stop = brake / a;
      w = std::fabs(w) <= stop ? 0.0f : w - std::copysign(stop, w);
    } else {
      const float dir = wc.omega_ > 0 ? 1.0f : (wc.omega_ < 0 ? -1.0f : 0.0f);
      bool stopped = dir == 0;
      if (!stopped) {
        fx = rolling(wc.omega_, motor - brake * dir, w);
        stopped = w * dir < 0;  // the brake would turn it backwards: it stops
      }
      if (stopped) {
        fx = locked();
        const float net = motor - r * fx;  // what tries to turn the stopped wheel
        w = 0;
        if (std::fabs(net) > brake) {
          fx = rolling(0, motor - std::copysign(brake, net), w);
          if (w * net < 0) w = 0;
        }
      }
    }
    const float sf = (w * r - vLong) / vRef;
    float fc, sc;
    CombinedFriction(wc.forwardFriction, wc.sidewaysFriction, sf, ss, fc, sc);
    const float cS = load * std::max(0.0f, wc.sidewaysFriction.Slope(ss)) / vRef;
    float fy = -load * sc / (1.0f + cS * dt * kS);
    if (!dynamic) fx = fy = 0;

    // Never reverse the sliding within the step, against the body as the wheels before this one
    // leave it.
    const Vector3 vpPred = Ev(v + wv.cross(rpb)) - vg;
    const float capS = -Vector3::Dot(vpPred, side) / (dt * std::max(kS, 1e-9f));
    fy = std::clamp(fy, std::min(0.0f, capS), std::max(0.0f, capS));
    const Vector3 tyre = fwd * fx + side * fy;
    const btVector3 impulse = Bt(tyre * dt);
    v += impulse * invMass;
    wv += invI * rpb.cross(impulse);

    // The ground pushes along its normal; the tyre's forces lie in the ground's plane.
    const Vector3 force = nrm * load + tyre;
    const Vector3 at = top - up * (ext + r - Finite(wc.forceAppPointDistance, 0));
    if (dynamic) rb.applyForce(Bt(force), Bt(at - com));
    if (gb && groundBody && !groundBody->isKinematic) {
      btRigidBody* g2 = groundBody->bullet();
      g2->applyForce(Bt(-force), Bt(p) - g2->getCenterOfMassPosition());
      g2->activate(true);
    }

    wc.omega_ = w;
    wc.compression_ = x;
    wc.grounded_ = wc.wasGrounded_ = true;
    wc.hit_.point = p;
    wc.hit_.normal = nrm;
    wc.hit_.forwardDir = fwd;
    wc.hit_.sidewaysDir = side;
    wc.hit_.collider = ground;
    wc.hit_.force = load;
    wc.hit_.forwardSlip = sf;
    wc.hit_.sidewaysSlip = ss;
    wc.spinAngle_ = std::fmod(wc.spinAngle_ + w * dt * Mathf::Rad2Deg, 360.0f);
  }
}

}  // namespace physics_detail

}  // namespace engine
