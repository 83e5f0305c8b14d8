/*
 * Builds a scene in which seven buses stand on the same spot of a garage turntable, with one
 * active at the start, and a panel whose buttons pick the bus and its paint. BuildLiveryShowroom
 * creates the buses, stores them and their material lists in the slots of one TROVA_something, and
 * then binds the bus, colour and back buttons to methods of that component. The caption is not
 * told of a change: it reads the name of the object found under the tag "rb" and that bus's stored
 * livery each frame. Slots, buttons and method pointers are paired by index, so their orders must
 * agree.
 */
#include "content/levels/livery_showroom.h"

#include <string>

#include "career/liveries.h"
#include "content/art/art.h"
#include "content/art/buses.h"
#include "content/art/vehicle_kit.h"
#include "content/art/garage.h"
#include "content/art/palette.h"
#include "content/art/showroom.h"
#include "content/menu/menu_widgets.h"
#include "content/vehicles/buses.h"
#include "content/vehicles/liveries.h"
#include "engine/core/engine.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/ui/canvas.h"
#include "player_data/pref_keys.h"

using namespace engine;
using ui::Placement;
using ui::TextAnchor;

namespace content {

namespace {
using namespace menu;

// Names the bus on show and the livery it wears.
class ShowroomCaption final : public Component {
 public:
  Handle<ui::Text> text;
  void Update() override {
    const GameObject* shown = GameObject::FindWithTag("rb");
    ui::Text* t = text;
    if (!shown || !t) return;
    // The digit in a four-character name gives the zero-based bus: "bus3" gives '3' - '1' = 2. A
    // name of another length or with another digit falls back to 6, the seventh bus.
    const int bus = shown->name.size() == 4 && shown->name[3] >= '1' && shown->name[3] <= '7' ? shown->name[3] - '1' : 6;
    const int k = PlayerPrefs::GetInt(PrefKeys::Livery(bus));
    // The stored value is tested at both ends before it indexes the names, so anything outside the
    // known liveries reads as OWN PAINT.
    t->text = "BUS " + std::to_string(bus + 1) + "  -  " + (k >= 0 && k < livery::kCount ? livery::kNames[k] : "OWN PAINT");
  }
};
}  // namespace

void BuildLiveryShowroom(Scene& scene) {
  art::GarageRoom room = art::BuildGarageRoom(scene);
  art::CreateGarageKeyLight();

  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->transform()->SetPosition({13.5f, 5.2f, -16.5f});
  cam->transform()->LookAt({-6.5f, 1.2f, 0.5f});
  auto* camera = cam->AddComponent<Camera>();
  camera->fieldOfView = 40;
  camera->clearFlags = CameraClearFlags::SolidColor;
  camera->backgroundColor = Color::FromBytes(14, 16, 22);
  camera->farClipPlane = 200;

  auto* show = GameObject::Create("Showroom")->AddComponent<TROVA_something>();
  show->materialIndex = kLiveryMaterial;
  // Pointers to the separately named fields let one loop fill them. Entry i of both arrays belongs
  // to bus i + 1, so the first bus goes with mat and the seventh with mat6.
  LiveryList* lists[] = {&show->mat, &show->mat1, &show->mat2, &show->mat3, &show->mat4, &show->mat5, &show->mat6};
  Handle<GameObject>* buses[] = {&show->bus1, &show->bus2, &show->bus3, &show->bus4, &show->bus5, &show->bus6, &show->bus7};
  const int selected = PlayerPrefs::GetInt(PrefKeys::SelectedPlayerCarIndex);
  for (int i = 0; i < 7; ++i) {
    const std::string name = "PlayerCar" + std::to_string(i + 1);
    *lists[i] = LiveryMaterials(name);
    const BusTuning* tuning = FindBusTuning(name);
    // A bus without tuning data takes the city bus's template. If there is no template the bus is
    // skipped and its slot stays unset, though its material list has been filled by then.
    auto model = Resources::FindTemplate(art::BusTemplateName(tuning ? tuning->kind : art::BusKind::City));
    if (!model) continue;
    GameObject* bus = Instantiate(*model, {0, art::kTurntableTop, 0}, Quaternion::Euler(0, 200, 0));
    bus->name = "bus" + std::to_string(i + 1);
    bus->tag = "rb";
    if (Transform* body = bus->transform()->FindDeep(art::parts::kBody)) body->gameObject()->tag = "Traffic";
    bus->AddComponent<art::Turntable>()->degreesPerSecond = 9;
    // The stored index decides which bus starts active; an index outside 0 to 6 counts as 0.
    bus->SetActive(i == (selected >= 0 && selected < 7 ? selected : 0));
    *buses[i] = bus;
  }
  (void)room;

  ui::Canvas* canvas = ui::CreateCanvas("ShowroomCanvas", {1280, 720}, 0.5f, 0);
  Transform* root = canvas->transform();
  ui::Image* panel = Panel("LiveryPanel", root, Placement::Anchored({0, 1}, {24, -24}, {420, 560}));
  Transform* p = panel->transform();
  PanelTitle(p, "LIVERIES", 420);
  ui::Text* caption = Label("ShownBus", p, Placement::Anchored({0.5f, 1}, {0, -70}, {400, 30}), "", 20, look::kGold, TextAnchor::MiddleCenter, true);
  GameObject::Create("Caption")->AddComponent<ShowroomCaption>()->text = caption;
  void (TROVA_something::*pick[])() = {&TROVA_something::bus1fun, &TROVA_something::bus2fun, &TROVA_something::bus3fun, &TROVA_something::bus4fun,
                                      &TROVA_something::bus5fun, &TROVA_something::bus6fun, &TROVA_something::bus7fun};
  for (int i = 0; i < 7; ++i) {
    // Four buttons to a row: i = 5 is column 1 of row 1, so x = -150 + 100 = -50 and y = -124 - 64
    // = -188.
    const Vector2 at{-150.0f + static_cast<float>(i % 4) * 100, -124.0f - static_cast<float>(i / 4) * 64};
    ui::Button* b = Button("Bus" + std::to_string(i + 1) + "Button", p, Placement::Anchored({0.5f, 1}, at, {90, 54}), "BUS " + std::to_string(i + 1),
                           look::kSlate, 18);
    // The listener runs after this function has returned, so it holds a copy of the method pointer
    // and not a reference into the local array.
    auto fn = pick[i];
    b->onClick.AddListener(show, [show, fn] { (show->*fn)(); });
  }
  Label("ColoursLabel", p, Placement::Anchored({0.5f, 1}, {0, -262}, {400, 30}), "PAINT THE BANDS", 18, look::kDim, TextAnchor::MiddleCenter, true);
  void (TROVA_something::*colour[])() = {&TROVA_something::next, &TROVA_something::next1, &TROVA_something::next2, &TROVA_something::next3,
                                        &TROVA_something::next4};
  // The colour array has five methods, so kCount must not exceed five; colour k, its name and its
  // palette entry share the index.
  for (int k = 0; k < livery::kCount; ++k) {
    const Vector2 at{-160.0f + static_cast<float>(k) * 80, -320};
    ui::Button* b = Button(std::string(livery::kNames[k]) + "Livery", p, Placement::Anchored({0.5f, 1}, at, {70, 70}), "", art::palette::kLiveries[k], 14);
    auto fn = colour[k];
    b->onClick.AddListener(show, [show, fn] { (show->*fn)(); });
    Label("Name", p, Placement::Anchored({0.5f, 1}, {at.x, -396}, {76, 22}), livery::kNames[k], 13, look::kText, TextAnchor::MiddleCenter);
  }
  ui::Button* back = Button("ShowroomBackButton", p, Placement::Anchored({0.5f, 0}, {0, 30}, {260, 60}), "BACK TO MENU", look::kOrange, 22);
  back->onClick.AddListener(show, [show] { show->wow(); });
  AddMenuKeys(root, *canvas->gameObject());
}

}  // namespace content
