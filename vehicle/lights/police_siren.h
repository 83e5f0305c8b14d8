#pragma once
// The flashing lights of a fitted siren: the red lamps strobe through the even seconds of game
// time and the blue ones through the odd, lit in every third twentieth of a second (about seven
// flashes a second; see SirenAt in lamp_laws.h). Switched off, they fade out.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/light.h"

class TROVA_GVM_PoliceSiren final : public engine::Component {
 public:
  enum class SirenMode { Off, On };

  SirenMode sirenMode = SirenMode::Off;
  std::vector<engine::Handle<engine::Light>> redLights, blueLights;

  void SetSiren(SirenMode state) { sirenMode = state; }
  void SetSiren(bool on) { sirenMode = on ? SirenMode::On : SirenMode::Off; }

  void Update() override;
};
