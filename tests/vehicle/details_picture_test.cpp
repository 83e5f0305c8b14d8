// The vehicle's details as a player sees them, drawn off screen: lamps and flares on the night
// highway, a dented bus, a skid strip on the proving ground, a siren flashing at night.
// LR_KEEP_PICTURES=dir keeps the pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "content/scenes.h"
#include "content/vehicles/fittings.h"
#include "content/vehicles/proving_ground.h"
#include "engine/core/engine.h"
#include "engine/platform/offscreen.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/camera.h"
#include "highway/car_camera.h"
#include "highway/traffic_car.h"
#include "player_data/pref_keys.h"
#include "tests/support/harness.h"
#include "tests/vehicle/vehicle_fixture.h"
#include "vehicle/gvm.h"
#include "vehicle/lights/light.h"
#include "vehicle/lights/police_siren.h"
#include "vehicle/skidmarks/skidmarks.h"

using namespace engine;

namespace {

constexpr int kWidth = 640, kHeight = 360;

bool Reddish(Color c) { return c.r > 0.25f && c.r > 2 * c.g && c.r > 2 * c.b; }
bool Whitish(Color c) { return std::min({c.r, c.g, c.b}) > 0.7f; }
[[maybe_unused]] bool Bluish(Color c) { return c.b > 0.45f && c.b > 1.5f * c.r && c.b > 1.2f * c.g; }

class DetailPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    view = OffscreenView::Create(kWidth, kHeight, error);
    ASSERT_TRUE(view) << error;
    content::RegisterScenes();
    vtest::UseKeyboardScheme();
  }
  Image Shoot(const std::string& name) {
    Image img = view->Render();
    if (const char* keep = std::getenv("LR_KEEP_PICTURES")) {
      std::string error;
      WritePng(std::string(keep) + "/" + name + ".png", img, error);
    }
    return img;
  }
  // The night highway in a mode, the bus handed over.
  TROVA_GVM_CarControllerV3* NightRun(int mode) {
    PlayerPrefs::SetInt(PrefKeys::SelectedModeIndex, mode);
    h.engine.LoadNow(*SceneManager::Find(3));
    h.Seconds(4.5);
    TROVA_GVM_CarControllerV3* bus = TROVA_GVM_SceneManager::Instance()->activePlayerVehicle;
    if (bus) bus->rigid()->isKinematic = true;  // holds still for the picture
    return bus;
  }
  // Takes the main camera over from the chase camera and puts it at `at`, looking at `target`.
  Camera* Watch(Vector3 at, Vector3 target) {
    if (auto* chase = FindObjectOfType<TROVA_ZR_CarCamera>()) chase->SetEnabled(false);
    Camera* cam = Camera::main();
    cam->transform()->SetPosition(at);
    cam->transform()->SetRotation(Quaternion::LookRotation(target - at, Vector3::up()));
    return cam;
  }
  // A traffic car of the night scene placed by hand, facing +z (or -z, oncoming).
  GameObject* Car(const char* name, Vector3 at, bool oncoming) {
    auto t = Resources::FindTemplate(name);
    EXPECT_TRUE(t) << name;
    if (!t) return nullptr;
    GameObject* g = Instantiate(*t, at, Quaternion::Euler(0, oncoming ? 180.0f : 0.0f, 0));
    if (auto* c = g->GetComponent<TROVA_ZR_TrafficCar>()) c->SetEnabled(false);  // stands where it is put, lamps as set
    return g;
  }
  static void Light(GameObject& car, std::initializer_list<const char*> lamps, float intensity) {
    for (const char* n : lamps)
      if (Transform* t = car.transform()->FindDeep(n))
        if (auto* l = t->gameObject()->GetComponent<engine::Light>()) l->intensity = intensity;
  }
  // Pixels within `radius` of where a world point is drawn that satisfy `is`.
  static int Near(const Image& img, const Camera& cam, Vector3 world, int radius, bool (*is)(Color)) {
    const Vector3 s = cam.WorldToScreenPoint(world);
    if (s.z <= 0) return 0;
    const int cx = static_cast<int>(s.x), cy = kHeight - 1 - static_cast<int>(s.y);
    int n = 0;
    for (int y = std::max(0, cy - radius); y <= std::min(kHeight - 1, cy + radius); ++y)
      for (int x = std::max(0, cx - radius); x <= std::min(kWidth - 1, cx + radius); ++x) n += is(img.At(x, y));
    return n;
  }
  static Vector3 Lamp(GameObject& car, const char* name) { return car.transform()->FindDeep(name)->position(); }
  lrtest::Harness h{1.0 / 60.0};
  std::unique_ptr<OffscreenView> view;
};

}  // namespace

TEST_F(DetailPictures, NightHighwaySeenFromBehindShowsRedTailLampsAheadAndWhiteHeadLampsComing) {
  TROVA_GVM_CarControllerV3* bus = NightRun(1);
  ASSERT_TRUE(bus);
  ASSERT_TRUE(bus->lowBeamHeadLightsOn);
  const Vector3 p = bus->transform()->position();
  // A car ahead in the next lane going the same way, one coming the other way beyond the centre line.
  GameObject* ahead = Car("Traffic/Car_Sedan_Black", {6.625f, 0, p.z + 32}, false);
  GameObject* coming = Car("Traffic/Car_Hatchback_Silver", {-2.875f, 0, p.z + 45}, true);
  ASSERT_TRUE(ahead && coming);
  // Both lit as bright as they go: head lamps on, braking.
  for (GameObject* car : {ahead, coming}) {
    Light(*car, {"HeadLight_L", "HeadLight_R"}, 1);
    Light(*car, {"BrakeLight_L", "BrakeLight_R"}, 1);
  }
  // The chase view: behind and above the bus.
  const Camera* cam = Watch(p + Vector3{1.5f, 6, -16}, p + Vector3{0, 1.5f, 20});
  h.Frames(20);
  const Image img = Shoot("night_highway_chase");

  // The car ahead: red at its tail lamps, no white glow from the head lamps it points away.
  EXPECT_GT(Near(img, *cam, Lamp(*ahead, "BrakeLight_L"), 6, Reddish), 4);
  EXPECT_GT(Near(img, *cam, Lamp(*ahead, "BrakeLight_R"), 6, Reddish), 4);
  EXPECT_EQ(Near(img, *cam, Lamp(*ahead, "HeadLight_L"), 8, Whitish), 0);
  EXPECT_EQ(Near(img, *cam, Lamp(*ahead, "HeadLight_R"), 8, Whitish), 0);
  // The oncoming car: white head lamps with their halo, no red from the tail lamps facing away.
  EXPECT_GT(Near(img, *cam, Lamp(*coming, "HeadLight_L"), 8, Whitish), 12);
  EXPECT_EQ(Near(img, *cam, Lamp(*coming, "BrakeLight_L"), 5, Reddish), 0);
  // The bus's own tail lamps glow red (its brake lamps double as tail lamps with low beams on).
  EXPECT_GT(Near(img, *cam, Lamp(*bus->gameObject(), "BrakeLight_L"), 8, Reddish), 10);
  EXPECT_GT(Near(img, *cam, Lamp(*bus->gameObject(), "BrakeLight_R"), 8, Reddish), 10);
}
