// The vehicle's details as a player sees them, drawn off screen: lamps and flares on the night
// highway, a dented bus, a skid strip on the proving ground, a siren flashing at night.
// LR_KEEP_PICTURES=dir keeps the pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/follow_camera.h"
#include "content/game_options.h"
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
    if (auto* follow = FindObjectOfType<content::FollowCamera>()) follow->SetEnabled(false);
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

namespace {
// The mean of |a - b| over a window of pixels (fractions of the picture), all channels.
float Difference(const Image& a, const Image& b, float x0, float y0, float x1, float y1) {
  double sum = 0;
  int n = 0;
  for (int y = static_cast<int>(y0 * kHeight); y < static_cast<int>(y1 * kHeight); ++y)
    for (int x = static_cast<int>(x0 * kWidth); x < static_cast<int>(x1 * kWidth); ++x, ++n) {
      const Color p = a.At(x, y), q = b.At(x, y);
      sum += std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b);
    }
  return n ? static_cast<float>(sum / n / 3) : 0;
}
float Brightness(const Image& img, const Camera& cam, Vector3 world, int radius) {
  const Vector3 s = cam.WorldToScreenPoint(world);
  const int cx = static_cast<int>(s.x), cy = kHeight - 1 - static_cast<int>(s.y);
  float sum = 0;
  int n = 0;
  for (int y = std::max(0, cy - radius); y <= std::min(kHeight - 1, cy + radius); ++y)
    for (int x = std::max(0, cx - radius); x <= std::min(kWidth - 1, cx + radius); ++x, ++n) {
      const Color c = img.At(x, y);
      sum += (c.r + c.g + c.b) / 3;
    }
  return n ? sum / static_cast<float>(n) : 0;
}
}  // namespace

TEST_F(DetailPictures, AtNightABusSeenFromInFrontShowsItsHeadLampsItsPoolOfLightAndItsDents) {
  // The head lamps' pools of light are an option of the settings (off as the game ships).
  vtest::UseControlScheme(TROVA_GVM_Settings::ControllerType::Keyboard)->useLightProjectorForLightingEffect = true;
  TROVA_GVM_CarControllerV3* bus = NightRun(0);
  ASSERT_TRUE(bus);
  const Transform& t = *bus->transform();
  const Camera* cam = Watch(t.TransformPoint({-3.5f, 2.6f, 15}), t.TransformPoint({0, 1.0f, 3}));
  h.Frames(20);
  const Image whole = Shoot("night_bus_front");

  // White head lamps with their halo; the tail lamps face away and show nothing.
  GameObject& b = *bus->gameObject();
  EXPECT_GT(Near(whole, *cam, Lamp(b, "HeadLight_L"), 10, Whitish), 25);
  EXPECT_GT(Near(whole, *cam, Lamp(b, "HeadLight_R"), 10, Whitish), 25);
  // The road just in front of the bus lit by its dipped beams, beside it dark.
  const float lit = Brightness(whole, *cam, t.TransformPoint({0.8f, 0, 8.5f}), 5);
  const float aside = Brightness(whole, *cam, t.TransformPoint({-4.5f, 0, 8.5f}), 5);
  EXPECT_GT(lit, aside * 1.4f) << lit << " vs " << aside;

  // Close to the front right corner, before and after a hard knock there.
  cam = Watch(t.TransformPoint({3.5f, 2.2f, 10.5f}), t.TransformPoint({0.9f, 1.3f, 5.8f}));
  h.Frames(3);
  const Image before = Shoot("night_bus_corner");
  for (int i = 0; i < 5; ++i) {
    Collision c;
    c.relativeVelocity = t.TransformDirection({-6, 0, -25});
    ContactPoint p;
    p.point = t.TransformPoint({0.7f + 0.12f * static_cast<float>(i), 0.9f + 0.3f * static_cast<float>(i), 6.0f});
    p.normal = t.TransformDirection({0, 0, -1});
    c.contacts.push_back(p);
    bus->OnCollisionEnter(c);
  }
  ASSERT_FALSE(bus->repaired);
  h.Frames(3);
  const Image dented = Shoot("night_bus_corner_dented");
  // Around the dent the picture changed; the sky above did not.
  const Vector3 dent = cam->WorldToScreenPoint(t.TransformPoint({1.0f, 1.4f, 6.0f}));
  const float dx = dent.x / kWidth, dy = 1 - dent.y / kHeight;
  EXPECT_GT(Difference(before, dented, dx - 0.08f, dy - 0.1f, dx + 0.08f, dy + 0.1f), 0.01f);
  EXPECT_LT(Difference(before, dented, 0, 0, 1, 0.1f), 0.002f);
}

TEST_F(DetailPictures, ABusBrakingHardOnTheProvingGroundLeavesDarkStrips) {
  content::GameOptions::Current().bus = 0;
  h.engine.LoadNow(*SceneManager::Find("proving-ground"));
  TROVA_GVM_CarControllerV3* bus = TROVA_GVM_SceneManager::Instance()->activePlayerVehicle;
  ASSERT_TRUE(bus);
  h.input().SetAxis("Vertical", 1);
  for (int i = 0; i < 60 * 30 && bus->speed < 60; ++i) h.Frame();
  // Off the throttle, hard over and the handbrake on: the rear wheels lock and slide.
  h.input().SetAxis("Vertical", 0);
  h.input().SetAxis("Horizontal", 1);
  h.input().SetKey(KeyCode::Space, true);
  for (int i = 0; i < 60 * 6 && bus->speed > 5; ++i) h.Frame();
  auto* marks = FindObjectOfType<TROVA_GVM_Skidmarks>();
  ASSERT_TRUE(marks);
  ASSERT_GT(marks->mesh()->vertexCount(), 40);
  // Look down on the strips from behind and above where they end.
  const Mesh& m = *marks->mesh();
  Vector3 centre;
  for (const Vector3& v : m.vertices) centre += v;
  centre = centre / static_cast<float>(m.vertexCount());
  // From above where the strips began, looking along them to where the bus stopped.
  Vector3 along = bus->transform()->position() - centre;
  along.y = 0;
  along = along.normalized();
  const Camera* cam = Watch(centre - along * 12 + Vector3{0, 9, 0}, (centre + bus->transform()->position()) * 0.5f);
  h.Frames(2);
  const Image img = Shoot("skid_strips");
  // The marks are darker than the asphalt just beside them.
  int darker = 0, sampled = 0;
  for (int q = 0; q < m.vertexCount() / 4; q += 4) {
    const Vector3 mid = (m.vertices[static_cast<size_t>(4 * q + 2)] + m.vertices[static_cast<size_t>(4 * q + 3)]) * 0.5f;
    const Vector3 side = Vector3::Cross(m.normals[static_cast<size_t>(4 * q)], Vector3{m.tangents[static_cast<size_t>(4 * q)].x, 0, m.tangents[static_cast<size_t>(4 * q)].z});
    if (m.colors[static_cast<size_t>(4 * q + 2)].a < 0.3f) continue;
    const float on = Brightness(img, *cam, mid, 0);
    const float off = Brightness(img, *cam, mid + m.tangents[static_cast<size_t>(4 * q)].xyz() * 0.8f, 0);
    (void)side;
    ++sampled;
    darker += on < off * 0.85f;
  }
  ASSERT_GT(sampled, 5);
  EXPECT_GT(darker, sampled * 3 / 4) << darker << " of " << sampled;
}

TEST_F(DetailPictures, APoliceBusSirenFlashesRedThenBlueAtNight) {
  TROVA_GVM_CarControllerV3* bus = NightRun(0);
  ASSERT_TRUE(bus);
  ASSERT_TRUE(content::FitSiren(*bus));
  const auto sirens = bus->GetComponentsInChildren<TROVA_GVM_PoliceSiren>();
  ASSERT_EQ(sirens.size(), 2u);
  const TROVA_GVM_PoliceSiren* front = sirens[0];
  const Transform& t = *bus->transform();
  const Camera* cam = Watch(t.TransformPoint({2, 2.2f, 13}), t.TransformPoint({0, 1.0f, 5}));
  // How strongly each lens glows its colour, frame by frame, against the dark night.
  auto glow = [&](const Image& img, Vector3 at, bool red) {
    const Vector3 p = cam->WorldToScreenPoint(at);
    const int cx = static_cast<int>(p.x), cy = kHeight - 1 - static_cast<int>(p.y);
    float sum = 0;
    for (int y = cy - 2; y <= cy + 2; ++y)
      for (int x = cx - 3; x <= cx + 3; ++x) {
        const Color c = img.At(x, y);
        sum += red ? c.r - c.b : c.b - c.r;
      }
    return sum / 35;
  };
  std::vector<float> reds, blues;
  std::vector<double> times;
  for (int f = 0; f < 26; ++f) {
    h.Frames(5);  // a picture every twelfth of a second, over two seconds
    const Image img = Shoot(f == 4 ? "siren_night" : "siren_sample");
    reds.push_back(glow(img, front->redLights[0]->transform()->position(), true));
    blues.push_back(glow(img, front->blueLights[0]->transform()->position(), false));
    times.push_back(h.engine.time.time);
  }
  const auto [rmin, rmax] = std::minmax_element(reds.begin(), reds.end());
  const auto [bmin, bmax] = std::minmax_element(blues.begin(), blues.end());
  EXPECT_GT(*rmax - *rmin, 0.25f) << "the red lens flashes";
  EXPECT_GT(*bmax - *bmin, 0.25f) << "the blue lens flashes";
  // Well inside an even second the red lens is the one alight, inside an odd one the blue.
  int redSeconds = 0, blueSeconds = 0;
  for (size_t i = 0; i < reds.size(); ++i) {
    const double frac = times[i] - std::floor(times[i]);
    if (frac < 0.25 || frac > 0.9) continue;
    const float r = (reds[i] - *rmin) / (*rmax - *rmin), b = (blues[i] - *bmin) / (*bmax - *bmin);
    const bool even = static_cast<long long>(std::floor(times[i])) % 2 == 0;
    if (even) {
      EXPECT_GT(r, b + 0.4f) << "t " << times[i];
      ++redSeconds;
    } else {
      EXPECT_GT(b, r + 0.4f) << "t " << times[i];
      ++blueSeconds;
    }
  }
  EXPECT_GT(redSeconds, 5);
  EXPECT_GT(blueSeconds, 5);
}
