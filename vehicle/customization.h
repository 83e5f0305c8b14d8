#pragma once
// Changes to a vehicle's set-up while the game runs, for the customizer screen and the garage.
// So far: the repair and fitting other wheels.
#include "engine/core/resources.h"

class TROVA_GVM_CarControllerV3;

namespace TROVA_GVM_Customization {
// Asks the vehicle's damage model to bring its meshes back to their undamaged shape (over a few
// seconds; `repairNow` clears when it is done). Logs "Vehicle is missing!" without a vehicle.
void Repair(TROVA_GVM_CarControllerV3* vehicle);

// Shows a copy of `wheel` on every wheel of the vehicle in place of its own model: the model's
// mesh is hidden, its children (an earlier fitted wheel among them) are switched off, and the
// copy sits at the model's place as its child, so it spins and steers with it. Right-hand copies
// are mirrored. The copy is scaled to the wheel's radius (a catalogue wheel is made at one size;
// a van's wheels are smaller). Wheels fitted earlier by this call are removed, never piled up.
// Logs "Vehicle is missing!" without a vehicle.
void ChangeWheels(TROVA_GVM_CarControllerV3* vehicle, const engine::Template& wheel);
}  // namespace TROVA_GVM_Customization
