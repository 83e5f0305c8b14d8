#include "vehicle/saved_tuning.h"

#include "vehicle/car_controller.h"
#include "vehicle/customization.h"

void SavedTuning::Start() {
  if (auto* car = GetComponent<TROVA_GVM_CarControllerV3>()) TROVA_GVM_Customization::LoadStats(car);
}
