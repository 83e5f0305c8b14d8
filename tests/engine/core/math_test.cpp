// Vector, rotation and scalar conventions the game's data and thresholds rely on.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/math/bounds.h"
#include "engine/core/math/mathf.h"
#include "engine/core/math/matrix.h"
#include "engine/core/math/quaternion.h"
#include "engine/core/random.h"
#include "tests/support/expect_near.h"

using namespace engine;
using lrtest::ExpectNear;

namespace {
// Euler angles compare modulo 360.
float Wrap(float a) { return std::fmod(std::fmod(a, 360.0f) + 360.0f, 360.0f); }
}  // namespace

TEST(Euler, TurnsForwardAndReadsBackInRange) {
  // Yaw right turns forward into right; pitch down is +x; roll left is +z.
  ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
  ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
  ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up());
  // Z first, then X, then Y: pitching a yawed body tilts its own nose, about the world's x.
  ExpectNear(Quaternion::Euler(30, 90, 0) * Vector3::forward(),
             Quaternion::Euler(0, 90, 0) * (Quaternion::Euler(30, 0, 0) * Vector3::forward()));

  struct Case {
    Vector3 in, out;
  };
  // Each input is turned into a quaternion and read back. Angles outside the range return as their
  // equivalent in it, so -10 reads 350 and 720 reads 0.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},       {{10, 20, 30}, {10, 20, 30}},  {{-10, -20, -30}, {350, 340, 330}},
      {{0, 0, 180}, {0, 0, 180}},   {{45, 270, 0}, {45, 270, 0}},  {{0, 359, 0}, {0, 359, 0}},
      {{80, 10, 5}, {80, 10, 5}},   {{300, 0, 0}, {300, 0, 0}},    {{0, 720, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    const Vector3 e = Quaternion::Euler(c.in).eulerAngles();
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(e[i], 0.0f);
      EXPECT_LT(e[i], 360.0f);
      // The small offset keeps a result just under a full turn from failing against 0. A read of
      // 359.9998 becomes 0.0003 after the offset and wrap, close to the expected 0.0005; without
      // it the two would differ by almost 360.
      EXPECT_NEAR(Wrap(e[i] + 0.0005f), Wrap(c.out[i] + 0.0005f), 0.01f) << c.in.x << "," << c.in.y << "," << c.in.z;
    }
  }
}

TEST(Euler, BodyOnItsRoofReadsRoll180) {
  // However the flip was reached, the roll read back is 180 and the body points the same way.
  for (const Quaternion q : {Quaternion::Euler(0, 0, 180), Quaternion::Euler(0, 40, 180),
                             Quaternion::AngleAxis(180, Vector3::forward())}) {
    // Only z is compared, because the yaw differs between the cases: the second one also carries
    // 40 degrees about y.
    EXPECT_NEAR(q.eulerAngles().z, 180.0f, 0.01f);
    ExpectNear(q * Vector3::up(), Vector3::down());
  }
}

TEST(Quaternion, LookRotationSlerpAngle) {
  ExpectNear(Quaternion::LookRotation(Vector3::right()) * Vector3::forward(), Vector3::right());
  const Quaternion up = Quaternion::LookRotation(Vector3{0, 1, 0});  // forward parallel to up: still finite
  EXPECT_TRUE(up.IsFinite());
  ExpectNear(up * Vector3::forward(), Vector3::up());
  // A zero vector names no direction, so the result is identity instead of a division by zero
  // length.
  EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());

  // The two rotations are 90 degrees apart about y, so fractions of the turn can be read directly:
  // half of it is 45, and a step of 10 towards b leaves the result 10 from a.
  const Quaternion a = Quaternion::identity(), b = Quaternion::Euler(0, 90, 0);
  EXPECT_NEAR(Quaternion::Angle(a, b), 90.0f, 1e-3f);
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 0.5f)), 45.0f, 1e-3f);
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 2.0f)), 90.0f, 1e-3f);  // t clamped
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::RotateTowards(a, b, 10)), 10.0f, 1e-3f);
  float angle = 0;
  Vector3 axis;
  Quaternion::AngleAxis(30, Vector3::up()).ToAngleAxis(angle, axis);
  EXPECT_NEAR(angle, 30.0f, 1e-3f);
  ExpectNear(axis, Vector3::up());
  // Opposite vectors have a zero cross product, so it gives no axis to turn about. Any
  // perpendicular axis would do, which is why only the direction reached is checked.
  ExpectNear(Quaternion::FromToRotation(Vector3::forward(), Vector3::back()) * Vector3::forward(), Vector3::back());
  EXPECT_EQ(Quaternion::AngleAxis(10, Vector3::zero()), Quaternion::identity());
}

TEST(Matrix, TrsInverseAndProjection) {
  const Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 3, 4});
  const Vector3 p{0.5f, -1, 2};
  // The round trip needs the inverse to undo the translation, the rotation and a scale that
  // differs on each axis.
  ExpectNear(m.inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p);
  // A vector takes no translation; if it did, zero would come back as {1, 2, 3}.
  ExpectNear(m.MultiplyVector(Vector3::zero()), Vector3::zero());
  // A camera looking along +z: near plane maps to -1, far to +1, +x to the right of the screen.
  const Matrix4x4 proj = Matrix4x4::Perspective(60, 1, 1, 100);
  // MultiplyPoint has to divide by w for these values to hold. With the usual mapping, depth 100
  // gives a clip z of 100 and a w of 100, hence 1.
  EXPECT_NEAR(proj.MultiplyPoint({0, 0, 1}).z, -1.0f, 1e-5f);
  EXPECT_NEAR(proj.MultiplyPoint({0, 0, 100}).z, 1.0f, 1e-5f);
  EXPECT_GT(proj.MultiplyPoint({1, 0, 10}).x, 0.0f);
  // A zero scale on x makes the determinant 0, and dividing by it would give infinity or NaN.
  EXPECT_EQ(Matrix4x4::Scale({0, 1, 1}).inverse().m[0], 0.0f);  // singular: zero, not NaN
}

TEST(Vector, DirectionAndAngleHelpers) {
  ExpectNear(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
  // A length of 1e-7 counts as no direction at all, so normalizing gives zero and not a unit
  // vector built from rounding noise.
  EXPECT_EQ(Vector3(1e-7f, 0, 0).normalized(), Vector3::zero());
  EXPECT_NEAR(Vector3::Angle(Vector3::forward(), Vector3::right()), 90.0f, 1e-4f);
  // The angle to a zero vector is undefined mathematically; callers get 0, not NaN.
  EXPECT_EQ(Vector3::Angle(Vector3::zero(), Vector3::right()), 0.0f);
  // The sign is taken about the given axis. Turning right about up is positive, which agrees with
  // positive yaw in the Euler test.
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90.0f, 1e-4f);
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::left(), Vector3::up()), -90.0f, 1e-4f);
  ExpectNear(Vector3::ProjectOnPlane({1, 2, 3}, Vector3::up()), {1, 0, 3});
  ExpectNear(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0});
  // Direction and length are blended separately. Halfway between lengths 1 and 3 is 2, along the
  // diagonal 45 degrees from each.
  ExpectNear(Vector3::Slerp(Vector3::forward(), Vector3::right() * 3, 0.5f),
             Vector3(std::sqrt(0.5f), 0, std::sqrt(0.5f)) * 2.0f);
  // The arguments are centre and full size, so this box runs from -1 to 1 on each axis.
  // Encapsulating x = 3 moves only the x maximum, giving {3, 1, 1}.
  Bounds b({0, 0, 0}, {2, 2, 2});
  b.Encapsulate(Vector3{3, 0, 0});
  ExpectNear(b.max(), {3, 1, 1});
  EXPECT_TRUE(b.Contains({2.5f, 0, 0}));
}

TEST(Mathf, ScalarHelpersTable) {
  struct Case {
    const char* what;
    float got, want;
  };
  // SmoothDamp keeps its speed in this variable between calls, so it must outlive the loop and
  // start at 0.
  float vel = 0;
  float x = 0;
  // 200 steps of 0.02 s make 4 s, over thirteen times the 0.3 s smoothing time, long enough to
  // come within the table's tolerance of 10.
  for (int i = 0; i < 200; ++i) x = Mathf::SmoothDamp(x, 10, vel, 0.3f, Mathf::Infinity, 0.02f);
  // Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. LerpAngle goes the short
  // way but does not wrap its result: 350 plus half of 20 is 360, not 0. PingPong(3, 2) climbs to
  // 2 and comes back to 1.
  const Case cases[] = {
      {"Sign(0) is +1", Mathf::Sign(0.0f), 1},
      {"Sign(-0.1)", Mathf::Sign(-0.1f), -1},
      {"Round(2.5) to even", Mathf::Round(2.5f), 2},
      {"Round(3.5) to even", Mathf::Round(3.5f), 4},
      {"Round(-2.5) to even", Mathf::Round(-2.5f), -2},
      {"RoundToInt(0.5)", static_cast<float>(Mathf::RoundToInt(0.5f)), 0},
      {"RoundToInt(1.5)", static_cast<float>(Mathf::RoundToInt(1.5f)), 2},
      {"Lerp clamps t above 1", Mathf::Lerp(0, 10, 1.5f), 10},
      {"Lerp clamps t below 0", Mathf::Lerp(0, 10, -1), 0},
      {"Clamp01", Mathf::Clamp01(3), 1},
      {"Repeat wraps negatives", Mathf::Repeat(-1, 360), 359},
      {"Repeat wraps over", Mathf::Repeat(370, 360), 10},
      {"DeltaAngle across 0", Mathf::DeltaAngle(350, 10), 20},
      {"DeltaAngle backwards", Mathf::DeltaAngle(10, 350), -20},
      {"LerpAngle short way", Mathf::LerpAngle(350, 10, 0.5f), 360},
      {"MoveTowards does not overshoot", Mathf::MoveTowards(0, 1, 5), 1},
      {"MoveTowards steps", Mathf::MoveTowards(0, 10, 2), 2},
      {"InverseLerp", Mathf::InverseLerp(10, 20, 15), 0.5f},
      {"SmoothDamp settles on target", x, 10},
      {"PingPong", Mathf::PingPong(3, 2), 1},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.got, c.want, 1e-3f) << c.what;
  // The sum rounds to the next float above 1, so the values differ by a single step.
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
  // The grid covers negative coordinates too, and its uneven steps sample many different places
  // between whole numbers.
  for (float px = -3; px < 3; px += 0.37f)
    for (float py = -3; py < 3; py += 0.41f) {
      const float n = Mathf::PerlinNoise(px, py);
      ASSERT_GE(n, 0.0f);
      ASSERT_LE(n, 1.0f);
    }
  // Points one unit apart must differ, so the noise does not simply repeat with every whole
  // number.
  EXPECT_NE(Mathf::PerlinNoise(0.3f, 0.7f), Mathf::PerlinNoise(1.3f, 0.7f));
}

TEST(Random, SeededRangesAndShapes) {
  RandomSource a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const uint32_t x = a.NextU32();
    EXPECT_EQ(x, b.NextU32());
    // Once a difference is found the short circuit stops drawing from c. One mismatch is enough,
    // so c falling behind does not matter.
    differs = differs || x != c.NextU32();
  }
  EXPECT_TRUE(differs);

  RandomSource r(7);
  int seen[3] = {0, 0, 0};
  for (int i = 0; i < 3000; ++i) {
    const int v = r.Range(0, 3);  // top is exclusive
    // These must be ASSERTs: a value outside 0 to 2 would index past the end of seen.
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    ++seen[v];
  }
  // An even spread gives about 1000 each, so 800 leaves room for chance. The fixed seed makes the
  // counts repeatable.
  for (int s : seen) EXPECT_GT(s, 800);
  // An empty or reversed range returns its first bound.
  EXPECT_EQ(r.Range(5, 5), 5);
  EXPECT_EQ(r.Range(5, 2), 5);
  // Both start at the wrong end, so the draws pull them apart. With 200000 draws the extremes
  // should lie far closer to 0 and 1 than the 1e-4 allowed.
  float lo = 1, hi = 0;
  for (int i = 0; i < 200000; ++i) {
    const float v = r.Range(0.0f, 1.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_LT(lo, 1e-4f);
  EXPECT_GT(hi, 1.0f - 1e-4f);
  // Unlike the integer form, the float form is allowed to return its top value.
  EXPECT_LE(hi, 1.0f);
  // Squared length at most 1 is the same test as length at most 1, without the square root.
  for (int i = 0; i < 1000; ++i) ASSERT_LE(r.insideUnitSphere().sqrMagnitude(), 1.0f);
  EXPECT_NEAR(r.onUnitSphere().magnitude(), 1.0f, 1e-4f);
}
