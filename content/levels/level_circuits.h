#pragma once
// The twenty level circuits, generated from a seed per level so each looks and drives its own way:
// its shape and length, road width, banking, hills, run-offs and gravel traps, what stands round
// it (hills, a town, forest) and its time of day and weather. The same level always makes the same
// circuit.
#include <string>
#include <vector>

#include "content/art/circuit.h"
#include "content/racing/race_circuit.h"
#include "engine/core/math/color.h"
#include "engine/core/math/vector.h"

namespace content {

inline constexpr int kLevelCount = 20;
inline constexpr int kFirstLevelScene = 9;  // level n is build index 8 + n

enum class LevelWeather { Clear, Haze, Rain, Snow };

// How a level looks: sky, sun and fog.
struct LevelLook {
  std::string name;  // "MORNING", "NIGHT"...
  engine::Color skyTop, skyHorizon, fog, sun, ambientSky, ambientGround;
  float fogDensity = 0.002f, sunIntensity = 1, ambient = 1;
  engine::Vector3 sunEuler{46, 200, 0};
  LevelWeather weather = LevelWeather::Clear;
  bool night = false;
};

struct LevelCircuit {
  int level = 1;
  std::string title;            // "LEVEL 7 - PINE HILL"
  art::CircuitLayout layout;
  std::vector<FarScenery> far;  // empty: a ring of hills
  LevelLook look;
};

// Level 1..20 (out of range: level 1).
const LevelCircuit& GetLevelCircuit(int level);
// The level's place name ("PINE HILL").
std::string LevelPlaceName(int level);
// A race time as the level screens show it: "01:23.4" (minutes, seconds, tenths).
std::string LevelTimeText(float seconds);

}  // namespace content
