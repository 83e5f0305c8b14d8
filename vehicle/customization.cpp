#include "vehicle/customization.h"

#include "engine/core/log.h"
#include "vehicle/car_controller.h"

namespace TROVA_GVM_Customization {

void Repair(TROVA_GVM_CarControllerV3* vehicle) {
  if (!vehicle) {
    engine::Debug::LogError("Vehicle is missing!");
    return;
  }
  vehicle->repairNow = true;
}

}  // namespace TROVA_GVM_Customization
