/*
 * Sets up the start-up scene: a lit showroom with a slowly turning bus, a loading canvas over it,
 * the component that moves on to the menu, and the first music track. Backdrop writes the shared
 * render settings and creates the sun, camera, bus and floor; BuildLoader lays the shade, titles
 * and spinner on top. Both moving parts use unscaled time, so a time scale of 0 doesn't freeze
 * them.
 */
#include "content/menu/start_scenes.h"

#include "career/loadmainmenu.h"
#include "content/art/materials.h"
#include "content/menu/menu_extras.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/ui/build.h"

using namespace engine;
using ui::Placement;
using ui::TextAnchor;

namespace content {

namespace {
const Color kMenuOrange = Color::FromBytes(247, 147, 30);

// Turns its object about world up, degrees per second of real time (menus run while paused).
class Turntable final : public Component {
 public:
  // At 20 degrees per second a full turn takes 18 seconds.
  float degreesPerSecond = 20;
  void Update() override { transform()->Rotate({0, degreesPerSecond * Time::unscaledDeltaTime(), 0}, Space::World); }
};

// Turns an interface element on screen: the loading spinner.
class Spinner final : public Component {
 public:
  // 240 degrees per second is one turn in 1.5 seconds, about the axis that points out of the
  // screen.
  void Update() override { transform()->Rotate({0, 0, -240 * Time::unscaledDeltaTime()}); }
};

void Backdrop(const char* busArt, float yaw) {
  // These are shared settings and not objects of the scene, so they are overwritten here and a
  // scene that needs another sky has to set its own.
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
  // The bus stands at the origin; aiming to the left of it is what moves it right of centre in the
  // picture.
  cam->transform()->LookAt({-2.5f, 1.2f, 0});
  cam->AddComponent<Camera>()->fieldOfView = 42;
  // If no template has this name the bus is skipped, and the floor and lighting still make a
  // usable background.
  if (auto bus = Resources::FindTemplate(busArt)) {
    GameObject* model = Instantiate(*bus, Vector3{0, 0, 0}, Quaternion::Euler(0, yaw, 0));
    // The yaw given above is only the starting angle, as the turntable keeps adding to it.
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

// The name has to match the first clip the menu plays; with another one the music would not carry
// on across the scene change.
const char* const kLoaderMusic[] = {"MenuMusic1"};
}  // namespace

void BuildLoader(Scene&) {
  Backdrop("Art/Bus_Coach", 200);
  ui::Canvas* canvas = ui::CreateCanvas("LoadingCanvas");
  Transform* root = canvas->transform();
  // Created before the texts, so it darkens the 3D view without dimming them.
  ui::CreateImage("Shade", root, Placement::Stretch(), Color(0.02f, 0.03f, 0.06f, 0.55f))->raycastTarget = false;
  Title(root, {0, -180}, 80);
  ui::Text* sub = ui::CreateText("Subtitle", root, Placement::Anchored({0.5f, 1}, {0, -270}, {900, 40}), "HIGHWAY BUS DRIVING", 28,
                                 kMenuOrange);
  sub->raycastTarget = false;
  ui::Image* spin = ui::CreateImage("Spinner", root, Placement::Anchored({0.5f, 0}, {0, 110}, {64, 64}), kMenuOrange);
  spin->type = ui::Image::Type::Filled;
  spin->fillMethod = ui::Image::FillMethod::Radial360;
  // Three quarters of a disc are filled. The missing quarter makes the turning visible, since the
  // corner radius of 32 on a 64-unit square gives a full circle that would look still.
  spin->fillAmount = 0.75f;
  spin->cornerRadius = 32;
  spin->raycastTarget = false;
  spin->gameObject()->AddComponent<Spinner>();
  ui::CreateText("Loading", root, Placement::Anchored({0.5f, 0}, {0, 50}, {400, 40}), "Loading...", 26, Color::white())
      ->raycastTarget = false;
  // This component is what leaves the scene; the canvas and the spinner are only shown meanwhile.
  GameObject::Create("Loader")->AddComponent<TROVA_loadmainmenu>();
  // The menu's first track, which carries on into the menu.
  AddMenuMusic(kLoaderMusic, 1);
}

}  // namespace content
