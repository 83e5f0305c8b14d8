// The driving interface costs no heap allocation per frame once settled: pedals under pressure, the
// wheel under a dragging finger, the panel writing the bus, needles, the head-up display's texts
// and sliding panels, and the draw lists. (Counts every operator new of this program while on.)
#include <gtest/gtest.h>

#include <cmath>

#include "content/ui/dashboard.h"
#include "engine/render/screen.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_draw.h"
#include "highway/player_handler.h"
#include "tests/support/allocation_count.h"
#include "tests/vehicle/vehicle_fixture.h"
#include "vehicle/ui/dashboard_display.h"
#include "vehicle/ui/mobile_buttons.h"
#include "vehicle/ui/steering_wheel_controller.h"
#include "vehicle/ui/ui_controller.h"


using namespace engine;

namespace {
class DashboardAllocations : public vtest::VehicleTest {};
}  // namespace

TEST_F(DashboardAllocations, TheSettledDashboardDoesNotAllocate) {
  if (!lrtest::AllocationsCounted()) GTEST_SKIP() << "allocations are not counted under the sanitizers";
  vtest::UseControlScheme(TROVA_GVM_Settings::ControllerType::Mobile)->mobileController =
      TROVA_GVM_Settings::MobileController::SteeringWheel;
  Screen::SetSize(1280, 720);
  TROVA_GVM_CarControllerV3* bus = nullptr;
  content::Dashboard dash;
  h.Load([&](Scene& s) {
    vtest::MakeGround();
    // One gear: a gear change starts a routine and a one-shot sound object, by design.
    vtest::BusSetup setup;
    setup.totalGears = 1;
    bus = vtest::MakeBus(setup);
    bus->useNOS = bus->useTurbo = bus->useEngineHeat = bus->useFuelConsumption = true;
    dash = content::BuildDashboard(s);
  });
  TROVA_GVM_SceneManager::Instance()->SetPlayer(bus);
  GameObject* run = GameObject::Create("Run", bus->transform());
  run->SetActive(false);
  auto* player = run->AddComponent<TROVA_ZR_PlayerHandler>();
  run->SetActive(true);
  h.Frames(3);

  TROVA_GVM_UISteeringWheelController& wheel = *dash.controls->steeringWheel;
  const Vector2 centre = wheel.steeringWheelRect->screenPosition();
  auto onWheel = [&](int i) {
    const float a = static_cast<float>(i % 24) * 15 * Mathf::Deg2Rad;
    return centre + Vector2{std::sin(a) * 100, std::cos(a) * 100};
  };
  const Vector2 gas = GameObject::Find("GasPedal")->GetComponent<ui::RectTransform>()->screenRect().center();
  h.input().TouchDown(0, gas);
  h.input().TouchDown(1, onWheel(0));
  ui::UiDrawer& drawer = ui::EventSystem::current().drawer();
  auto frame = [&](int i) {
    h.input().TouchMove(1, onWheel(i));
    player->score += 17;
    player->distance += 0.01f;
    player->combo = (i / 10) % 4;  // panels slide in and out
    h.Frame();
    drawer.Build(ui::EventSystem::current());
  };
  for (int i = 1; i < 60; ++i) frame(i);

  lrtest::StartCountingAllocations();
  for (int i = 60; i < 100; ++i) frame(i);
  EXPECT_EQ(lrtest::StopCountingAllocations(), 0);
  EXPECT_TRUE(wheel.isSteeringWheelPressed());
  EXPECT_GT(bus->speed, 1.0f);
  EXPECT_NE(dash.display->score->text, "0");
}
