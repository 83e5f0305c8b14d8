// Keyed curves: the gear torque curves and wheel friction shapes are built from these.
#include <gtest/gtest.h>

#include "engine/core/curve.h"

using namespace engine;

TEST(AnimationCurve, HermiteAgainstHandComputedValues) {
  // Keys (0, 0, out 0) and (2, 4, in 0): at s = 0.5, h00 = h01 = 0.5 -> 2; at s = 0.25:
  // h01 = -2(1/64) + 3(1/16) = 0.15625 -> 0.625.
  AnimationCurve flat({Keyframe(0, 0, 0, 0), Keyframe(2, 4, 0, 0)});
  EXPECT_NEAR(flat.Evaluate(1.0f), 2.0f, 1e-5f);
  EXPECT_NEAR(flat.Evaluate(0.5f), 0.625f, 1e-5f);
  // With slope 2 at both ends the Hermite curve is the straight line 2t.
  AnimationCurve line({Keyframe(0, 0, 2, 2), Keyframe(2, 4, 2, 2)});
  for (float t : {0.0f, 0.3f, 1.1f, 1.9f}) EXPECT_NEAR(line.Evaluate(t), 2 * t, 1e-5f);
  // Outside the keys the end values hold.
  EXPECT_EQ(flat.Evaluate(-5.0f), 0.0f);
  EXPECT_EQ(flat.Evaluate(50.0f), 4.0f);
  EXPECT_EQ(AnimationCurve().Evaluate(1.0f), 0.0f);
  EXPECT_EQ(AnimationCurve({Keyframe(1, 7)}).Evaluate(0.0f), 7.0f);
}

TEST(AnimationCurve, AddKeySmoothsAndKeepsOrder) {
  AnimationCurve c({Keyframe(0, 1)});
  EXPECT_EQ(c.AddKey(10, 2.5f), 1);
  EXPECT_EQ(c.AddKey(5, 2.0f), 1);  // lands between, in time order
  EXPECT_EQ(c.AddKey(5, 9.0f), -1); // a key already sits there
  ASSERT_EQ(c.length(), 3);
  EXPECT_EQ(c.keys[0].time, 0);
  EXPECT_EQ(c.keys[2].time, 10);
  // The middle key takes the slope between its neighbours: (2.5 - 1) / 10.
  EXPECT_NEAR(c.keys[1].outTangent, 0.15f, 1e-6f);
  EXPECT_NEAR(c.keys[1].inTangent, 0.15f, 1e-6f);
  // A peak gets a flat tangent so the curve never overshoots it.
  AnimationCurve peak({Keyframe(0, 0)});
  peak.AddKey(1, 2.5f);
  peak.AddKey(2, 0);
  EXPECT_EQ(peak.keys[1].outTangent, 0.0f);
  for (float t = 0; t <= 2; t += 0.05f) EXPECT_LE(peak.Evaluate(t), 2.5f + 1e-5f);
  // Replacing the first key keeps the tangents given.
  peak.MoveKey(0, Keyframe(0, 1, 0, 0));
  EXPECT_EQ(peak.keys[0].value, 1.0f);
  EXPECT_EQ(peak.keys[0].outTangent, 0.0f);
}
