#pragma once
// The look of a scene's air: sky gradient, ambient light and fog. Each scene has its own (a scene
// system), so loading a night scene never keeps the day's fog; the scene builder sets it.
#include <memory>

#include "engine/core/math/color.h"
#include "engine/core/scene.h"
#include "engine/render/material.h"

namespace engine {

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct RenderSettings final : SceneSystem {
  explicit RenderSettings(Scene&) {}

  // Sky: a vertical gradient drawn behind everything by cameras that clear to the sky.
  Color skyTopColor = Color::FromBytes(62, 120, 196);
  Color skyHorizonColor = Color::FromBytes(178, 208, 232);
  Color skyGroundColor = Color::FromBytes(96, 100, 104);  // below the horizon
  float skyExponent = 0.6f;  // < 1 keeps the pale band near the horizon narrow
  // A soft disc around the main directional light's direction (0: none).
  float sunSize = 0.03f;

  // Ambient: hemisphere light, sky colour from above blending to ground colour from below.
  Color ambientSkyColor = Color::FromBytes(150, 165, 190);
  Color ambientGroundColor = Color::FromBytes(80, 76, 70);
  float ambientIntensity = 1;

  bool fog = false;
  FogMode fogMode = FogMode::ExponentialSquared;
  Color fogColor = Color::FromBytes(178, 208, 232);
  float fogDensity = 0.01f;                   // per metre, exponential modes
  float fogStartDistance = 0, fogEndDistance = 300;  // m, linear mode

  // The scene's reflection picture (what shiny materials get as "_Cube"); kept for them, not drawn.
  std::shared_ptr<Texture> customReflection;

  // The active scene's settings.
  static RenderSettings& Get();
};

}  // namespace engine
