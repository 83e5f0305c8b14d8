/*
 * Drives a settled car off under equal motor torque on its wheels and prints speed, load and slip
 * to read by eye, asserting nothing.
 */
#include <cstdio>
#include "tests/engine/physics/physics_fixture.h"
namespace lrtest {
TEST_F(PhysicsTest, Scratch) {
  Harness h;
  TestCar car;
  h.Load([&](Scene&) { Ground(); car = TestCar::Build(); });
  h.Seconds(1);
  for (WheelCollider* w : car.all) w->motorTorque = 100;
  for (int i = 0; i < 250; ++i) {
    h.Frame();
    // Ten rows, i = 0 to 225, the first one frame after the torque.
    if (i % 25 == 0) {
      // A wheel off the ground prints zero force and slip.
      WheelHit a, b; car.fl->GetGroundHit(a); car.rl->GetGroundHit(b);
      std::printf("%3d v=%.4f vy=%.4f pitch=%.3f F=%.0f/%.0f sf=%.4f/%.4f rpm=%.3f c=%.3f/%.3f\n", i, car.forwardSpeed(), car.body->velocity().y,
        car.body->rotation().eulerAngles().x, a.force, b.force, a.forwardSlip, b.forwardSlip, car.fl->rpm(), car.fl->compression(), car.rl->compression());
    }
  }
}
}
