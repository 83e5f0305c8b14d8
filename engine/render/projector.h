#pragma once
// A light projector casts its material's texture along its forward axis onto the surfaces in
// its cone (or box, when orthographic): head-light pools on the road, a blob shadow under a car.
// The material's blend mode decides whether it adds light (Additive, the default for opaque
// materials) or darkens (Multiply). Its colour scales the pattern; the texture is the pattern
// (null: a soft round spot). Light fades to nothing at the far plane.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math/matrix.h"
#include "engine/render/frustum.h"
#include "engine/render/material.h"

namespace engine {

class Projector final : public Component {
 public:
  float nearClipPlane = 0.1f;  // m
  float farClipPlane = 100;    // m
  float fieldOfView = 60;      // vertical, degrees
  float aspectRatio = 1;
  bool orthographic = false;
  float orthographicSize = 10;  // half height, m
  int ignoreLayers = 0;         // layer mask of objects it does not shine on
  std::shared_ptr<Material> material;

  // A copy of the material owned by this projector, made once, so changing its colour per lamp
  // touches no other lamp.
  std::shared_ptr<Material> ownMaterial();

  // World to the projector's clip space, and the volume it reaches.
  Matrix4x4 viewProjection() const;
  Frustum frustum() const { return Frustum::FromMatrix(viewProjection()); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  bool ownsMaterial_ = false;
};

}  // namespace engine
