/*
 * Works out coin sums in 64 bits and clamps them to the 32-bit range before they reach the store.
 * Earn and Spend keep no copy of the balance; each reads it, changes it and writes it back.
 */
#include "player_data/coins.h"

#include <algorithm>
#include <cmath>

#include "engine/prefs/player_prefs.h"
#include "player_data/pref_keys.h"

namespace coins {

namespace {
constexpr int64_t kLeast = std::numeric_limits<int32_t>::min();

int32_t Held(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, kLeast, kMost)); }
}  // namespace

int32_t Sum(int64_t a, int64_t b) {
  int64_t s = 0;
  // A sum overflows only when both terms have the same sign, so the sign of a tells which end was
  // passed.
  if (__builtin_add_overflow(a, b, &s)) return a > 0 ? kMost : static_cast<int32_t>(kLeast);
  return Held(s);
}

int32_t Times(int64_t count, int64_t each) {
  int64_t p = 0;
  if (__builtin_mul_overflow(count, each, &p)) return (count < 0) != (each < 0) ? static_cast<int32_t>(kLeast) : kMost;
  return Held(p);
}

int32_t Floor(double figure) {
  if (!(figure > 0)) return 0;  // negative, zero or NaN
  const double f = std::floor(figure);
  // Compared before the cast, because converting a double beyond the int range is undefined;
  // infinity ends here as kMost.
  return f >= static_cast<double>(kMost) ? kMost : static_cast<int32_t>(f);
}

int32_t Earn(int64_t amount) {
  const int32_t balance = Sum(engine::PlayerPrefs::GetInt(PrefKeys::Currency), amount);
  engine::PlayerPrefs::SetInt(PrefKeys::Currency, balance);
  return balance;
}

bool Spend(int64_t price) {
  const int32_t balance = engine::PlayerPrefs::GetInt(PrefKeys::Currency);
  if (price < 0 || balance < price) return false;
  return engine::PlayerPrefs::SetInt(PrefKeys::Currency, static_cast<int32_t>(balance - price));
}

}  // namespace coins
