// The event system: hit testing order and blocking, one capture per finger, taps and drags,
// scripted presses by name, and the mouse.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/input/input_script.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using namespace engine::ui;
using uitest::UiTest;

namespace {
// Records every pointer event an object's trigger gets, as "down0" (event, pointer id).
struct Recorder {
  std::vector<std::string> log;
  std::vector<PointerEventData> data;
  void Watch(GameObject* go) {
    auto* t = go->AddComponent<EventTrigger>();
    const std::pair<EventTriggerType, const char*> kinds[] = {
        {EventTriggerType::PointerDown, "down"}, {EventTriggerType::PointerUp, "up"},
        {EventTriggerType::PointerClick, "click"}, {EventTriggerType::BeginDrag, "begin"},
        {EventTriggerType::Drag, "drag"}, {EventTriggerType::EndDrag, "end"}};
    for (const auto& [type, label] : kinds) {
      const std::string name = label;
      t->AddListener(type, [this, name](PointerEventData& e) {
        log.push_back(name + std::to_string(e.pointerId));
        data.push_back(e);
      });
    }
  }
  std::vector<std::string> Take() { return std::exchange(log, {}); }
};
using Log = std::vector<std::string>;

// A scene component whose handler a button reaches by name, as scene data binds it.
struct MenuHandler : Component {
  int opened = 0;
  void OpenGarage() { ++opened; }
  const MethodTable* methods() const override {
    static const MethodTable table = [] {
      MethodTable t;
      t.Message("OpenGarage", &MenuHandler::OpenGarage);
      return t;
    }();
    return &table;
  }
};
}  // namespace

TEST_F(UiTest, HitsGoToTheTopMostTargetAndTransparentOnesStillBlock) {
  // Left half: a panel with two overlapping children (the later sibling is on top).
  Image* panel = CreateImage("Panel", root(), Placement::Anchored({0, 0}, {0, 0}, {640, 720}));
  CreateImage("Under", panel->transform(), Placement::Anchored({0, 0}, {100, 100}, {200, 200}));
  CreateImage("Over", panel->transform(), Placement::Anchored({0, 0}, {200, 200}, {200, 200}));
  Image* glass = CreateImage("Glass", panel->transform(), Placement::Anchored({0, 0}, {0, 500}, {640, 100}), Color::clear());
  Image* label = CreateImage("Label", panel->transform(), Placement::Anchored({0, 0}, {0, 620}, {640, 50}));
  label->raycastTarget = false;
  Image* hidden = CreateImage("Hidden", panel->transform(), Placement::Anchored({0, 0}, {0, 0}, {50, 50}));
  hidden->gameObject()->SetActive(false);
  Image* off = CreateImage("Off", panel->transform(), Placement::Anchored({0, 0}, {60, 0}, {40, 40}));
  off->SetEnabled(false);
  // A group that lets pointers through everything below it.
  Image* ghost = CreateImage("Ghost", panel->transform(), Placement::Anchored({0, 0}, {400, 0}, {200, 200}));
  ghost->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  CreateImage("GhostChild", ghost->transform(), Placement::Stretch());

  // Right half: two more canvases over the fixture's one, and one under it.
  Canvas* high = CreateCanvas("High", {1280, 720}, 0.5f, 5);
  CreateImage("HighBox", high->transform(), Placement::Anchored({0, 0}, {250, 250}, {40, 40}));
  Canvas* same = CreateCanvas("Same", {1280, 720}, 0.5f, 5);  // same order, enabled later: on top
  CreateImage("SameBox", same->transform(), Placement::Anchored({0, 0}, {260, 260}, {40, 40}));
  Canvas* low = CreateCanvas("Low", {1280, 720}, 0.5f, -1);
  CreateImage("LowBox", low->transform(), Placement::Anchored({0, 0}, {900, 100}, {100, 100}));

  struct Case {
    Vector2 at;
    const char* want;  // null: nothing
  };
  const Case cases[] = {
      {{150, 150}, "Under"},    {{250, 250}, "HighBox"},  {{265, 265}, "SameBox"},  {{350, 350}, "Over"},
      {{220, 220}, "Over"},     {{320, 550}, "Glass"},    {{320, 640}, "Panel"},    {{20, 20}, "Panel"},
      {{70, 10}, "Panel"},      {{500, 100}, "Panel"},    {{950, 150}, "LowBox"},   {{900, 500}, nullptr},
  };
  for (const Case& c : cases) {
    GameObject* hit = events().Raycast(c.at);
    EXPECT_EQ(hit ? hit->name : "(none)", c.want ? c.want : "(none)") << "at " << c.at.x << "," << c.at.y;
  }
  EXPECT_EQ(glass->color.a, 0.0f);
}

// The layout is kept between frames while nothing it depends on changed; every kind of change
// made between two hit tests (fields written directly, activations, parents, components, the
// screen) must show in the next one.
TEST_F(UiTest, HitsFollowEveryChangeMadeSinceTheLastLayout) {
  Image* panel = CreateImage("Panel", root(), Placement::Anchored({0, 0}, {0, 0}, {400, 400}));
  Image* box = CreateImage("Box", panel->transform(), Placement::Anchored({0, 0}, {100, 100}, {100, 100}));
  Image* other = CreateImage("Other", root(), Placement::Anchored({1, 1}, {0, 0}, {300, 300}));
  RectTransform* rt = box->rectTransform();
  auto alphaOf = [&](const Image* img) {
    for (const UiNode& n : events().Layout())
      if (n.rect == img->rectTransform()) return n.alpha;
    return -1.0f;
  };
  struct Step {
    const char* change;
    std::function<void()> apply;
    Vector2 at;
    const char* want;  // the object hit there afterwards, null for none
  };
  const Step steps[] = {
      {"nothing yet", [] {}, {150, 150}, "Box"},
      {"size written directly", [&] { rt->sizeDelta = {250, 250}; }, {330, 330}, "Box"},
      {"pivot written directly", [&] { rt->pivot = {1, 1}; }, {330, 330}, "Panel"},
      {"pivot back", [&] { rt->pivot = {0, 0}; }, {330, 330}, "Box"},
      {"anchors written directly", [&] { rt->anchorMin = rt->anchorMax = {0.5f, 0.5f}; }, {500, 500}, "Box"},
      {"the parent's size", [&] { panel->rectTransform()->sizeDelta = {200, 200}; }, {500, 500}, nullptr},
      {"the parent's size back", [&] { panel->rectTransform()->sizeDelta = {400, 400}; }, {500, 500}, "Box"},
      {"deactivated", [&] { box->gameObject()->SetActive(false); }, {500, 500}, nullptr},
      {"activated", [&] { box->gameObject()->SetActive(true); }, {500, 500}, "Box"},
      {"graphic disabled", [&] { box->SetEnabled(false); }, {350, 350}, "Panel"},
      {"graphic enabled", [&] { box->SetEnabled(true); }, {350, 350}, "Box"},
      {"a group lets pointers through", [&] { panel->gameObject()->AddComponent<CanvasGroup>(); }, {350, 350}, "Box"},
      {"its field written directly", [&] { panel->GetComponent<CanvasGroup>()->blocksRaycasts = false; }, {350, 350}, nullptr},
      {"and back", [&] { panel->GetComponent<CanvasGroup>()->blocksRaycasts = true; }, {350, 350}, "Box"},
      {"moved under the other panel", [&] { box->transform()->SetParent(other->transform()); }, {500, 500}, "Box"},
      {"which is hidden", [&] { other->gameObject()->SetActive(false); }, {500, 500}, nullptr},
      {"and shown", [&] { other->gameObject()->SetActive(true); }, {500, 500}, "Box"},
      {"a later sibling over it",
       [&] { CreateImage("Cover", other->transform(), Placement::Anchored({0, 0}, {-1000, -1000}, {2000, 2000})); }, {500, 500},
       "Cover"},
      {"brought to the front", [&] { box->transform()->SetAsLastSibling(); }, {500, 500}, "Box"},
      {"a canvas on top", [&] { CreateImage("Top", CreateCanvas("Top", {1280, 720}, 0.5f, 3)->transform(), Placement::Stretch()); },
       {500, 500}, "Top"},
      {"its order lowered", [&] { GameObject::Find("Top")->GetComponent<Canvas>()->sortingOrder = -3; }, {500, 500}, "Box"},
      {"destroyed", [&] { DestroyImmediate(box->gameObject()); }, {500, 500}, "Cover"},
      {"a wider screen", [] { engine::Screen::SetSize(2560, 1440); }, {1000, 1000}, "Cover"},
      {"the canvas scaled", [&] { canvas->GetComponent<CanvasScaler>()->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize; },
       {1000, 1000}, "Top"},
  };
  for (const Step& s : steps) {
    s.apply();
    GameObject* hit = events().Raycast(s.at);
    EXPECT_EQ(hit ? hit->name : "(none)", s.want ? s.want : "(none)") << "after: " << s.change;
  }
  // A fade written straight into a group reaches what is drawn.
  CanvasGroup* fade = other->gameObject()->AddComponent<CanvasGroup>();
  EXPECT_EQ(alphaOf(other), 1.0f);
  fade->alpha = 0.25f;
  EXPECT_EQ(alphaOf(other), 0.25f);
}

TEST_F(UiTest, EachFingerKeepsTheControlItPressed) {
  Image* gas = CreateImage("Gas", root(), Placement::Anchored({1, 0}, {-50, 50}, {150, 200}));
  Image* wheel = CreateImage("Wheel", root(), Placement::Anchored({0, 0}, {50, 50}, {300, 300}));
  Recorder gasLog, wheelLog;
  gasLog.Watch(gas->gameObject());
  wheelLog.Watch(wheel->gameObject());
  h.Frame();

  in().TouchDown(3, Centre(gas));
  in().TouchDown(7, Centre(wheel));
  h.Frame();
  EXPECT_EQ(gasLog.Take(), (Log{"down3"}));
  EXPECT_EQ(wheelLog.Take(), (Log{"down7"}));

  // The wheel finger sweeps far across (onto the gas pedal); its events stay with the wheel.
  in().TouchMove(7, Centre(wheel) + Vector2{60, 0});
  h.Frame();
  in().TouchMove(7, Centre(gas));
  h.Frame();
  EXPECT_EQ(wheelLog.Take(), (Log{"begin7", "drag7", "drag7"}));
  EXPECT_TRUE(gasLog.Take().empty());
  EXPECT_EQ(wheelLog.data.back().position, Centre(gas));

  // Lifting the wheel finger over the pedal releases the wheel, not the pedal, and is no click.
  in().TouchUp(7);
  h.Frame();
  EXPECT_EQ(wheelLog.Take(), (Log{"up7", "end7"}));
  EXPECT_TRUE(gasLog.Take().empty());
  EXPECT_TRUE(events().pointer(3) != nullptr);

  in().TouchUp(3);
  h.Frame();
  EXPECT_EQ(gasLog.Take(), (Log{"up3", "click3", "end3"}));
  EXPECT_EQ(events().pointer(3), nullptr);
}

TEST_F(UiTest, DragsBeginPastTheThresholdAndEveryReleaseEndsThem) {
  Image* pad = CreateImage("Pad", root(), Placement::Anchored({0.5f, 0.5f}, {0, 0}, {400, 400}));
  Recorder rec;
  rec.Watch(pad->gameObject());
  h.Frame();
  const Vector2 c = Centre(pad);

  struct Step {
    enum { Down, Move, Up } what;
    Vector2 offset;
    Log want;
  };
  // A tap without movement: the release still ends the drag, so a wheel let go on end-drag lets go.
  const std::vector<Step> tap = {{Step::Down, {}, {"down0"}}, {Step::Up, {}, {"up0", "click0", "end0"}}};
  // A drag: 6 px stays a press, 12 px begins the drag (threshold 10), later moves drag, a frame
  // without movement sends nothing.
  const std::vector<Step> drag = {{Step::Down, {}, {"down0"}},
                                  {Step::Move, {6, 0}, {}},
                                  {Step::Move, {12, 0}, {"begin0", "drag0"}},
                                  {Step::Move, {12, 0}, {}},
                                  {Step::Move, {50, -30}, {"drag0"}},
                                  {Step::Up, {}, {"up0", "click0", "end0"}}};
  for (const auto* steps : {&tap, &drag}) {
    for (const Step& s : *steps) {
      if (s.what == Step::Down) in().TouchDown(0, c + s.offset);
      if (s.what == Step::Move) in().TouchMove(0, c + s.offset);
      if (s.what == Step::Up) in().TouchUp(0);
      h.Frame();
      EXPECT_EQ(rec.Take(), s.want);
    }
    h.Frame();  // the finger's slot is free again
  }
  // The end of the drag says it was one, and carries where the finger was.
  EXPECT_TRUE(rec.data.back().dragging);
  EXPECT_EQ(rec.data.back().position, (c + Vector2{50, -30}));
  EXPECT_EQ(rec.data.back().pressPosition, c);
}

TEST_F(UiTest, ScriptedPressesClickByNameLikeATap) {
  int plays = 0, locked = 0;
  Button* play = CreateButton("Play", root(), Placement::Anchored({0.5f, 0.5f}, {0, 0}, {200, 80}), "PLAY");
  play->onClick.AddListener([&] { ++plays; });
  Button* shop = CreateButton("Shop", root(), Placement::Anchored({0.5f, 0.5f}, {0, -100}, {200, 80}), "SHOP");
  shop->onClick.AddListener([&] { ++locked; });
  shop->interactable = false;
  // A full-screen cover over both: a press by name does not care what covers the control.
  CreateImage("Cover", root(), Placement::Stretch(), Color{0, 0, 0, 0.5f});
  CreateImage("Plain", root(), Placement::Anchored({0, 0}, {0, 0}, {10, 10}));
  h.Frame();

  EXPECT_TRUE(Input::Press(*GameObject::Find("Play")));
  EXPECT_EQ(plays, 1);
  EXPECT_TRUE(Input::Press(*GameObject::Find("Canvas/Play/Text")));  // the label's press reaches its button
  EXPECT_EQ(plays, 2);
  EXPECT_FALSE(Input::Press(*GameObject::Find("Shop")));  // not interactable: nothing takes it
  EXPECT_FALSE(Input::Press(*GameObject::Find("Plain")));
  EXPECT_EQ(locked, 0);

  // The same through a script line, while the game is paused.
  std::string error;
  auto script = InputScript::Parse("{\"t\": 0, \"timeScale\": 0}\n{\"t\": 0.05, \"press\": \"Play\"}\n", error);
  ASSERT_TRUE(script) << error;
  ScriptPlayer player(*script);
  for (int i = 0; i < 10; ++i) {
    player.Advance(h.engine);
    h.Frame();
  }
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_EQ(plays, 3);
}

TEST_F(UiTest, ClickListenersBoundByNameFollowTheirTarget) {
  Button* garage = CreateButton("Garage", root(), Placement::Anchored({0.5f, 0.5f}, {0, 0}, {200, 80}), "GARAGE");
  GameObject* menu = GameObject::Create("Menu");
  auto* handler = menu->AddComponent<MenuHandler>();
  EXPECT_NE(garage->onClick.AddMessage(handler, "OpenGarage"), 0);
  {
    LogCapture cap;
    EXPECT_EQ(garage->onClick.AddMessage(handler, "OpenShop"), 0);  // no such message: said once, not bound
    ASSERT_EQ(cap.lines().size(), 1u);
    EXPECT_NE(cap.lines()[0].text.find("OpenShop"), std::string::npos);
  }
  EXPECT_TRUE(Input::Press(*garage->gameObject()));
  EXPECT_EQ(handler->opened, 1);
  // The listener goes with its target.
  DestroyImmediate(menu);
  EXPECT_EQ(garage->onClick.listenerCount(), 0);
  EXPECT_TRUE(Input::Press(*garage->gameObject()));
}

TEST_F(UiTest, TheMouseHoversPressesAndClicks) {
  int clicks = 0;
  Button* b = CreateButton("Options", root(), Placement::Anchored({0, 1}, {20, -20}, {200, 60}), "Options");
  b->onClick.AddListener([&] { ++clicks; });
  h.Frame();
  in().SetMouse({1000, 100});
  h.Frame();
  EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Normal);
  EXPECT_FALSE(events().IsPointerOverGameObject());
  in().SetMouse(Centre(b));
  h.Frame();
  EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Highlighted);
  EXPECT_TRUE(events().IsPointerOverGameObject());
  in().SetKey(KeyCode::Mouse0, true);
  h.Frame();
  EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Pressed);
  in().SetKey(KeyCode::Mouse0, false);
  h.Frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(events().currentSelectedGameObject(), b->gameObject());
  // Pressed and dragged off before letting go: no click.
  in().SetKey(KeyCode::Mouse0, true);
  h.Frame();
  in().SetMouse({1000, 100});
  h.Frame();
  EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Selected);
  in().SetKey(KeyCode::Mouse0, false);
  h.Frame();
  EXPECT_EQ(clicks, 1);
  // A press on empty space takes the selection away.
  in().SetKey(KeyCode::Mouse0, true);
  h.Frame();
  EXPECT_EQ(events().currentSelectedGameObject(), nullptr);
  in().SetKey(KeyCode::Mouse0, false);
  h.Frame();

  // A window that reports the left button as a finger too (mouse as touch): one click, not two.
  in().SetMouse(Centre(b));
  h.Frame();
  in().SetKey(KeyCode::Mouse0, true);
  in().TouchDown(0, Centre(b));
  h.Frame();
  EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Pressed);
  in().SetKey(KeyCode::Mouse0, false);
  in().TouchUp(0);
  h.Frame();
  EXPECT_EQ(clicks, 2);
}
