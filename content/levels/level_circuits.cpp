#include "content/levels/level_circuits.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "engine/core/format.h"
#include "engine/core/random.h"

using namespace engine;

namespace content {

namespace {

constexpr float kTwoPi = 6.2831853f;

// Words the level names are made of.
constexpr const char* kPlaceFirst[] = {"PINE", "RIVER", "STONE", "MAPLE", "SUNSET", "HARBOUR", "CEDAR", "IRON", "MEADOW", "NORTH"};
constexpr const char* kPlaceSecond[] = {"HILL", "BEND", "VALLEY", "RING", "PARK", "LOOP", "RIDGE", "FIELDS", "POINT", "CROSS"};

// The looks the levels cycle through; a seed picks among them so neighbours differ.
LevelLook LookNamed(int which) {
  LevelLook l;
  switch (which % 7) {
    case 0:  // a clear morning, low warm sun
      l = {"MORNING", Color::FromBytes(92, 150, 214), Color::FromBytes(236, 210, 178), Color::FromBytes(226, 214, 196),
           Color::FromBytes(255, 220, 176), Color::FromBytes(170, 170, 186), Color::FromBytes(90, 80, 68),
           0.0022f, 0.95f, 1.0f, {18, 110, 0}};
      break;
    case 1:  // noon
      l = {"NOON", Color::FromBytes(52, 116, 200), Color::FromBytes(178, 210, 236), Color::FromBytes(182, 210, 234),
           Color::FromBytes(255, 248, 232), Color::FromBytes(150, 165, 190), Color::FromBytes(84, 80, 72),
           0.0016f, 1.1f, 1.0f, {62, 200, 0}};
      break;
    case 2:  // a hazy afternoon
      l = {"HAZE", Color::FromBytes(120, 150, 186), Color::FromBytes(214, 212, 200), Color::FromBytes(206, 204, 192),
           Color::FromBytes(255, 238, 210), Color::FromBytes(170, 168, 164), Color::FromBytes(96, 90, 80),
           0.0058f, 0.85f, 1.05f, {40, 250, 0}};
      l.weather = LevelWeather::Haze;
      break;
    case 3:  // evening, the sun going down orange
      l = {"EVENING", Color::FromBytes(58, 70, 132), Color::FromBytes(246, 148, 84), Color::FromBytes(214, 150, 112),
           Color::FromBytes(255, 160, 92), Color::FromBytes(150, 120, 130), Color::FromBytes(70, 56, 52),
           0.0028f, 0.8f, 0.85f, {9, 290, 0}};
      break;
    case 4:  // rain under a grey sky
      l = {"RAIN", Color::FromBytes(92, 100, 112), Color::FromBytes(150, 156, 164), Color::FromBytes(128, 134, 142),
           Color::FromBytes(200, 205, 215), Color::FromBytes(120, 126, 136), Color::FromBytes(60, 62, 66),
           0.0075f, 0.45f, 0.9f, {55, 40, 0}};
      l.weather = LevelWeather::Rain;
      break;
    case 5:  // night: moonlight and the buses' own lamps
      l = {"NIGHT", Color::FromBytes(8, 12, 30), Color::FromBytes(30, 40, 70), Color::FromBytes(18, 24, 42),
           Color::FromBytes(150, 170, 230), Color::FromBytes(46, 56, 88), Color::FromBytes(22, 22, 28),
           0.0035f, 0.3f, 0.6f, {35, 140, 0}};
      l.night = true;
      break;
    default:  // a snowy day
      l = {"SNOW", Color::FromBytes(150, 170, 196), Color::FromBytes(220, 228, 238), Color::FromBytes(212, 220, 230),
           Color::FromBytes(245, 245, 255), Color::FromBytes(200, 208, 220), Color::FromBytes(170, 170, 176),
           0.006f, 0.75f, 1.0f, {40, 20, 0}};
      l.weather = LevelWeather::Snow;
      break;
  }
  return l;
}

// The circuit's control points: a start straight along +z at x = r0 (the grid behind the line,
// the first bend well after it), then points round a centre at growing angles, so the loop never
// crosses itself, with their distance from the centre, the loop's stretch and its hills drawn
// from the seed.
struct Shape {
  int points;        // round the loop, besides the straight
  float radius;      // m
  float wobble;      // how far each point's distance may stray, fraction of the radius
  float stretch;     // x over z
  float hills;       // m of height either way
  float width;       // m, kerb to kerb
  float bank;        // degrees at the bends
  int bites;         // bends pulled deep into the loop (hairpins, kidney shapes)
  int passes;        // smoothing passes over the points' reach
};

Shape ShapeOf(int style, RandomSource& r) {
  switch (style) {
    case 0:  // fast and open: few bends, long straights
      return {5 + r.Range(0, 3), r.Range(155.0f, 190.0f), 0.2f, r.Range(1.3f, 1.7f), r.Range(0.0f, 2.0f), r.Range(13.0f, 15.0f), 3, r.Range(0, 2), 1};
    case 1:  // technical: many bends close together
      return {9 + r.Range(0, 3), r.Range(142.0f, 170.0f), 0.3f, r.Range(0.9f, 1.25f), r.Range(0.0f, 3.0f), r.Range(10.0f, 12.0f), 0, 2, 1};
    case 2:  // hills
      return {7 + r.Range(0, 2), r.Range(145.0f, 175.0f), 0.24f, r.Range(1.0f, 1.4f), r.Range(6.0f, 10.0f), r.Range(11.0f, 13.0f), 2, 1, 1};
    default:  // sweepers on banked bends
      return {8 + r.Range(0, 2), r.Range(150.0f, 185.0f), 0.2f, r.Range(1.1f, 1.5f), r.Range(1.0f, 4.0f), r.Range(12.0f, 14.5f), 7, 1, 2};
  }
}

art::CircuitLayout LayoutOf(int level, RandomSource& r, bool bites) {
  const int style = (level * 3 + 1) % 4;
  const Shape s = ShapeOf(style, r);
  art::CircuitLayout l;
  char name[24];
  std::snprintf(name, sizeof name, "Level%02d", level);
  l.name = name;
  l.roadWidth = s.width;
  l.railOffset = 6.0f + r.Range(0.0f, 3.0f);

  // The loop in polar form round the origin, x = stretch · d · cos a, z = d · sin a: the start
  // line at a = 0 heading +z.
  // The straight through the start is a chord of the loop's ellipse, 260 m long; five points in
  // a line make it exactly straight from 65 m behind the line to 65 m past it.
  const float chord = std::asin(std::min(0.95f, 130.0f / s.radius));
  const float r0 = s.radius * s.stretch * std::cos(chord);
  std::vector<Vector3> pts;
  std::vector<float> banks;
  for (float z : {0.0f, 65.0f, 130.0f}) pts.push_back({r0, 0, z});
  const float a0 = chord + 0.3f, a1 = kTwoPi - chord - 0.3f;
  std::vector<float> reach(static_cast<size_t>(s.points));
  std::vector<float> angle(reach.size()), height(reach.size());
  for (int k = 0; k < s.points; ++k) {
    const float span = (a1 - a0) / static_cast<float>(s.points);
    angle[static_cast<size_t>(k)] = a0 + (static_cast<float>(k) + 0.5f) * span + r.Range(-0.2f, 0.2f) * span;
    reach[static_cast<size_t>(k)] = 1 + r.Range(-s.wobble, s.wobble);
    height[static_cast<size_t>(k)] = r.Range(-s.hills, s.hills);
  }
  // Neighbours pulled towards each other, so no bend folds back on itself.
  for (int pass = 0; pass < s.passes; ++pass) {
    std::vector<float> smooth = reach;
    for (size_t k = 0; k < reach.size(); ++k) {
      const float before = k == 0 ? 1.0f : reach[k - 1], after = k + 1 == reach.size() ? 1.0f : reach[k + 1];
      smooth[k] = 0.5f * reach[k] + 0.25f * (before + after);
    }
    reach = smooth;
  }
  // Bites: a bend pulled well into the loop, after the smoothing, so it stays deep.
  for (int b = 0; bites && b < s.bites; ++b) {
    const size_t k = static_cast<size_t>(r.Range(1, std::max(2, s.points - 1)));
    reach[k] = std::min(reach[k], r.Range(0.58f, 0.75f));
  }
  std::vector<Vector3> loop;
  for (size_t k = 0; k < reach.size(); ++k)
    loop.push_back({std::cos(angle[k]) * s.radius * reach[k] * s.stretch, height[k], std::sin(angle[k]) * s.radius * reach[k]});
  pts.insert(pts.end(), loop.begin(), loop.end());
  pts.push_back({r0, 0, -130});
  pts.push_back({r0, 0, -65});
  // Half the levels run the other way round: mirrored across x, their bends turn right.
  const bool clockwise = r.value() < 0.5f;
  if (clockwise)
    for (Vector3& p : pts) p.x = -p.x;
  l.controlPoints = pts;
  const float turn = clockwise ? 1.0f : -1.0f;  // positive banking tips the road down to the right
  for (size_t i = 0; i < pts.size(); ++i) {
    const bool straight = i < 3 || i + 2 >= pts.size();
    banks.push_back(straight || s.bank <= 0 ? 0.0f : turn * s.bank * r.Range(0.6f, 1.0f));
  }
  if (s.bank > 0) l.bankDegrees = banks;

  // Run-offs and gravel traps on some of the bends' outsides.
  const int traps = r.Range(1, 4);
  const float around = 2 * 3.14159f * s.radius * (1 + s.stretch) * 0.5f;  // about the loop's length
  for (int k = 0; k < traps; ++k) {
    art::CircuitVerge v;
    const bool sand = r.value() < 0.6f;
    v.name = (sand ? "Gravel" : "Runoff") + std::to_string(k + 1);
    v.material = sand ? "Ground/Sand" : "Road/Shoulder";
    v.side = clockwise ? -1 : 1;
    v.from = around * (0.2f + 0.22f * static_cast<float>(k)) + r.Range(0.0f, 40.0f);
    v.to = v.from + r.Range(50.0f, 110.0f);
    v.inner = 0.3f;
    v.outer = r.Range(4.0f, std::max(4.5f, l.railOffset - 0.5f));
    l.verges.push_back(v);
  }
  return l;
}

// A circuit a bus can race: no bend tighter than kTightest, the road never meeting itself, the
// straight through the start straight.
constexpr float kTightest = 22;  // m

bool Raceable(const art::CircuitLayout& l) {
  const art::CircuitPath path = art::SampleCircuit(l);
  const size_t n = path.points.size();
  if (n < 16) return false;
  const float step = path.length / static_cast<float>(n);
  const size_t k = std::max<size_t>(1, static_cast<size_t>(8 / step));
  for (size_t i = 0; i < n; ++i) {
    const Vector3 a = path.points[(i + n - k) % n], b = path.points[i], c = path.points[(i + k) % n];
    const float ab = Vector3::Distance(a, b), bc = Vector3::Distance(b, c), ca = Vector3::Distance(c, a);
    const float cross = std::fabs((b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x));
    if (cross > 1e-3f && ab * bc * ca / (2 * cross) < kTightest) return false;
  }
  const float clearance = l.roadWidth + 2 * l.kerbWidth + 2 * l.railOffset;
  for (size_t i = 0; i < n; i += 2) {
    for (size_t j = i + 1; j < n; j += 2) {
      const float apart = std::fabs(path.distance[j] - path.distance[i]);
      if (std::min(apart, path.length - apart) < 100) continue;
      if (std::hypot(path.points[i].x - path.points[j].x, path.points[i].z - path.points[j].z) < clearance) return false;
    }
  }
  return true;
}

// What stands round the circuit: a town's buildings, or hills (the default ring).
std::vector<FarScenery> FarOf(const art::CircuitLayout& l, RandomSource& r, bool town) {
  std::vector<FarScenery> far;
  float reach = 0;
  for (const Vector3& p : l.controlPoints) reach = std::max(reach, std::hypot(p.x, p.z));
  if (!town) {
    const int hills = 7 + r.Range(0, 5);
    for (int k = 0; k < hills; ++k) {
      const float a = static_cast<float>(k) / static_cast<float>(hills) * kTwoPi + r.Range(-0.25f, 0.25f);
      const float d = reach + r.Range(170.0f, 320.0f);
      far.push_back({r.value() < 0.4f ? "Art/Hill_Small" : "Art/Hill_Large", {std::cos(a) * d, 0, std::sin(a) * d}, r.Range(0.0f, 360.0f)});
    }
    return far;
  }
  constexpr const char* kBuildings[] = {"Art/Building_House", "Art/Building_Low", "Art/Building_Mid", "Art/Building_Tower"};
  const int blocks = 26 + r.Range(0, 12);
  for (int k = 0; k < blocks; ++k) {
    const float a = static_cast<float>(k) / static_cast<float>(blocks) * kTwoPi + r.Range(-0.05f, 0.05f);
    const float d = reach + r.Range(70.0f, 150.0f);
    const int kind = std::min(3, static_cast<int>(r.Range(0.0f, 4.0f) * (d > reach + 110 ? 1.0f : 0.7f)));
    // Facing the circuit.
    const float yaw = -a * 57.29578f - 90;
    far.push_back({kBuildings[kind], {std::cos(a) * d, 0, std::sin(a) * d}, yaw});
  }
  return far;
}

LevelCircuit MakeLevel(int level) {
  RandomSource r(0x1E7E1u + static_cast<uint64_t>(level) * 7919u);
  LevelCircuit c;
  c.level = level;
  // Drawn again from the same seed's next numbers until it can be raced.
  // (Past thirty draws the deep bends are left out.)
  c.layout = LayoutOf(level, r, true);
  for (int tries = 0; tries < 80 && !Raceable(c.layout); ++tries) c.layout = LayoutOf(level, r, tries < 30);
  c.look = LookNamed((level * 5 + r.Range(0, 2)) % 7);
  c.far = FarOf(c.layout, r, level % 3 == 2);
  c.title = "LEVEL " + std::to_string(level) + " - " + LevelPlaceName(level);
  return c;
}

}  // namespace

std::string LevelPlaceName(int level) {
  const int i = std::clamp(level, 1, kLevelCount) - 1;
  return std::string(kPlaceFirst[i % 10]) + " " + kPlaceSecond[(i * 3 + i / 10) % 10];
}

std::string LevelTimeText(float seconds) {
  const long tenths = std::lround(std::max(0.0f, seconds) * 10);
  return FormatComposite("{0:00}:{1:00}.{2}", {static_cast<double>(tenths / 600), static_cast<double>(tenths / 10 % 60),
                                               static_cast<double>(tenths % 10)});
}

const LevelCircuit& GetLevelCircuit(int level) {
  static const std::array<LevelCircuit, kLevelCount> levels = [] {
    std::array<LevelCircuit, kLevelCount> all;
    for (int n = 1; n <= kLevelCount; ++n) all[static_cast<size_t>(n - 1)] = MakeLevel(n);
    return all;
  }();
  return levels[static_cast<size_t>(std::clamp(level, 1, kLevelCount) - 1)];
}

}  // namespace content
