// The driving interface drawn for real over the proving ground, off screen: the instruments, the
// pedals and the steering buttons show where they were laid out, and the picture keeps the scene
// behind them. LR_KEEP_PICTURES=dir keeps the pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "content/art/art.h"
#include "content/game_options.h"
#include "content/ui/dashboard.h"
#include "content/vehicles/buses.h"
#include "content/vehicles/proving_ground.h"
#include "engine/platform/offscreen.h"
#include "engine/ui/rect_transform.h"
#include "highway/player_handler.h"
#include "vehicle/ui/dashboard_display.h"
#include "engine/ui/text.h"
#include "tests/vehicle/vehicle_fixture.h"
#include "vehicle/ui/mobile_buttons.h"
#include "vehicle/ui/ui_controller.h"

using namespace engine;

namespace {

constexpr int kWidth = 1280, kHeight = 720;

float Diff(Color a, Color b) { return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)}); }

class DashboardPicture : public vtest::VehicleTest {
 protected:
  void SetUp() override {
    VehicleTest::SetUp();
    vtest::UseControlScheme(TROVA_GVM_Settings::ControllerType::Mobile);
    content::art::RegisterArtTemplates();
    content::RegisterBusTemplates();
    std::string error;
    view = OffscreenView::Create(kWidth, kHeight, error);
    ASSERT_TRUE(view) << error;
  }
  Image Shoot(const std::string& name) {
    Image img = view->Render();
    if (const char* keep = std::getenv("LR_KEEP_PICTURES")) {
      std::string error;
      WritePng(std::string(keep) + "/" + name + ".png", img, error);
    }
    return img;
  }
  // The picture's mean colour over a named interface object's rectangle (image rows run top down).
  static Color Under(const Image& img, const char* name) {
    GameObject* g = GameObject::Find(name);
    EXPECT_TRUE(g) << name;
    if (!g) return {};
    const Rect r = g->GetComponent<ui::RectTransform>()->screenRect();
    Color sum{0, 0, 0, 0};
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x, ++n)
        sum = sum + img.At(std::clamp(x, 0, kWidth - 1), std::clamp(kHeight - 1 - y, 0, kHeight - 1));
    return n ? sum * (1.0f / static_cast<float>(n)) : sum;
  }
  std::unique_ptr<OffscreenView> view;
};

}  // namespace

TEST_F(DashboardPicture, TheDashboardDrawsOverTheProvingGround) {
  content::GameOptions::Current().bus = 0;
  content::Dashboard dash;
  h.Load([&](Scene& s) {
    content::BuildProvingGround(s);
    dash = content::BuildDashboard(s);
  }, "proving-ground");
  // Drive a little so the needles leave their stops: the gas pedal held by a finger.
  const Vector2 gas = GameObject::Find("GasPedal")->GetComponent<ui::RectTransform>()->screenRect().center();
  h.input().TouchDown(0, gas);
  h.Seconds(3);
  const Image driving = Shoot("dashboard_driving");
  h.input().TouchUp(0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  ASSERT_EQ(driving.width, kWidth);

  TROVA_GVM_CarControllerV3* bus = TROVA_GVM_SceneManager::Instance()->activePlayerVehicle;
  ASSERT_TRUE(bus);
  EXPECT_GT(bus->speed, 10.0f) << "the on-screen gas pedal drives the bus";

  // The pedals carry their tints, the steering buttons their blue-grey.
  const Color gasPixel = Under(driving, "GasPedal");
  EXPECT_GT(gasPixel.g, gasPixel.r + 0.1f) << "green gas pedal";
  const Color brakePixel = Under(driving, "BrakePedal");
  EXPECT_GT(brakePixel.r, brakePixel.g + 0.1f) << "red brake pedal";
  const Color steer = Under(driving, "SteerLeft");
  EXPECT_GT(steer.b, steer.r) << "blue-grey steering button";
  // The speedometer's face is dark glass (just above its hub, below the scale), unlike the sunlit
  // asphalt and sky around it.
  const Rect speedo = GameObject::Find("Speedometer")->GetComponent<ui::RectTransform>()->screenRect();
  const Color dial = driving.At(static_cast<int>(speedo.center().x), kHeight - 1 - static_cast<int>(speedo.center().y + 35));
  EXPECT_LT(dial.r + dial.g + dial.b, 0.4f);
  // Between the controls the scene shows: sky high in the middle.
  const Color sky = driving.At(kWidth / 2, kHeight / 4);
  EXPECT_GT(sky.b, sky.r);
  EXPECT_GT(Diff(sky, dial), 0.2f);
}

TEST_F(DashboardPicture, TheWheelLayoutAndARunsPanelsDraw) {
  content::GameOptions::Current().bus = 0;
  content::Dashboard dash;
  h.Load([&](Scene& s) {
    content::BuildProvingGround(s);
    dash = content::BuildDashboard(s);
  }, "proving-ground");
  dash.controls->SetMobileController(2);
  TROVA_GVM_CarControllerV3* bus = TROVA_GVM_SceneManager::Instance()->activePlayerVehicle;
  ASSERT_TRUE(bus);
  // A run's figures, through a highway player handler on the bus.
  GameObject* run = GameObject::Create("Run", bus->transform());
  run->SetActive(false);
  auto* player = run->AddComponent<TROVA_ZR_PlayerHandler>();
  run->SetActive(true);
  player->score = 4821;
  player->distance = 2.37f;
  player->speed = 96;
  player->combo = 4;
  player->highSpeedCurrent = 3.4f;
  h.Seconds(1.5);
  const Image img = Shoot("dashboard_wheel_run");

  // The wheel's dark rim left of its centre, where the steering buttons were.
  const Rect wheel = GameObject::Find("SteeringWheelImage")->GetComponent<ui::RectTransform>()->screenRect();
  const Color rim = img.At(static_cast<int>(wheel.x + wheel.width * 0.09f), kHeight - 1 - static_cast<int>(wheel.center().y));
  EXPECT_LT(rim.r + rim.g + rim.b, 0.9f);
  EXPECT_FALSE(GameObject::Find("SteerLeft")) << "the steering buttons are hidden with the wheel";
  // The combo and high-speed plates slid in: dark glass where they rest.
  for (const char* panel : {"ComboPanel", "HighSpeedPanel"}) {
    const Color c = Under(img, panel);
    EXPECT_LT(c.r + c.g + c.b, 1.2f) << panel;
  }
  EXPECT_EQ(dash.display->score->text, "4821");
}

