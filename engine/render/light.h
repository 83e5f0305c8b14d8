#pragma once
// Lights. A directional light shines along its object's forward axis from infinitely far away
// (the sun; the brightest one casts the shadow map); point and spot lights sit at the object's
// position and reach `range` metres, a spot light within a cone of `spotAngle` degrees around
// its forward axis. Colour times intensity is what reaches a surface facing the light at no
// distance.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math/color.h"

namespace engine {

struct Flare;

enum class LightType { Spot = 0, Directional = 1, Point = 2 };
// Per-pixel lights shade every pixel; per-vertex ones are cheaper and softer (small lamps,
// flame flicker). Auto lets the quality level's pixel-light budget decide.
enum class LightRenderMode { Auto, ForcePixel, ForceVertex };
enum class LightShadows { None, Hard, Soft };

class Light final : public Component {
 public:
  LightType type = LightType::Point;
  Color color = Color::white();
  float intensity = 1;
  float range = 10;      // m
  float spotAngle = 30;  // full cone angle, degrees
  LightRenderMode renderMode = LightRenderMode::Auto;
  LightShadows shadows = LightShadows::None;  // only the main directional light casts
  float shadowStrength = 1;  // 0..1: how dark its shadows are
  int cullingMask = -1;      // layers lit
  std::shared_ptr<Flare> flare;  // a halo drawn at the light without a LensFlare component

  // Brightness used to rank lights competing for an object's per-pixel slots.
  float luminance() const { return intensity * (0.3f * color.r + 0.59f * color.g + 0.11f * color.b); }

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
