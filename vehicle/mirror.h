#pragma once
// A rear-view mirror: a camera inside the vehicle that draws its picture flipped left to right
// (with the triangle winding flipped to match), on only while the vehicle is being driven.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"

class TROVA_GVM_CarControllerV3;

class TROVA_GVM_Mirror : public engine::Component {
 public:
  engine::Handle<engine::Camera> cam;
  engine::Handle<TROVA_GVM_CarControllerV3> carController;

  void Start() override;
  void Update() override;
};
