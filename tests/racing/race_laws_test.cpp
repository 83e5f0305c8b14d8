// The race vehicle's arithmetic: the displayed speed's rounding, the gear bands and their shifts,
// the steering range's speed blend, the anti-roll bars' travel, and the guards on zeros.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "racing/race_laws.h"

using namespace CVLN;

TEST(RaceLaws, DisplayedSpeedRoundsHalvesToTheEvenNeighbour) {
  struct Case {
    float speed, shown;
  };
  const Case cases[] = {{2.5f, 2},  {3.5f, 4},   {0.5f, 0},     {1.5f, 2},  {4.5f, 4},     {149.5f, 150},
                        {150.5f, 150}, {2.49f, 2}, {2.51f, 3}, {0, 0}, {-2.5f, -2}};
  for (const Case& c : cases) EXPECT_EQ(DisplayedSpeed(c.speed), c.shown) << c.speed;
  EXPECT_EQ(DisplayedSpeed(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_FLOAT_EQ(SpeedFactor(SpeedUnit::MPH), 2.237f);
  EXPECT_FLOAT_EQ(SpeedFactor(SpeedUnit::KPH), 3.6f);
}

TEST(RaceLaws, GearBandsSplitTheTopSpeedEvenlyAndTheLastReachesPastIt) {
  const std::vector<float> bands = GearSpeeds(150, 6);
  const std::vector<float> expected = {0, 25, 50, 75, 100, 210};
  ASSERT_EQ(bands.size(), expected.size());
  for (size_t i = 0; i < bands.size(); ++i) EXPECT_FLOAT_EQ(bands[i], expected[i]) << i;
  // Fewer than two gears would leave no band to drive in.
  EXPECT_EQ(GearSpeeds(150, 1).size(), 2u);
  EXPECT_EQ(GearSpeeds(150, 0).size(), 2u);
  EXPECT_FLOAT_EQ(GearSpeeds(150, 1).back(), 210);
}

TEST(RaceLaws, TheGearFollowsTheBandsOneStepAFrame) {
  const std::vector<float> bands = GearSpeeds(150, 6);  // 0 25 50 75 100 210
  struct Case {
    int gear;
    float speed;
    bool rolling;
    int next;
  };
  const Case cases[] = {
      {1, 10, true, 1},   {1, 25, true, 2},    {1, 24.9f, true, 1}, {2, 25, true, 2},  {2, 24, true, 1},
      {1, 120, true, 2},  {3, 60, true, 3},    {4, 99, true, 4},    {4, 100, true, 5}, {5, 200, true, 5},
      {5, 300, true, 5},  {5, 99, true, 4},    {1, 40, false, 1},   {3, 10, true, 2},  {0, 10, true, 1},
      {9, 10, true, 4},   {3, 60, false, 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShiftGear(c.gear, c.speed, bands, c.rolling), c.next) << "gear " << c.gear << " at " << c.speed;
  // From first gear at 120 it takes four frames to reach fifth.
  int gear = 1;
  for (int frame = 0; frame < 4; ++frame) gear = ShiftGear(gear, 120, bands, true);
  EXPECT_EQ(gear, 5);
}

TEST(RaceLaws, TheEngineNoteIgnoresABandWithoutATop) {
  EXPECT_FLOAT_EQ(GearBandRatio(2, 25, GearSpeeds(150, 6)), 0.5f);
  EXPECT_EQ(GearBandRatio(1, 0, GearSpeeds(0, 6)), 0);  // a top speed of 0: every band is 0 wide
  EXPECT_EQ(GearBandRatio(7, 10, GearSpeeds(150, 6)), 0);
}

TEST(RaceLaws, SteeringRangeHalvesTowardsTwiceTheTopSpeed) {
  EXPECT_FLOAT_EQ(SteerRange(30, 0, 150, 2), 30);
  EXPECT_FLOAT_EQ(SteerRange(30, 150, 150, 2), 22.5f);
  EXPECT_FLOAT_EQ(SteerRange(30, 300, 150, 2), 15);
  EXPECT_FLOAT_EQ(SteerRange(30, 900, 150, 2), 15);
  EXPECT_FLOAT_EQ(SteerRange(30, 150, 150, 3), 25);  // the motorbike blends over three times
  EXPECT_FLOAT_EQ(SteerRange(30, 50, 0, 2), 30);     // no top speed: the whole range
}

TEST(RaceLaws, SuspensionTravelRunsFromCompressedToExtended) {
  // A 0.3 m wheel with 0.2 m of travel: contact at 0.3 m below the top is fully compressed.
  EXPECT_FLOAT_EQ(SuspensionTravel(-0.3f, 0.3f, 0.2f), 0);
  EXPECT_FLOAT_EQ(SuspensionTravel(-0.4f, 0.3f, 0.2f), 0.5f);
  EXPECT_FLOAT_EQ(SuspensionTravel(-0.5f, 0.3f, 0.2f), 1);
  EXPECT_FLOAT_EQ(SuspensionTravel(-0.4f, 0.3f, 0), 1);  // no travel to divide by
}
