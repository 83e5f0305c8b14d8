#pragma once
// The showroom: every art piece on display for a look and a screenshot
// (`lanerunner --headless --scene showroom --screenshot showroom.png`). Buses, cars, wheels and
// the siren stand on slowly turning platforms in rows in front of the highway pieces (with the
// other traffic paints parked on it), the kart circuit, buildings, trees and hills.
#include "engine/core/component.h"
#include "engine/core/math/vector.h"

namespace engine {
class Scene;
}

namespace content::art {

// Turns its object about a local axis at a steady rate (degrees per second of game time).
class Turntable final : public engine::Component {
 public:
  engine::Vector3 axis = engine::Vector3::up();
  float degreesPerSecond = 12.0f;
  void Update() override;
};

// Lays the showroom out in `scene` (the templates must be registered).
void BuildShowroom(engine::Scene& scene);

}  // namespace content::art
