#pragma once
// The tyre's friction as the wheel step uses it (see wheel_collider.h for the laws): the combined
// grip of both slips, and the forward force that agrees with the slip it leaves behind.
#include "engine/physics/wheel_collider.h"

namespace engine::physics_detail {

// Tyre forces per newton of load, forward `f` and sideways `s`, from the forward slip `sf` and
// the sideways slip `ss` sharing one grip budget.
void CombinedFriction(const WheelFrictionCurve& fc, const WheelFrictionCurve& sc, float sf, float ss, float& f, float& s);

// One forward-force problem of a wheel step: the force f (N) that agrees with the forward slip it
// leaves at the end of the step, f = load · F((a − f·kdt) / vRef), F being the combined forward
// friction at sideways slip `ss`. `a` (m/s) is the patch's forward slip speed with no force, `kdt`
// (m/s per N) how much a newton of force takes off it within the step, vRef (≥ 1 m/s) the slip's
// reference speed.
struct ForwardProblem {
  const WheelFrictionCurve& forward;
  const WheelFrictionCurve& sideways;
  float load;  // N, ≥ 0
  float ss;    // sideways slip
  float vRef;  // m/s
  float a;     // m/s
  float kdt;   // m/s per N

  // f − load · F(slip after f); the root lies between 0 and a / kdt (the force that ends the slip).
  float Residual(float f) const;
};

// The root of the forward problem. Where the friction curve falls past its peak more steeply
// than the residual's own slope can make up, the bracket may hold several roots: it is halved
// (exactly as a plain bisection would halve it) until the part left provably holds one, and that
// one is found by Brent's method to a tolerance of a few float steps. So the answer is the
// bisection's root, in typically 4 to 8 evaluations of the friction instead of 32.
float SolveForwardForce(const ForwardProblem& p);

}  // namespace engine::physics_detail
