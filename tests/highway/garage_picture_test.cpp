// The garage's paint, wheels and siren as the player sees them: bought in the menu, kept through a
// restart of the game (a second engine on the same save file), and on the bus of a highway run.
// Pictures are drawn off screen (EGL, no display); LR_KEEP_PICTURES=dir keeps them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/scenes.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/platform/offscreen.h"
#include "engine/prefs/player_prefs.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/camera.h"
#include "engine/render/gles/image.h"
#include "highway/car_camera.h"
#include "highway/garage/mod_applier.h"
#include "highway/gameplay_handler.h"
#include "player_data/player_prefs_x.h"
#include "player_data/pref_keys.h"
#include "tests/support/harness.h"

using namespace engine;

namespace {

constexpr Color kOrange{1, 0.5f, 0, 1.5f};

std::filesystem::path Scratch(const char* name) {
  const auto dir = std::filesystem::temp_directory_path() / ("lr_garage_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto p = dir / name;
  std::filesystem::remove(p);
  return p;
}

void Keep(const Image& img, const std::string& name) {
  const char* dir = std::getenv("LR_KEEP_PICTURES");
  if (!dir) return;
  std::string e;
  WritePng((std::filesystem::path(dir) / (name + ".png")).string(), img, e);
}

bool Press(const char* name) {
  GameObject* g = GameObject::Find(name);
  EXPECT_TRUE(g) << name;
  return g && Input::Press(*g);
}

// How many wheels of `bus` show a copy of the wheel template `name`.
int Fitted(const Component& bus, const std::string& name) {
  int n = 0;
  for (Transform* t : bus.GetComponentsInChildren<Transform>(true))
    if (t->gameObject()->name == name + "(Clone)" && t->gameObject()->activeInHierarchy()) ++n;
  return n;
}

// The bus's modifications as the eye checks them: paint, the four fitted wheels, the siren on.
void ExpectModified(TROVA_ZR_ModApplier& ap) {
  EXPECT_EQ(ap.bodyColor, kOrange);
  ASSERT_TRUE(ap.bodyRenderer);
  EXPECT_EQ(ap.bodyRenderer->sharedMaterials[0]->color, kOrange);
  EXPECT_EQ(ap.wheelIndex, 2);
  EXPECT_EQ(Fitted(ap, "Art/Wheel_Spoke6"), 4);
  ASSERT_TRUE(ap.attachedFrontSiren && ap.attachedRearSiren);
  EXPECT_TRUE(ap.attachedFrontSiren->activeInHierarchy());
  EXPECT_TRUE(ap.attachedRearSiren->activeInHierarchy());
}

// The share of a picture region whose colour is the orange paint (red high, green about half,
// blue low).
float OrangeShare(const Image& img, float x0, float y0, float x1, float y1) {
  int n = 0, orange = 0;
  for (int y = static_cast<int>(y0 * static_cast<float>(img.height)); y < static_cast<int>(y1 * static_cast<float>(img.height)); ++y)
    for (int x = static_cast<int>(x0 * static_cast<float>(img.width)); x < static_cast<int>(x1 * static_cast<float>(img.width)); ++x) {
      const Color c = img.At(x, y);
      ++n;
      if (c.r > 0.45f && c.g > 0.2f * c.r && c.g < 0.75f * c.r && c.b < 0.3f * c.r) ++orange;
    }
  return n ? static_cast<float>(orange) / static_cast<float>(n) : 0;
}

}  // namespace

TEST(GaragePictures, PaintWheelsAndSirenSurviveARestartAndDriveOnTheHighway) {
  const auto save = Scratch("prefs.db");
  {
    lrtest::Harness h(1.0 / 60.0);
    InstallPrefs(h.engine, PrefsStore::Open(save));
    content::RegisterScenes();
    std::string error;
    auto view = OffscreenView::Create(1280, 720, error);
    ASSERT_TRUE(view) << error;
    PlayerPrefs::SetInt(PrefKeys::Privacy, 1);
    PlayerPrefs::SetInt(PrefKeys::Currency, 5000);
    h.engine.LoadNow(*SceneManager::Find(1));
    h.Frames(2);
    if (GameObject* close = GameObject::Find("CloseRewardsButton")) Input::Press(*close);
    ASSERT_TRUE(Press("GarageButton"));
    h.Frame();
    ASSERT_TRUE(Press("SirenUpgradeButton"));
    ASSERT_TRUE(Press("UpgradesTab"));
    h.Frame();
    ASSERT_TRUE(Press("ColorsTab"));
    h.Frame();
    ASSERT_TRUE(Press("Color_Orange"));
    h.Frame();
    ASSERT_TRUE(Press("Color_Orange"));
    h.Frame();
    ASSERT_TRUE(Press("ColorsTab"));
    h.Frame();
    ASSERT_TRUE(Press("WheelsTab"));
    h.Frame();
    ASSERT_TRUE(Press("Wheel_2"));
    h.Frame();
    ASSERT_TRUE(Press("Wheel_2"));
    h.Frame();
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Currency), 5000 - 800 - 200 - 600);
    auto* ap = FindObjectOfType<TROVA_ZR_ModApplier>();
    ASSERT_TRUE(ap);
    ExpectModified(*ap);
    // Closed, the garage shows the bus whole.
    ASSERT_TRUE(Press("GarageButton"));
    h.Seconds(1);
    const Image garage = view->Render();
    Keep(garage, "garage_modified_bus");
    EXPECT_GT(OrangeShare(garage, 0.55f, 0.35f, 0.95f, 0.7f), 0.15f) << "the painted bus stands right of the menu";
  }
  // A new start of the game on the same save.
  lrtest::Harness h(1.0 / 60.0);
  InstallPrefs(h.engine, PrefsStore::Open(save));
  content::RegisterScenes();
  std::string error;
  auto view = OffscreenView::Create(1280, 720, error);
  ASSERT_TRUE(view) << error;
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Currency), 3400);
  EXPECT_EQ(TROVA_PlayerPrefsX::GetColor("PlayerCar1(Clone)BodyColor"), kOrange);
  h.engine.LoadNow(*SceneManager::Find(1));
  h.Frames(2);
  auto* shown = FindObjectOfType<TROVA_ZR_ModApplier>();
  ASSERT_TRUE(shown);
  ExpectModified(*shown);

  // The day highway: the run's bus carries the same modifications.
  PlayerPrefs::SetInt(PrefKeys::SelectedModeIndex, 0);
  h.engine.LoadNow(*SceneManager::Find(2));
  h.Frames(2);
  TROVA_ZR_GamePlayHandler* run = TROVA_ZR_GamePlayHandler::Instance();
  ASSERT_TRUE(run && run->player);
  auto* driven = run->player->GetComponent<TROVA_ZR_ModApplier>();
  ASSERT_TRUE(driven);
  EXPECT_EQ(run->player->name, "PlayerCar1(Clone)");
  ExpectModified(*driven);
  // From behind (the third-person view) the orange bus fills the lower middle.
  auto* chase = FindObjectOfType<TROVA_ZR_CarCamera>();
  ASSERT_TRUE(chase);
  chase->cameraSwitchCount = 1;
  h.Seconds(5);
  const Image road = view->Render();
  Keep(road, "highway_modified_bus");
  EXPECT_GT(OrangeShare(road, 0.42f, 0.45f, 0.58f, 0.62f), 0.5f) << "the orange bus is in the picture";
  // And from the roadside, with the driving interface put away: paint, rims and the siren lamps.
  chase->SetEnabled(false);
  for (const char* canvas : {"GVM Controls", "GVM Dashboard", "GamePlayCanvas"})
    if (GameObject* c = GameObject::Find(canvas)) c->SetActive(false);
  Transform* cam = Camera::main()->transform();
  const Vector3 bus = run->player->transform()->position();
  cam->SetPosition(bus + Vector3{9, 2.2f, 3});
  cam->LookAt(bus + Vector3{0, 1.4f, 0});
  h.Frame();
  const Image side = view->Render();
  Keep(side, "highway_modified_bus_side");
  EXPECT_GT(OrangeShare(side, 0.3f, 0.35f, 0.7f, 0.65f), 0.2f) << "the painted side of the bus";
  std::filesystem::remove_all(save.parent_path());
}
