#pragma once
// One racer at one physics step, as the replay and the ghost record it and play it back: its pose,
// its body's motion and its driver's inputs, and a motorbike's chassis lean beside. 17 floats a
// frame (4 more for a leaning chassis).
//
// Recording takes the frame at the start of a physics step (before the step moves the body);
// playing it back at normal speed puts the body at the frame's pose and motion at the start of the
// same step, dynamic, with the frame's inputs on the racer, so the step that follows moves it as it
// moved then. At any other speed the pose is set directly on a kinematic body (a fast-forward or a
// rewind skips the physics in between). Units: m, m/s, rad/s; inputs as RacerInputs.
#include "engine/core/component.h"
#include "engine/core/math/quaternion.h"
#include "engine/core/math/vector.h"

namespace CVLN {

class RaceVehicle;

struct VehicleState {
  engine::Vector3 Position;
  engine::Quaternion Rotation;
  engine::Vector3 Velocity;
  engine::Vector3 AngularVelocity;
  float Throttle = 0, Brake = 0, Handbrake = 0, Steer = 0;  // Handbrake 0 for a motorbike
};

struct MotorbikeChassisState {
  engine::Quaternion chassisRot;  // the leaning chassis's local rotation
};

// The racer's frame now (its body's motion; zero without a body).
VehicleState CaptureState(const RaceVehicle& racer);
// Puts the object at `frame`: at normal speed its body is moved there by the physics step and left
// dynamic, otherwise it is set there at once on a kinematic body; velocities from the frame. A
// racer gets the frame's inputs, driven by `driver` (who must hold its seat for them to count).
void ApplyState(engine::GameObject& object, const VehicleState& frame, bool normalSpeed, const engine::Component& driver);

}  // namespace CVLN
