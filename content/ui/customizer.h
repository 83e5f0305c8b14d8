#pragma once
// The tuning workshop's screen (TROVA_GVM_CustomizerExample) on a canvas of its own, "GVM
// Customizer" (sorting order 6: above the driving controls, below a run's results and pause
// menu). Closed, it shows only its way in (a "TUNE" button, optional); open, a column of the
// four menu tabs, the repair / save / load / reset buttons and the button that hands the bus
// back, and beside it the menu pulled out:
//
//   WHEELS          wheel model, cambers, ride height (with low / mid / high), suspension travel
//   CONFIGURATION   springs and dampers, gear-shift and clutch thresholds, drivetrain, top speed,
//                   brake and engine torque, gearbox, nitrous, turbo, flames, rev limiter, clutch
//                   margin, the flame preview
//   STEERING AIDS   TCS, ABS, ESP, steering helper and its strength, counter-steering
//   COLOURS         tyre-smoke and headlight colours by sliders, the smoke preview
//
// Object names scripts press: "TuneButton", "WheelsMenuButton", "ConfigurationMenuButton",
// "SteeringAidsMenuButton", "ColorsMenuButton", "RepairButton", "SaveButton", "LoadButton",
// "ResetButton", "DoneButton", "RideLowButton", "RideMidButton", "RideHighButton".
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/input/key_code.h"

class TROVA_GVM_CustomizerExample;

namespace content {

struct CustomizerOptions {
  bool openButton = true;                             // the "TUNE" button while closed
  engine::KeyCode toggleKey = engine::KeyCode::None;  // a key that opens and closes it
  std::string doneLabel = "DRIVE";                    // the button that hands the bus back
  std::vector<engine::GameObject*> hideWhileOpen;     // the driving controls, the garage's menus
};

// Call from a scene builder.
TROVA_GVM_CustomizerExample* BuildCustomizer(const CustomizerOptions& options = {});

}  // namespace content
