#include "content/menu/start_scenes.h"

#include <string>

#include "career/loadmainmenu.h"
#include "content/art/materials.h"
#include "content/menu/menu_extras.h"
#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/ui/build.h"
#include "player_data/first_start.h"
#include "player_data/pref_keys.h"
#include "racing/race_setup.h"

using namespace engine;
using ui::Placement;
using ui::TextAnchor;

namespace content {

namespace {
const Color kOrange = Color::FromBytes(247, 147, 30);
const Color kSlate(0.16f, 0.2f, 0.28f, 0.95f);
const Color kPanel(0.04f, 0.06f, 0.09f, 0.75f);

// Turns its object about world up, degrees per second of real time (menus run while paused).
class Turntable final : public Component {
 public:
  float degreesPerSecond = 20;
  void Update() override { transform()->Rotate({0, degreesPerSecond * Time::unscaledDeltaTime(), 0}, Space::World); }
};

// Turns an interface element on screen: the loading spinner.
class Spinner final : public Component {
 public:
  void Update() override { transform()->Rotate({0, 0, -240 * Time::unscaledDeltaTime()}); }
};

void Backdrop(const char* busArt, float yaw) {
  auto& sky = RenderSettings::Get();
  sky.skyTopColor = Color::FromBytes(28, 44, 78);
  sky.skyHorizonColor = Color::FromBytes(238, 150, 90);
  sky.ambientSkyColor = Color::FromBytes(150, 160, 190);
  sky.ambientGroundColor = Color::FromBytes(70, 64, 60);
  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->SetRotation(Quaternion::Euler(35, 150, 0));
  auto* light = sun->AddComponent<Light>();
  light->type = LightType::Directional;
  light->color = Color::FromBytes(255, 226, 196);
  light->shadows = LightShadows::Soft;
  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  // The bus stands right of centre, clear of the menu panel on the left.
  cam->transform()->SetPosition({12, 4.5f, -17});
  cam->transform()->LookAt({-2.5f, 1.2f, 0});
  cam->AddComponent<Camera>()->fieldOfView = 42;
  if (auto bus = Resources::FindTemplate(busArt)) {
    GameObject* model = Instantiate(*bus, Vector3{0, 0, 0}, Quaternion::Euler(0, yaw, 0));
    model->AddComponent<Turntable>();
  }
  GameObject* floor = GameObject::Create("Floor");
  floor->transform()->SetLocalScale({8, 1, 8});
  floor->AddComponent<MeshFilter>()->sharedMesh = Primitives::Plane();
  floor->AddComponent<MeshRenderer>()->SetSharedMaterial(art::GetMaterial("Showroom/Floor"));
}

ui::Text* Title(Transform* parent, Vector2 at, int size) {
  ui::Text* t = ui::CreateText("Title", parent, Placement::Anchored({0.5f, 1}, at, {900, 100}), "LANE RUNNER", size, Color::white());
  t->fontStyle = ui::FontStyle::Bold;
  t->raycastTarget = false;
  return t;
}

ui::Button* MenuButton(const std::string& name, Transform* parent, const Placement& p, const std::string& label, Color c) {
  ui::Button* b = ui::CreateButton(name, parent, p, label, c, Color::white(), 26);
  b->image()->cornerRadius = 12;
  return b;
}

const char* const kModeNames[] = {"ONE WAY", "TWO WAY", "TIME ATTACK", "BOMB"};
const char* const kSceneNames[] = {"DAY", "NIGHT", "RAIN", "SNOW"};

// Picks the mode and the weather of the next highway run and starts it; writes the same keys the
// garage's mode screen does, so the run reads them the one way.
class RunPicker final : public Component {
 public:
  std::vector<Handle<ui::Button>> modeButtons;
  Handle<ui::Text> coinsText, bestText;

  void Awake() override {
    // A first start has its coins before anything reads them.
    PrefKeys::InitialiseOnce(PrefKeys::Currency);
  }
  void SelectMode(int mode) {
    PlayerPrefs::SetInt(PrefKeys::SelectedModeIndex, mode);
    Refresh();
  }
  void Play(int sceneIndex) {
    PlayerPrefs::Save();
    SceneManager::LoadScene(sceneIndex);
  }
  void Start() override { Refresh(); }
  // The balance can change under the menu (a daily reward): shown afresh whenever it does.
  void Update() override {
    const int coins = PlayerPrefs::GetInt(PrefKeys::Currency);
    if (coins != shownCoins_) Refresh();
  }
  void Refresh() {
    shownCoins_ = PlayerPrefs::GetInt(PrefKeys::Currency);
    const int mode = PlayerPrefs::GetInt(PrefKeys::SelectedModeIndex);
    for (size_t i = 0; i < modeButtons.size(); ++i)
      if (modeButtons[i]) modeButtons[i]->image()->color = static_cast<int>(i) == mode ? kOrange : kSlate;
    if (coinsText) coinsText->text = ToString(PlayerPrefs::GetInt(PrefKeys::Currency), "N0") + " coins";
    if (bestText) {
      const int shown = mode >= 0 && mode <= 3 ? mode : 0;
      bestText->text = std::string("Best ") + kModeNames[shown] + ": " + ToString(PlayerPrefs::GetInt(PrefKeys::BestScore(shown)), "N0");
    }
  }

 private:
  int shownCoins_ = 0;
};

const char* const kLoaderMusic[] = {"MenuMusic1"};
}  // namespace

void BuildLoader(Scene&) {
  Backdrop("Art/Bus_Coach", 200);
  ui::Canvas* canvas = ui::CreateCanvas("LoadingCanvas");
  Transform* root = canvas->transform();
  ui::CreateImage("Shade", root, Placement::Stretch(), Color(0.02f, 0.03f, 0.06f, 0.55f))->raycastTarget = false;
  Title(root, {0, -180}, 80);
  ui::Text* sub = ui::CreateText("Subtitle", root, Placement::Anchored({0.5f, 1}, {0, -270}, {900, 40}), "HIGHWAY BUS DRIVING", 28,
                                 kOrange);
  sub->raycastTarget = false;
  ui::Image* spin = ui::CreateImage("Spinner", root, Placement::Anchored({0.5f, 0}, {0, 110}, {64, 64}), kOrange);
  spin->type = ui::Image::Type::Filled;
  spin->fillMethod = ui::Image::FillMethod::Radial360;
  spin->fillAmount = 0.75f;
  spin->cornerRadius = 32;
  spin->raycastTarget = false;
  spin->gameObject()->AddComponent<Spinner>();
  ui::CreateText("Loading", root, Placement::Anchored({0.5f, 0}, {0, 50}, {400, 40}), "Loading...", 26, Color::white())
      ->raycastTarget = false;
  GameObject::Create("Loader")->AddComponent<TROVA_loadmainmenu>();
  // The menu's first track, which carries on into the menu.
  AddMenuMusic(kLoaderMusic, 1);
}

void BuildRunPicker(Scene&) {
  Backdrop("Art/Bus_City", 150);
  ui::Canvas* canvas = ui::CreateCanvas("MenuCanvas");
  Transform* root = canvas->transform();
  auto* picker = canvas->gameObject()->AddComponent<RunPicker>();
  Title(root, {0, -20}, 64);
  ui::Image* coins = ui::CreateImage("CoinsPanel", root, Placement::Anchored({1, 1}, {-20, -20}, {240, 56}), kPanel);
  coins->cornerRadius = 12;
  picker->coinsText = ui::CreateText("Coins", coins->transform(), Placement::Stretch(10, 0, 10, 0), "", 26,
                                     Color::FromBytes(255, 214, 80));

  ui::Image* panel = ui::CreateImage("RunPanel", root, Placement::Anchored({0, 0.5f}, {40, -30}, {460, 550}), kPanel);
  panel->cornerRadius = 16;
  Transform* p = panel->transform();
  ui::CreateText("ModeCaption", p, Placement::Anchored({0.5f, 1}, {0, -14}, {420, 36}), "MODE", 24, Color::FromBytes(200, 210, 225));
  for (int i = 0; i < 4; ++i) {
    const Vector2 at{i % 2 == 0 ? -105.0f : 105.0f, -70.0f - static_cast<float>(i / 2) * 70};
    ui::Button* b = MenuButton(std::string("Mode") + std::to_string(i), p, Placement::Anchored({0.5f, 1}, at, {200, 58}), kModeNames[i], kSlate);
    b->onClick.AddListener(picker, [picker, i] { picker->SelectMode(i); });
    picker->modeButtons.emplace_back(b);
  }
  picker->bestText = ui::CreateText("Best", p, Placement::Anchored({0.5f, 1}, {0, -222}, {420, 32}), "", 22, Color::white());
  ui::CreateText("DriveCaption", p, Placement::Anchored({0.5f, 1}, {0, -266}, {420, 36}), "DRIVE", 24, Color::FromBytes(200, 210, 225));
  for (int i = 0; i < 4; ++i) {
    const Vector2 at{i % 2 == 0 ? -105.0f : 105.0f, -320.0f - static_cast<float>(i / 2) * 70};
    ui::Button* b = MenuButton(std::string("Play") + kSceneNames[i], p, Placement::Anchored({0.5f, 1}, at, {200, 58}), kSceneNames[i], kOrange);
    b->onClick.AddListener(picker, [picker, i] { picker->Play(2 + i); });
  }
  // Circuit races: the set-up screen (scene 6).
  auto* races = canvas->gameObject()->AddComponent<CVLN::TROVA_MenuManager>();
  MenuButton("CustomRaceButton", p, Placement::Anchored({0.5f, 1}, {0, -470}, {410, 58}), "CIRCUIT RACE", Color::FromBytes(40, 150, 90))
      ->onClick.AddListener(races, [races] {
        PlayerPrefs::Save();
        races->sceneloader();
      });
  AddMenuExtras(root, 86);
}

}  // namespace content
