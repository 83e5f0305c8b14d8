#pragma once
// The image-effect switches as the picture takes them: "HQLights" turns the scene's real-time sun
// (the light marked by TROVA_ZR_DirectionalLight_RT) on or off, "Bloom" the renderer's bloom pass
// (at the quality levels that have one). "MotionBlur" and "AO" are kept and shown on their
// buttons only. Absent keys get the highway properties' defaults when the component is made.
#include "engine/core/component.h"
#include "engine/core/object.h"

// Marks the scene's real-time directional light.
class TROVA_ZR_DirectionalLight_RT final : public engine::Component {};
// Marks the studio's mark in a corner of the picture.
class TROVA_ZR_Watermark final : public engine::Component {};

class TROVA_ZR_ImageEffects : public engine::Component {
 public:
  engine::Handle<TROVA_ZR_DirectionalLight_RT> directionalLightRT;

  void Check();
  void Awake() override;
};
