#pragma once
// Changes to a vehicle's set-up while the game runs, for the customizer screen and the garage.
// So far: the repair.
class TROVA_GVM_CarControllerV3;

namespace TROVA_GVM_Customization {
// Asks the vehicle's damage model to bring its meshes back to their undamaged shape (over a few
// seconds; `repairNow` clears when it is done). Logs "Vehicle is missing!" without a vehicle.
void Repair(TROVA_GVM_CarControllerV3* vehicle);
}  // namespace TROVA_GVM_Customization
