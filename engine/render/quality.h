#pragma once
// Quality levels 0 (the lightest) to 5 (the richest). Each level sets how many pixels are shaded,
// whether and how finely the sun casts shadows, and which effects are drawn. The game's own
// graphics buttons pick 0, 1 or 2; the window starts at kDefaultLevel.
#include <string>

namespace engine {

struct QualityLevel {
  std::string name;
  float resolutionScale = 1;    // of the output size, 0.5..1; the picture is scaled up to fit
  int shadowMapSize = 2048;     // texels per side of the sun's shadow map; 0: no shadow map
  float shadowDistance = 80;    // m from the camera that shadows reach
  bool softShadows = true;      // several filtered taps per pixel instead of one
  int pixelLightCount = 4;      // point and spot lights lit per pixel on one object (the rest per vertex)
  float particleRate = 1;       // multiplies particle emission over time (bursts are kept)
  bool lensFlares = true;
  bool projectors = true;       // light pools and blob shadows
  int antiAliasing = 0;         // samples per pixel (0: off)
  // Edges smoothed after drawing (gles/fxaa_pass.h), where multisampling would cost too much; not
  // with multisampling on (the edges are smooth already).
  bool fxaa = false;
  bool bloom = false;           // the bloom pass may run (when the game switches it on: PostEffects)
};

namespace QualitySettings {
inline constexpr int kLevelCount = 6;
inline constexpr int kDefaultLevel = 3;
int GetQualityLevel();
// Out-of-range levels are clamped.
void SetQualityLevel(int level, bool applyExpensiveChanges = true);
const QualityLevel& current();
const QualityLevel& level(int index);
// Changes the current level's table in place (tests, benches, a settings screen).
QualityLevel& mutableCurrent();
}  // namespace QualitySettings

}  // namespace engine
