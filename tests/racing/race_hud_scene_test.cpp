// The race HUD in a race on the oval: its layout at the reference size and on smaller and larger
// 16:9 screens (every piece on screen, none over another — the HUD's cards and gauges, the
// standings, the minimap, the race controls — and none over the player's racer in the chase view
// for a lap), and the gauges reading the player's bus.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/core/math/mathf.h"
#include "engine/render/screen.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "racing/camera_manager.h"
#include "racing/mobile_controls.h"
#include "racing/race_ui.h"
#include "racing/race_vehicle.h"
#include "racing/racer_body.h"
#include "racing/statistics.h"
#include "tests/racing/race_scene_fixture.h"

using namespace engine;
using namespace CVLN;

namespace {

struct Piece {
  std::string name;
  Rect rect;  // screen pixels
};

class HudInARace : public racetest::OvalRace {
 protected:
  void TearDown() override { Screen::SetSize(1280, 720); }

  // What shows while racing: the HUD's pieces, the minimap's view and every race control.
  static std::vector<Piece> Pieces() {
    std::vector<Piece> out;
    for (const char* name : {"PositionCard", "Gauges"})
      if (const GameObject* g = GameObject::Find(name); g && g->activeInHierarchy())
        out.push_back({name, g->GetComponent<ui::RectTransform>()->screenRect()});
    for (int k = 1; k <= 8; ++k)
      if (const GameObject* g = GameObject::Find("Standing " + std::to_string(k)); g && g->activeInHierarchy())
        out.push_back({g->name, g->GetComponent<ui::RectTransform>()->screenRect()});
    if (const TROVA_CameraManager* cameras = TROVA_CameraManager::instance.get())
      if (const Camera* map = cameras->minimapCamera.get(); map && map->isActiveAndEnabled()) out.push_back({"Minimap", map->pixelRect()});
    for (const TROVA_UIButton* b : FindObjectsOfType<TROVA_UIButton>())
      if (b->gameObject()->activeInHierarchy()) out.push_back({b->gameObject()->name, b->GetComponent<ui::RectTransform>()->screenRect()});
    return out;
  }

  // The player's racer on screen: the middle half (each way) of its body's box seen by the camera
  // in use (the whole box's corners reach well past the body when it is seen at an angle).
  Rect RacerOnScreen() const {
    const TROVA_Statistics* p = Player();
    const Camera* camera = TROVA_CameraManager::instance->activeCamera();
    const BodyBox box = BodyBoxOf(*p->gameObject());
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (int k = 0; k < 8; ++k) {
      const Vector3 local{k & 1 ? box.max.x : box.min.x, k & 2 ? box.max.y : box.min.y, k & 4 ? box.max.z : box.min.z};
      const Vector3 s = camera->WorldToScreenPoint(p->transform()->TransformPoint(local));
      x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
    }
    const float w = x1 - x0, hgt = y1 - y0;
    return {x0 + w / 4, y0 + hgt / 4, w / 2, hgt / 2};
  }
};

TEST_F(HudInARace, EveryPieceOnScreenNoneOverAnotherAndNoneOverTheRacerInTheChaseView) {
  struct Size {
    int width, height;
  } sizes[] = {{1280, 720}, {854, 480}, {1920, 1080}};
  for (const Size& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    Screen::SetSize(size.width, size.height);
    content::RaceSceneSetup s;
    s.racers = 8;
    s.laps = 1;
    Race(s, false);  // the player's input: its controls show
    ASSERT_TRUE(Started());
    h.Seconds(1);
    const std::vector<Piece> pieces = Pieces();
    ASSERT_GE(pieces.size(), 12u);
    const Rect screen{0, 0, static_cast<float>(size.width), static_cast<float>(size.height)};
    for (size_t a = 0; a < pieces.size(); ++a) {
      const Rect& r = pieces[a].rect;
      EXPECT_TRUE(r.x >= screen.x && r.y >= screen.y && r.xMax() <= screen.xMax() && r.yMax() <= screen.yMax()) << pieces[a].name;
      for (size_t b = a + 1; b < pieces.size(); ++b) EXPECT_FALSE(r.Overlaps(pieces[b].rect)) << pieces[a].name << " / " << pieces[b].name;
    }
    // The AI drives the player's racer round the oval: the chase view keeps it clear all the way.
    race->AddAiDriver(*Player()->gameObject());
    int frames = 0;
    std::string covered;
    ASSERT_TRUE(Until([&] {
      if (++frames % 5 == 0 && covered.empty()) {
        const Rect racer = RacerOnScreen();
        for (const Piece& p : Pieces())
          if (p.rect.Overlaps(racer))
            covered = p.name + " over the racer at " + std::to_string(racer.x) + ", " + std::to_string(racer.y) + ", " +
                      std::to_string(racer.width) + " x " + std::to_string(racer.height);
      }
      return Player()->finishedRace || !covered.empty();
    }, 120));
    EXPECT_EQ(covered, "");
  }
}

TEST_F(HudInARace, TheGaugesReadTheBussSpeedInItsUnitItsGearTheNeedleLawAndTheNitroLeft) {
  content::RaceSceneSetup s;
  s.racers = 2;
  s.laps = 1;
  Race(s);
  ASSERT_TRUE(Started());
  h.Seconds(6);
  RaceVehicle* bus = Player()->GetComponent<RaceVehicle>();
  const TROVA_RaceUI::VehicleUI& g = TROVA_RaceUI::instance->vehicleUI;
  ASSERT_TRUE(g.currentSpeed && g.currentGear && g.needle && g.nitroBar);
  bus->nitroCapacity = 0.4f;
  for (SpeedUnit unit : {SpeedUnit::KPH, SpeedUnit::MPH}) {
    bus->_speedUnit = unit;
    h.Frame();
    const int gearBefore = bus->currentGear;  // a shift may come after the HUD's frame
    h.Frame();
    ASSERT_GT(bus->currentSpeed, 5);
    const char* name = unit == SpeedUnit::KPH ? "KPH" : "MPH";
    SCOPED_TRACE(name);
    EXPECT_EQ(g.currentSpeed->text, ToString(bus->currentSpeed, "F0") + name);  // "98KPH"
    EXPECT_TRUE(g.currentGear->text == std::to_string(bus->currentGear) || g.currentGear->text == std::to_string(gearBefore))
        << g.currentGear->text;
    // -20 + 240 x (speed / 220 x 0.85), the needle at -(rotation - 80) degrees.
    const float rotation = -20 + 240 * std::clamp(bus->currentSpeed / 220 * 0.85f, 0.0f, 1.0f);
    EXPECT_NEAR(g.needleRotation, rotation, 0.01f);
    EXPECT_NEAR(Mathf::DeltaAngle(g.needle->localEulerAngles().z, -(rotation - 80)), 0, 0.05f);
    EXPECT_FLOAT_EQ(g.nitroBar->fillAmount, bus->nitroCapacity);
  }
}

}  // namespace
