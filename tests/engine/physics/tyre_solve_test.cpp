// The tyre's forward-force solve against the plain 32-step bisection it replaced: the same root
// (to a few float steps) on rising, falling and flat parts of the curves, where the bracket holds
// three roots, under braking, with no load and with a wheel that cannot turn the slip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/physics/tyre_solve.h"

namespace {

using engine::WheelFrictionCurve;
using engine::physics_detail::ForwardProblem;
using engine::physics_detail::SolveForwardForce;

// What the wheel step did before (kdt > 0): halve [0, a/kdt] 32 times on the residual's sign.
float Bisection(const ForwardProblem& p) {
  float lo = 0, hi = p.a / p.kdt;
  if (lo > hi) std::swap(lo, hi);
  for (int it = 0; it < 32; ++it) {
    const float mid = 0.5f * (lo + hi);
    if (p.Residual(mid) > 0) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  return 0.5f * (lo + hi);
}

// How often the residual changes sign across the bracket, sampled finely: its number of roots.
int SignChanges(const ForwardProblem& p) {
  float lo = 0, hi = p.a / p.kdt;
  if (lo > hi) std::swap(lo, hi);
  int changes = 0;
  bool before = p.Residual(lo) > 0;
  for (int i = 1; i <= 20000; ++i) {
    const bool now = p.Residual(lo + (hi - lo) * static_cast<float>(i) / 20000.0f) > 0;
    changes += now != before;
    before = now;
  }
  return changes;
}

void ExpectSameRoot(const ForwardProblem& p, const std::string& what) {
  const float want = Bisection(p);
  const float got = SolveForwardForce(p);
  ASSERT_TRUE(std::isfinite(got)) << what;
  // A few float steps of the force (and of the bracket's size for a root at 0).
  const float scale = std::max({std::fabs(want), std::fabs(p.a / p.kdt) * 1e-3f, 1.0f});
  EXPECT_NEAR(got, want, 1e-5f * scale) << what << " (bisection " << want << ")";
  // And it is a root: the force agrees with the slip it leaves.
  EXPECT_NEAR(p.Residual(got), 0.0f, 2e-4f * std::max(p.load, 1.0f) + 1e-5f * scale) << what;
}

const WheelFrictionCurve kForward{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};   // the engine's default: falls past the peak
const WheelFrictionCurve kSideways{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
const WheelFrictionCurve kLaneRunner{0.25f, 2.0f, 2.0f, 2.0f, 1.0f};  // the highway bus: flat past its peak
const WheelFrictionCurve kRising{0.3f, 1.0f, 0.9f, 1.4f, 1.5f};   // climbs on past the extremum

TEST(TyreSolve, FindsTheBisectionsRootWhereverTheSlipEndsOnTheCurve) {
  struct Case {
    const char* what;
    const WheelFrictionCurve& curve;
    float load, ss, vRef, a, kdt;
  } cases[] = {
      {"rolling, small slip", kForward, 3500, 0.0f, 20, 0.3f, 2e-4f},
      {"rolling with sideways slip", kForward, 3500, 0.15f, 20, 0.3f, 2e-4f},
      {"driving hard, near the peak", kForward, 3500, 0.0f, 10, 5.0f, 1e-3f},
      {"wheelspin on the falling part", kForward, 3500, 0.0f, 1, 0.7f, 5e-5f},
      {"wheelspin far past the asymptote", kForward, 3500, 0.0f, 1, 20.0f, 1e-5f},
      {"braking, locked wheel", kForward, 3500, 0.0f, 15, -15.0f, 1e-6f},
      {"braking with sideways slip", kForward, 3500, 0.4f, 15, -3.0f, 2e-4f},
      {"the bus rolling", kLaneRunner, 30000, 0.02f, 28, 0.2f, 4e-4f},
      {"the bus spinning, flat past the peak", kLaneRunner, 30000, 0.0f, 1, 8.0f, 4e-5f},
      {"the bus braking, flat past the peak", kLaneRunner, 30000, 0.1f, 5, -6.0f, 5e-6f},
      {"the bus standing on a slope", kLaneRunner, 30000, 0.0f, 1, 0.01f, 4e-4f},
      {"a curve that keeps rising", kRising, 8000, 0.3f, 3, 4.0f, 1e-4f},
      {"no load", kForward, 0, 0.2f, 5, 3.0f, 1e-4f},
      {"no slip to resolve", kForward, 3500, 0.0f, 10, 0.0f, 2e-4f},
      {"a held body (kdt 0)", kForward, 3500, 0.1f, 10, 2.0f, 0},
  };
  for (const Case& c : cases) {
    const ForwardProblem p{c.curve, kSideways, c.load, c.ss, c.vRef, c.a, c.kdt};
    if (!(c.kdt > 0)) {
      float f0, s0;
      engine::physics_detail::CombinedFriction(c.curve, kSideways, c.a / c.vRef, c.ss, f0, s0);
      EXPECT_EQ(SolveForwardForce(p), c.load * f0) << c.what;  // nothing to solve: the force at the slip
      continue;
    }
    ExpectSameRoot(p, c.what);
  }
}

// A heavy wheel at low speed on the default curve: the line f meets load·F three times (on the
// rise, on the fall and on the flat). The solve must take the root the bisection took; false
// position over the whole bracket would take another one in every case here.
TEST(TyreSolve, WhereTheBracketHoldsSeveralRootsItKeepsTheBisectionsChoice) {
  struct Case {
    float load, ss, vRef, a, kdt;
  } cases[] = {
      {30000, 0.0f, 1, 2.5f, 1e-4f},   {30000, 0.05f, 1, -2.5f, 1e-4f}, {30000, 0.0f, 2, 8.0f, 4e-4f},
      {30000, 0.08f, 2, 9.0f, 5e-4f},  {30000, 0.0f, 1, 8.5f, 5e-4f},   {5000, 0.0f, 1, 2.0f, 4e-4f},
      {5000, 0.08f, 1, -2.0f, 5e-4f},  {5000, 0.08f, 2, 2.5f, 4e-4f},
  };
  for (const Case& c : cases) {
    const ForwardProblem p{kForward, kSideways, c.load, c.ss, c.vRef, c.a, c.kdt};
    const std::string what = "load " + std::to_string(c.load) + " ss " + std::to_string(c.ss) + " vRef " +
                             std::to_string(c.vRef) + " a " + std::to_string(c.a);
    EXPECT_GE(SignChanges(p), 3) << what;
    ExpectSameRoot(p, what);
  }
}

// Many cases of each kind, against the bisection.
TEST(TyreSolve, SweepAgreesWithTheBisection) {
  for (const WheelFrictionCurve* curve : {&kForward, &kLaneRunner, &kRising}) {
    for (float stiffness : {0.3f, 1.0f, 2.5f}) {
      WheelFrictionCurve fc = *curve;
      fc.stiffness = stiffness;
      for (float load : {500.0f, 5000.0f, 40000.0f})
        for (float ss : {0.0f, 0.08f, 0.5f, 2.0f})
          for (float vRef : {1.0f, 4.0f, 30.0f})
            for (float a : {-25.0f, -2.0f, -0.05f, 0.02f, 0.6f, 6.0f, 30.0f})
              for (float kdt : {1e-6f, 3e-5f, 5e-4f}) {
                const ForwardProblem p{fc, kSideways, load, ss, vRef, a, kdt};
                ExpectSameRoot(p, "load " + std::to_string(load) + " ss " + std::to_string(ss) + " vRef " +
                                      std::to_string(vRef) + " a " + std::to_string(a) + " kdt " + std::to_string(kdt));
              }
    }
  }
}

}  // namespace
