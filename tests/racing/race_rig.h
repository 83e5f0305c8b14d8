#pragma once
// Small race rigs for the race vehicle's tests: flat ground, a 1.5 t test car with the race
// vehicle's own defaults, a test motorbike, and a driver that holds a racer's seat and drives
// fixed inputs every physics step.
#include <memory>

#include "engine/core/engine.h"
#include "engine/physics/physic_material.h"
#include "racing/car_controller.h"
#include "racing/motorbike_controller.h"
#include "racing/race_host.h"
#include "tests/support/harness.h"

namespace racetest {

// Holds the racer's seat while enabled and drives `inputs` every physics step.
class HeldInputs final : public engine::Component {
 public:
  engine::Handle<CVLN::RaceVehicle> racer;
  CVLN::RacerInputs inputs;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;
};

// A race of the given kind for the racers of the scene.
class TestRace final : public CVLN::RaceHost {
 public:
  bool drift = false;
  bool IsDriftRace() const override { return drift; }
};

struct Rig {
  std::shared_ptr<engine::PhysicMaterial> asphalt = std::make_shared<engine::PhysicMaterial>("Asphalt", 0.9f);
  // A 4 km square of asphalt with its top at y = 0.
  engine::GameObject* Ground(float size = 4000);
  // The test car at `at` facing `yaw` degrees (0: +z), in km/h, controllable, with a seat holder.
  CVLN::TROVA_Car_Controller* Car(engine::Vector3 at = {}, float yaw = 0);
  CVLN::TROVA_Motorbike_Controller* Motorbike(engine::Vector3 at = {}, float yaw = 0);
  // The racer's input holder (made by Car and Motorbike).
  static HeldInputs& Inputs(CVLN::RaceVehicle& racer);
};

// Sets a racer moving along its forward at `kmh` (body and wheels), as if it had been driving.
void Launch(CVLN::RaceVehicle& racer, float kmh);

}  // namespace racetest
