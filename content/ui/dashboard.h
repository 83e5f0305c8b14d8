#pragma once
// The driving interface of the scenes where the player drives a bus: the on-screen controls on
// one canvas, the head-up display and the instruments on another.
//
//   canvas "GVM Controls" (sorting order 4)   TROVA_GVM_MobileButtons: pedals, steering buttons
//                                             or wheel, handbrake, nitrous, headlight flash and
//                                             the drive / neutral / reverse shifter
//   canvas "GVM Dashboard" (sorting order 2)  TROVA_GVM_UIDashboardDisplay: score, distance,
//                                             speed, time, the sliding combo / high-speed /
//                                             oncoming / bomb panels, dashboard switches, the
//                                             message label and the instrument cluster
//
// Both sit above a run's own canvas (order 0) and below its results (10) and pause menu (20).
// The top right corner is left free for a pause button (88 x 84 units).
//
// Controls and switches carry their desktop bindings (docs/controls.md), and their object names
// are what scripts press ("HeadlightsButton", "EngineButton", ...). Call it from a scene builder.
#include "engine/core/scene.h"
#include "engine/core/transform.h"

class TROVA_GVM_DashboardInputs;
class TROVA_GVM_InfoLabel;
class TROVA_GVM_MobileButtons;
class TROVA_GVM_UIDashboardDisplay;

namespace content {

struct DashboardOptions {
  // The score / distance / speed plate and the time-attack clock: the run's one head-up display
  // of its figures. A scene with no run (the proving ground) leaves them out; the sliding panels,
  // switches, instruments and controls stay.
  bool runFigures = true;
};

struct Dashboard {
  TROVA_GVM_MobileButtons* controls = nullptr;
  TROVA_GVM_UIDashboardDisplay* display = nullptr;
  TROVA_GVM_DashboardInputs* instruments = nullptr;
  TROVA_GVM_InfoLabel* infoLabel = nullptr;
};

Dashboard BuildDashboard(engine::Scene& scene, const DashboardOptions& options = {});

// The two halves on their own, under a canvas of the caller's.
TROVA_GVM_MobileButtons* BuildControls(engine::Transform* canvas);
TROVA_GVM_UIDashboardDisplay* BuildHud(engine::Transform* canvas, const DashboardOptions& options, Dashboard& out);

// Publishes the player vehicle's figures and the panel's readings to the debug overlay (F1)
// while `panel` lives.
void WatchDriving(TROVA_GVM_MobileButtons* panel);

}  // namespace content
