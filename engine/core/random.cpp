/*
 * Expands one 64-bit seed into four words of state and derives every number, point and rotation
 * here from that stream. NextU32 is the one step that advances the state; the other draws reach it
 * directly or through value and Range. Adding, removing or reordering draws therefore changes the
 * results that follow.
 */
#include "engine/core/random.h"

#include <cmath>

namespace engine {

namespace {
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
// k must be 1 to 31, since shifting a 32-bit value by 32 is undefined.
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void RandomSource::Seed(uint64_t seed) {
  uint64_t x = seed;
  const uint64_t a = SplitMix(x), b = SplitMix(x);
  s_[0] = static_cast<uint32_t>(a);
  s_[1] = static_cast<uint32_t>(a >> 32);
  s_[2] = static_cast<uint32_t>(b);
  s_[3] = static_cast<uint32_t>(b >> 32);
  // An all-zero state would stay zero through the xors and rotations, and NextU32 would return 0
  // forever.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t RandomSource::NextU32() {
  const uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  const uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

float RandomSource::value() {
  // 24 random bits over 2^24 - 1 so both 0 and 1 can come out.
  return static_cast<float>(NextU32() >> 8) / 16777215.0f;
}

int RandomSource::Range(int lo, int hiExclusive) {
  if (hiExclusive <= lo) return lo;
  // Widened before subtracting, because hiExclusive - lo can overflow an int.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hiExclusive) - lo);
  // Multiply-shift keeps the bias below 2^-32 for any span a game uses.
  const uint64_t r = (static_cast<uint64_t>(NextU32()) * span) >> 32;
  // For Range(0, 10), a draw of 0x80000000 is half of 2^32, so r is 5.
  return static_cast<int>(lo + static_cast<int64_t>(r));
}

float RandomSource::Range(float lo, float hi) { return lo + (hi - lo) * value(); }

Vector3 RandomSource::insideUnitSphere() {
  for (;;) {
    // Points outside the sphere are redrawn, which keeps the density even but makes the number of
    // draws vary.
    const Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

Vector2 RandomSource::insideUnitCircle() {
  for (;;) {
    const Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

Vector3 RandomSource::onUnitSphere() {
  for (;;) {
    const Vector3 p = insideUnitSphere();
    // Anything kept is longer than 1e-3, so normalized cannot fall back to zero.
    if (p.sqrMagnitude() > 1e-6f) return p.normalized();
  }
}

Quaternion RandomSource::rotation() {
  return Quaternion::Euler(Range(0.0f, 360.0f), Range(0.0f, 360.0f), Range(0.0f, 360.0f));
}

}  // namespace engine
