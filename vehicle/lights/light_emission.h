#pragma once
// Lamp glass that glows with its lamp: the emission colour of one material of the glass's
// renderer follows the light (its colour, or white for a textured glass, × intensity ×
// `multiplier`; black while the light is off). The material is the renderer's own copy, so one
// bus's lamps never light another's.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math/color.h"
#include "engine/core/object.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

class TROVA_GVM_LightEmission final : public engine::Component {
 public:
  engine::Handle<engine::Light> sharedLight;  // unset: the light on this object
  engine::Handle<engine::Renderer> lightRenderer;  // unset: the renderer on this object
  int materialIndex = 0;
  bool noTexture = true;  // tint by the light's colour
  float multiplier = 1;

  // Resolved on start.
  std::shared_ptr<engine::Material> material;
  std::string emissionColorProperty = "_EmissionColor";
  engine::Color targetColor;

  void Start() override;
  void Update() override;
};
