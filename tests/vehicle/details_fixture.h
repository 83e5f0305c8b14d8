#pragma once
// The game's buses on the proving ground with every fitting the content gives them (lamps,
// exhaust, shadow, the damage and lean set-up) and the settings' effect templates.
#include "content/art/art.h"
#include "content/game_options.h"
#include "content/vehicles/buses.h"
#include "content/vehicles/proving_ground.h"
#include "tests/vehicle/vehicle_fixture.h"

namespace vtest {

class DetailTest : public VehicleTest {
 protected:
  void SetUp() override {
    VehicleTest::SetUp();
    content::art::RegisterArtTemplates();
    content::RegisterBusTemplates();
  }
  // The proving ground with bus `index` (the proving ground's list) spawned at the origin.
  TROVA_GVM_CarControllerV3* Ground(int index) {
    content::GameOptions::Current().bus = index;
    h.Load(content::BuildProvingGround, "proving-ground");
    return TROVA_GVM_SceneManager::Instance()->activePlayerVehicle;
  }
  void Throttle(float v) { h.input().SetAxis("Vertical", v); }
  void Steer(float v) { h.input().SetAxis("Horizontal", v); }
};

}  // namespace vtest
