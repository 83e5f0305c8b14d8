// Coin sums saturate at the balance's range instead of wrapping; spending never goes below zero.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/prefs/player_prefs.h"
#include "player_data/coins.h"
#include "player_data/pref_keys.h"
#include "tests/support/harness.h"

namespace {
constexpr int32_t kMost = std::numeric_limits<int32_t>::max();
constexpr int32_t kLeast = std::numeric_limits<int32_t>::min();
}  // namespace

TEST(Coins, SumsSaturateAtTheBalancesRange) {
  struct Case {
    const char* what;
    int32_t got, want;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // Each row's call runs while the table is built; the loop below only compares. The two big
  // products fail differently: 70000 * 70000 is 4,900,000,000, which fits 64 bits but not the
  // balance, while the largest 64-bit value times 3 overflows before a later clamp could see it.
  // NaN needs a rule of its own, since it compares false with both ends of a range.
  const Case cases[] = {
      {"an ordinary sum", coins::Sum(1000, 155), 1155},
      {"a balance near 2^31 plus a run's pay", coins::Sum(kMost - 100, 155), kMost},
      {"at the top already", coins::Sum(kMost, 1), kMost},
      {"two 64-bit extremes", coins::Sum(std::numeric_limits<int64_t>::max(), 1), kMost},
      {"downwards", coins::Sum(kLeast, -1), kLeast},
      {"a count times a multiplier", coins::Times(12, 2), 24},
      {"a huge multiplier", coins::Times(70000, 70000), kMost},
      {"64-bit overflow in the product", coins::Times(std::numeric_limits<int64_t>::max(), 3), kMost},
      {"a negative product", coins::Times(-70000, 70000), kLeast},
      {"a figure floored", coins::Floor(43.99), 43},
      {"an infinite figure", coins::Floor(inf), kMost},
      {"a figure too large", coins::Floor(1e30), kMost},
      {"NaN pays nothing", coins::Floor(std::nan("")), 0},
      {"a negative figure pays nothing", coins::Floor(-5.5), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(Coins, EarningAndSpendingUseTheFreshBalance) {
  lrtest::Harness h;
  // Adding 155 to this balance lands 55 past the largest int32_t, so the sum has to stop at kMost.
  engine::PlayerPrefs::SetInt(PrefKeys::Currency, kMost - 100);
  EXPECT_EQ(coins::Earn(155), kMost);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(PrefKeys::Currency), kMost);  // not -2147483541

  // Sets the balance without going through coins. Had Earn's result been remembered, the 501 below
  // would be granted out of kMost.
  engine::PlayerPrefs::SetInt(PrefKeys::Currency, 500);
  EXPECT_FALSE(coins::Spend(501));
  EXPECT_FALSE(coins::Spend(-10));  // a negative price would pay the buyer
  EXPECT_EQ(engine::PlayerPrefs::GetInt(PrefKeys::Currency), 500);
  EXPECT_TRUE(coins::Spend(500));  // equal to the balance is allowed
  EXPECT_EQ(engine::PlayerPrefs::GetInt(PrefKeys::Currency), 0);
  EXPECT_EQ(coins::Earn(0), 0);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("Money"));
}
