#pragma once
// The instruments inside a 3D cockpit: dial needles that turn about one of their own axes from
// the pose they were modelled in, and the instrument lamps that light with the headlights. Works
// on the vehicle it is mounted in (found among its parents), not on the player registry.
//
// A dial turns -(multiplier x value) degrees: engine rpm, speed in km/h, engine heat in degrees C
// and fuel in litres, so a multiplier of 270 / 7000 sweeps a rev needle 270 degrees by 7000 rpm.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math/quaternion.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class Light;
}  // namespace engine

class TROVA_GVM_CarControllerV3;

class TROVA_GVM_DashboardObjects : public engine::Component {
 public:
  enum class RotateAround { X = 0, Y = 1, Z = 2 };

  engine::Handle<TROVA_GVM_CarControllerV3> carController;
  engine::Handle<engine::GameObject> RPMMeterDial, speedOMeterDial, engineHeatDial, fuelDial;
  // The dials' local rotations as modelled (recorded on creation).
  engine::Quaternion RPMMeterDialRotation, speedOMeterDialRotation, engineHeatDialRotation, fuelDialRotation;
  float RPMMeterDialMultiplier = 1, speedOMeterDialMultiplier = 1, engineHeatDialMultiplier = 1, fuelDialMultiplier = 1;
  RotateAround rotateAround = RotateAround::Z;
  std::vector<engine::Handle<engine::Light>> dashboardLights;
  float lightIntensity = 1;  // of the lamps while the headlights are on

  void Awake() override;
  void Update() override;

 private:
  void Turn(engine::GameObject* dial, const engine::Quaternion& initial, float degrees) const;
};
