#include "vehicle/mirror.h"

#include "vehicle/car_controller.h"

void TROVA_GVM_Mirror::Start() {
  cam = GetComponent<engine::Camera>();
  // The renderer's mirrored mode is the projection times a left-right flip, drawn with inverted
  // culling while this camera renders.
  if (cam) cam->mirrored = true;
  carController = GetComponentInParent<TROVA_GVM_CarControllerV3>();
}

void TROVA_GVM_Mirror::Update() {
  if (cam && carController) cam->SetEnabled(carController->canControl);
}
