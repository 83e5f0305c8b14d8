#pragma once
// Coins: the balance under "Currency" and every sum of coins worked out on the way to it. The
// balance is a 32-bit integer in the store, so every sum saturates at that type's range instead
// of wrapping (a balance near 2^31 plus a run's pay stays at the most a balance holds), and a
// figure turned into coins (distance times a multiplier) is floored and saturated the same way.
#include <cstdint>
#include <limits>

namespace coins {

inline constexpr int32_t kMost = std::numeric_limits<int32_t>::max();

// a + b, held within the balance's range.
int32_t Sum(int64_t a, int64_t b);
// count * each, held within the balance's range.
int32_t Times(int64_t count, int64_t each);
// Whole coins for a figure: floored, 0 for a negative or NaN figure, at most kMost.
int32_t Floor(double figure);

// Earning adds to the freshly read balance ("Currency"); returns the balance written.
int32_t Earn(int64_t amount);
// The spending pattern: allowed when the price is not negative and the freshly read balance is at
// least the price; then the balance minus the price is written. False changes nothing.
bool Spend(int64_t price);

}  // namespace coins
