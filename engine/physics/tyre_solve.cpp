#include "engine/physics/tyre_solve.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

namespace engine::physics_detail {

void CombinedFriction(const WheelFrictionCurve& fc, const WheelFrictionCurve& sc, float sf, float ss, float& f, float& s) {
  const float nf = sf / std::max(fc.extremumSlip, 1e-4f);
  const float ns = ss / std::max(sc.extremumSlip, 1e-4f);
  const float rho = std::sqrt(nf * nf + ns * ns);
  if (rho < 1e-7f) {
    f = s = 0;
    return;
  }
  f = fc.Evaluate(rho * fc.extremumSlip) * (nf / rho);
  s = sc.Evaluate(rho * sc.extremumSlip) * (ns / rho);
}

float ForwardProblem::Residual(float f) const {
  // CombinedFriction's forward half (the same arithmetic, so the same value).
  const float nf = ((a - f * kdt) / vRef) / std::max(forward.extremumSlip, 1e-4f);
  const float ns = ss / std::max(sideways.extremumSlip, 1e-4f);
  const float rho = std::sqrt(nf * nf + ns * ns);
  const float f0 = rho < 1e-7f ? 0.0f : forward.Evaluate(rho * forward.extremumSlip) * (nf / rho);
  return f - load * f0;
}

namespace {

bool Finite(float v) { return std::isfinite(v); }

// A curve whose value never jumps and never goes below zero: the bound on the residual's slope
// below holds for it. Anything else is left to plain bisection.
bool WellShaped(const WheelFrictionCurve& c) {
  return Finite(c.extremumSlip) && Finite(c.asymptoteSlip) && Finite(c.extremumValue) && Finite(c.asymptoteValue) &&
         Finite(c.stiffness) && c.extremumSlip >= 1e-4f && c.asymptoteSlip > c.extremumSlip && c.extremumValue >= 0 &&
         c.asymptoteValue >= 0 && c.stiffness >= 0;
}

// The curve's least slope over slips x0 ≤ x ≤ x1 (x0 ≥ 0), or something below it: the slope is
// linear up to the extremum, a parabola with its vertex halfway to the asymptote, zero beyond.
float MinSlope(const WheelFrictionCurve& c, float x0, float x1) {
  float m = std::min({0.0f, c.Slope(x0), c.Slope(x1)});
  const float steepest = 0.5f * (c.extremumSlip + c.asymptoteSlip);
  if (steepest > x0 && steepest < x1) m = std::min(m, c.Slope(steepest));
  return m;
}

// True when the residual rises everywhere on [lo, hi], so the bracket holds exactly one root.
// With u = sf / extremumSlip and ρ = √(u² + (ss / sideways extremum)²), the forward friction is
// E(ρ)·u/ρ, whose slope in u is E′(ρ)·(u/ρ)² + E(ρ)·(ss part)²/ρ³ ≥ min(0, E′(ρ)); the residual's
// slope is therefore at least 1 + (kdt · load / vRef) · min(0, curve slope over the bracket's ρ).
bool OneRoot(const ForwardProblem& p, float lo, float hi) {
  float s0 = (p.a - lo * p.kdt) / p.vRef;
  float s1 = (p.a - hi * p.kdt) / p.vRef;
  if (s0 > s1) std::swap(s0, s1);
  const float uMin = s0 <= 0 && s1 >= 0 ? 0.0f : std::min(std::fabs(s0), std::fabs(s1));
  const float uMax = std::max(std::fabs(s0), std::fabs(s1));
  const float e = p.forward.extremumSlip;
  const float ns = p.ss / std::max(p.sideways.extremumSlip, 1e-4f);
  const float rhoLo = std::sqrt((uMin / e) * (uMin / e) + ns * ns);
  const float rhoHi = std::sqrt((uMax / e) * (uMax / e) + ns * ns);
  const float k = p.kdt * p.load / p.vRef;
  return 1.0f + k * MinSlope(p.forward, rhoLo * e, rhoHi * e) > 0.01f;
}

// Brent's method (inverse quadratic interpolation, secant and bisection steps, each kept inside
// the bracket) on a bracket holding one root, glo ≤ 0 < ghi, to a few float steps of the root.
float Brent(const ForwardProblem& p, float lo, float glo, float hi, float ghi) {
  float a = lo, fa = glo, b = hi, fb = ghi, c = b, fc = fb, d = b - a, e = d;
  for (int it = 0; it < 64; ++it) {
    if ((fb > 0 && fc > 0) || (fb < 0 && fc < 0)) {
      c = a;
      fc = fa;
      e = d = b - a;
    }
    if (std::fabs(fc) < std::fabs(fb)) {
      a = b;
      b = c;
      c = a;
      fa = fb;
      fb = fc;
      fc = fa;
    }
    const float tol = 2.0f * FLT_EPSILON * std::fabs(b);
    const float xm = 0.5f * (c - b);
    if (std::fabs(xm) <= tol || fb == 0) return b;
    if (std::fabs(e) >= tol && std::fabs(fa) > std::fabs(fb)) {
      const float s = fb / fa;
      float pp, q;
      if (a == c) {
        pp = 2.0f * xm * s;
        q = 1.0f - s;
      } else {
        const float qa = fa / fc, r = fb / fc;
        pp = s * (2.0f * xm * qa * (qa - r) - (b - a) * (r - 1.0f));
        q = (qa - 1.0f) * (r - 1.0f) * (s - 1.0f);
      }
      if (pp > 0) q = -q;
      pp = std::fabs(pp);
      const float min1 = 3.0f * xm * q - std::fabs(tol * q);
      const float min2 = std::fabs(e * q);
      if (2.0f * pp < std::min(min1, min2)) {
        e = d;
        d = pp / q;
      } else {
        d = xm;
        e = d;
      }
    } else {
      d = xm;
      e = d;
    }
    a = b;
    fa = fb;
    b += std::fabs(d) > tol ? d : std::copysign(tol, xm);
    fb = p.Residual(b);
  }
  return b;
}

}  // namespace

float SolveForwardForce(const ForwardProblem& p) {
  if (!(p.kdt > 0)) {
    float f0, s0;
    CombinedFriction(p.forward, p.sideways, p.a / p.vRef, p.ss, f0, s0);
    return p.load * f0;
  }
  float lo = 0, hi = p.a / p.kdt;
  if (lo > hi) std::swap(lo, hi);
  if (lo == hi) return lo;  // no slip to resolve
  bool fast = WellShaped(p.forward) && Finite(p.sideways.extremumSlip) && Finite(p.load) && p.load >= 0 &&
              Finite(p.ss) && Finite(p.vRef) && p.vRef > 0 && Finite(lo) && Finite(hi) && Finite(p.kdt);
  float glo = 0, ghi = 0;
  if (fast) {
    glo = p.Residual(lo);
    ghi = p.Residual(hi);
    fast = glo <= 0 && ghi > 0;
  }
  // The same halving as a plain bisection, until the part left holds a single root.
  for (int it = 0; it < 32; ++it) {
    if (fast && OneRoot(p, lo, hi)) return glo == 0 ? lo : Brent(p, lo, glo, hi, ghi);
    const float mid = 0.5f * (lo + hi);
    const float gm = p.Residual(mid);
    if (gm > 0) {
      hi = mid;
      ghi = gm;
    } else {
      lo = mid;
      glo = gm;
    }
  }
  return 0.5f * (lo + hi);
}

}  // namespace engine::physics_detail
