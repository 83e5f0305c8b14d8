#include "vehicle/saved_tuning.h"

#include "vehicle/car_controller.h"
#include "vehicle/customization.h"

void SavedTuning::Start() {
  // A bus never tuned is left alone: whatever was set on it before its first frame stands.
  auto* car = GetComponent<TROVA_GVM_CarControllerV3>();
  if (TROVA_GVM_Customization::HasSavedStats(car)) TROVA_GVM_Customization::LoadStats(car);
}
