#pragma once
// Small per-frame helpers of the highway and menu scenes' look (the buttons' click is
// highway/button_sound.h): head-light pools on the road, flares that take their lamp's colour, shiny materials' reflection, a shadow
// that keeps pointing down under a turning vehicle, and an interface marker that follows a
// vehicle on screen.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/render/lens_flare.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/projector.h"

class TROVA_ZR_GamePlayHandler;

// A projector under a head lamp: lit with the lamp (colour x intensity x 0.05 by day, 0.25 at
// night), reaching further and narrowing as the lamp's range grows from 50 m to 200 m.
class TROVA_ZR_HeadlightProjector final : public engine::Component {
 public:
  engine::Handle<TROVA_ZR_GamePlayHandler> gpHandler;
  engine::Handle<engine::Projector> projector;
  engine::Handle<engine::Light> headlight;

  void Start() override;
  void Update() override;
};

// A lens flare under a light: the light's colour, a brightness of its intensity / 15.
class TROVA_ZR_LensFlare final : public engine::Component {
 public:
  engine::Handle<engine::Light> parentLight;
  engine::Handle<engine::LensFlare> flare;

  void Start() override;
  void Update() override;
};

// Gives every listed material the scene's reflection picture ("_Cube") and a reflection colour
// ("_ReflectColor") of white x `reflectionIntensity`.
class TROVA_ZR_ReflectiveShaderSwitcher final : public engine::Component {
 public:
  std::shared_ptr<engine::Texture> reflectiveCube;
  std::vector<std::shared_ptr<engine::Material>> reflectiveMaterials;
  float reflectionIntensity = 1;

  void Start() override;
};

// Keeps a shadow projector pointing straight down under its turning parent: 90 degrees of pitch,
// the root's yaw, no roll.
class TROVA_ZR_ShadowRotConst final : public engine::Component {
 public:
  engine::Handle<engine::Transform> root;

  void Start() override;
  void Update() override;
};

// Places its interface element at the screen point of `target` shifted 1 m along world x (to the
// left when `leftSide`), after every update. Without a target it takes the scene's vehicle.
class TROVA_ZR_Viewport final : public engine::Component {
 public:
  engine::Handle<engine::Transform> target;
  bool leftSide = false;

  void LateUpdate() override;
};
