// Controls: colour-block transitions, and the change events of sliders, toggles, drop-downs and
// input fields, with and without notification.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/transform.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using namespace engine::ui;
using uitest::UiTest;

namespace {
void ExpectColor(Color got, Color want, const char* what) {
  EXPECT_NEAR(got.r, want.r, 1e-3f) << what;
  EXPECT_NEAR(got.g, want.g, 1e-3f) << what;
  EXPECT_NEAR(got.b, want.b, 1e-3f) << what;
  EXPECT_NEAR(got.a, want.a, 1e-3f) << what;
}
}  // namespace

TEST_F(UiTest, ColourBlocksFadeBetweenStatesOnRealTime) {
  Button* b = CreateButton("Horn", root(), Placement::Anchored({0.5f, 0.5f}, {0, 0}, {200, 200}), "");
  b->colors.normalColor = {1, 1, 1, 1};
  b->colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
  b->colors.disabledColor = {0.2f, 0.2f, 0.2f, 0.5f};
  b->colors.colorMultiplier = 1.5f;
  b->colors.fadeDuration = 0.1f;
  Image* img = b->image();
  ASSERT_NE(img, nullptr);
  img->color = {1, 0, 0, 1};  // the game's own colour stays under the tint
  Time::SetTimeScale(0);      // paused: fades still run
  h.Frames(10);               // colours changed from code fade in like a state change
  ExpectColor(img->tint(), {1.5f, 1.5f, 1.5f, 1.5f}, "normal x multiplier");

  in().TouchDown(0, Centre(b));
  h.Frame();  // the press lands in the input phase; the fade starts in this frame's late update
  const Color normal{1.5f, 1.5f, 1.5f, 1.5f}, pressed{0.75f, 0.75f, 0.75f, 1.5f};
  struct Step {
    int frames;
    float t;  // share of the way from normal to pressed
  };
  // 60 frames a second: the 0.1 s fade is 6 frames.
  for (const Step s : {Step{3, 0.5f}, Step{3, 1.0f}, Step{5, 1.0f}}) {
    h.Frames(s.frames);
    ExpectColor(img->tint(), Color::Lerp(normal, pressed, s.t), "fading to pressed");
  }
  ExpectColor(img->drawColor(), {0.75f, 0, 0, 1.5f}, "colour x tint");

  in().TouchUp(0);
  b->interactable = false;
  h.Frames(10);
  ExpectColor(img->tint(), {0.3f, 0.3f, 0.3f, 0.75f}, "disabled");
  EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Disabled);

  // A canvas group above that is not interactable disables the control too.
  b->interactable = true;
  root()->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
  h.Frames(10);
  EXPECT_FALSE(b->IsInteractable());
  EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Disabled);
}

// Whether a control can be used follows the canvas groups above it, whatever changed since the
// last question: a group's fields, the group switched off or on, a group added, the control moved
// out from under it, a nearer group that ignores the ones above.
TEST_F(UiTest, ControlsFollowTheGroupsAboveThemThroughEveryChange) {
  RectTransform* outer = CreateElement("Outer", root(), Placement::Stretch());
  RectTransform* inner = CreateElement("Inner", outer->transform(), Placement::Stretch());
  Button* button = CreateButton("Button", inner->transform(), Placement::Anchored({0.5f, 0.5f}, {0, 0}, {200, 80}), "Go");
  CanvasGroup* group = outer->gameObject()->AddComponent<CanvasGroup>();
  struct Step {
    const char* change;
    std::function<void()> apply;
    bool interactable;
  };
  const Step steps[] = {
      {"a plain group", [] {}, true},
      {"its field written", [&] { group->interactable = false; }, false},
      {"the group switched off", [&] { group->SetEnabled(false); }, true},
      {"and on", [&] { group->SetEnabled(true); }, false},
      {"its object deactivated and activated", [&] { outer->gameObject()->SetActive(false); outer->gameObject()->SetActive(true); }, false},
      {"a nearer group ignoring it", [&] { inner->gameObject()->AddComponent<CanvasGroup>()->ignoreParentGroups = true; }, true},
      {"that one stops ignoring", [&] { inner->GetComponent<CanvasGroup>()->ignoreParentGroups = false; }, false},
      {"the button moved out from under both", [&] { button->transform()->SetParent(root()); }, true},
      {"and back under them", [&] { button->transform()->SetParent(inner->transform()); }, false},
      {"the outer group removed", [&] { DestroyImmediate(group); }, true},
  };
  for (const Step& s : steps) {
    s.apply();
    EXPECT_EQ(button->IsInteractable(), s.interactable) << "after: " << s.change;
  }
}

TEST_F(UiTest, SlidersClampSnapAndNotifyOnlyWhenAsked) {
  Slider* s = CreateSlider("Gear", root(), Placement::Anchored({0.5f, 0.5f}, {0, 0}, {420, 40}), 0, 10, 0);
  std::vector<float> seen;
  s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  struct Case {
    bool whole;
    bool notify;
    float set;
    float want;
    bool raised;
  };
  const Case cases[] = {
      {false, true, 2.5f, 2.5f, true},  {false, true, 2.5f, 2.5f, false},  // same value: no event
      {false, false, 7, 7, false},      {false, true, 42, 10, true},       // clamped to the maximum
      {false, true, -3, 0, true},       {true, true, 3.6f, 4, true},       // whole numbers round
      {true, false, 8.2f, 8, false},
  };
  for (const Case& c : cases) {
    s->wholeNumbers = c.whole;
    seen.clear();
    if (c.notify) {
      s->SetValue(c.set);
    } else {
      s->SetValueWithoutNotify(c.set);
    }
    EXPECT_EQ(s->value(), c.want) << c.set;
    EXPECT_EQ(seen, c.raised ? std::vector<float>{c.want} : std::vector<float>{}) << c.set;
  }
  s->wholeNumbers = false;
  s->SetValueWithoutNotify(5);
  h.Frame();
  // The fill reaches the value and the handle sits on it.
  EXPECT_NEAR(s->fillRect->anchorMax.x, 0.5f, 1e-5f);
  EXPECT_NEAR(s->handleRect->screenPosition().x, 640, 0.5f);

  // Dragging: a press moves the value to the finger at once, the drag follows it.
  const Rect track = s->handleRect->parentRect()->screenRect();
  seen.clear();
  in().TouchDown(0, {track.x + track.width * 0.25f, 360});
  h.Frame();
  EXPECT_NEAR(s->value(), 2.5f, 1e-3f);
  in().TouchMove(0, {track.x + track.width * 0.9f, 380});
  h.Frame();
  EXPECT_NEAR(s->value(), 9, 1e-3f);
  in().TouchMove(0, {track.xMax() + 300, 380});  // past the end stays at the end
  h.Frame();
  in().TouchUp(0);
  h.Frame();
  EXPECT_EQ(s->value(), 10.0f);
  EXPECT_EQ(seen.size(), 3u);
  // Shrinking the range keeps the value inside it.
  s->maxValue = 4;
  EXPECT_EQ(s->value(), 4.0f);
}

TEST_F(UiTest, TogglesAndTheirGroupsSwitchWithAndWithoutNotification) {
  ToggleGroup* group = root()->gameObject()->AddComponent<ToggleGroup>();
  std::vector<Toggle*> t;
  std::vector<std::string> log;
  for (int i = 0; i < 3; ++i) {
    Toggle* tg = CreateToggle("Mode" + std::to_string(i), root(), Placement::Anchored({0, 1}, {20, -20 - 60.0f * i}, {240, 40}),
                              "Mode " + std::to_string(i), i == 0);
    tg->SetGroup(group);
    tg->onValueChanged.AddListener([&log, i](bool on) { log.push_back(std::to_string(i) + (on ? "+" : "-")); });
    t.push_back(tg);
  }
  h.Frame();
  EXPECT_EQ(group->ActiveToggle(), t[0]);

  // A tap on another one switches it on and the old one off, each telling its listeners.
  in().TouchDown(0, Centre(t[2]));
  h.Frame();
  in().TouchUp(0);
  h.Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"0-", "2+"}));
  EXPECT_TRUE(t[2]->isOn());
  EXPECT_FALSE(t[0]->isOn());
  // The group's last toggle on stays on when tapped (no switching off in this group).
  log.clear();
  ASSERT_TRUE(Input::Press(*t[2]->gameObject()));
  EXPECT_TRUE(t[2]->isOn());
  EXPECT_TRUE(log.empty());
  // From code, quietly: the group still keeps one on, and nobody hears about it.
  t[1]->SetIsOnWithoutNotify(true);
  EXPECT_TRUE(t[1]->isOn());
  EXPECT_FALSE(t[2]->isOn());
  EXPECT_TRUE(log.empty());
  // Allowed to switch off, a group can be left empty.
  group->allowSwitchOff = true;
  t[1]->SetIsOn(false);
  EXPECT_FALSE(group->AnyTogglesOn());
  EXPECT_EQ(log, (std::vector<std::string>{"1-"}));
  // The check mark follows the state (faded in over 0.1 s).
  t[1]->SetIsOn(true);
  h.Frames(10);
  EXPECT_NEAR(t[1]->graphic->tint().a, 1, 1e-3f);
  EXPECT_NEAR(t[0]->graphic->tint().a, 0, 1e-3f);
}

TEST_F(UiTest, DropDownsOpenChooseByNameAndClose) {
  Dropdown* d = CreateDropdown("Drivetrain", root(), Placement::Anchored({0.5f, 0.5f}, {0, 100}, {300, 50}),
                               {"FWD", "RWD", "AWD", "BIASED"});
  std::vector<int> seen;
  d->onValueChanged.AddListener([&](int v) { seen.push_back(v); });
  h.Frame();
  EXPECT_EQ(d->captionText->text, "FWD");

  ASSERT_TRUE(Input::Press(*d->gameObject()));
  ASSERT_TRUE(d->IsExpanded());
  h.Frame();
  // The list sits under the drop-down, over everything, one item a row.
  GameObject* item = GameObject::Find("Item 2: AWD");
  ASSERT_NE(item, nullptr);
  const Rect box = d->GetComponent<RectTransform>()->screenRect();
  const Rect row = item->GetComponent<RectTransform>()->screenRect();
  EXPECT_LT(row.yMax(), box.y);
  EXPECT_NEAR(row.center().x, box.center().x, 1);
  EXPECT_EQ(events().Raycast(row.center()), item);

  // Tapping an item chooses it and closes the list.
  in().TouchDown(0, row.center());
  h.Frame();
  in().TouchUp(0);
  h.Frame();
  EXPECT_EQ(d->value(), 2);
  EXPECT_EQ(d->captionText->text, "AWD");
  EXPECT_EQ(seen, (std::vector<int>{2}));
  EXPECT_FALSE(d->IsExpanded());
  h.Frame();
  EXPECT_EQ(GameObject::Find("Item 2: AWD"), nullptr);

  // Opened and closed by a tap outside: nothing changes.
  ASSERT_TRUE(Input::Press(*d->gameObject()));
  ASSERT_TRUE(Input::Press(*GameObject::Find("Blocker")));
  EXPECT_FALSE(d->IsExpanded());
  EXPECT_EQ(seen.size(), 1u);
  // From code: quietly, and out-of-range values are kept in range.
  d->SetValueWithoutNotify(0);
  EXPECT_EQ(d->captionText->text, "FWD");
  d->SetValue(9);
  EXPECT_EQ(d->value(), 3);
  EXPECT_EQ(seen, (std::vector<int>{2, 3}));
}

TEST_F(UiTest, InputFieldsTakeTypingAndEndTheirEdit) {
  InputField* f = CreateInputField("MaxTorque", root(), Placement::Anchored({0.5f, 0.5f}, {0, 0}, {300, 50}), "Torque");
  f->contentType = InputField::ContentType::IntegerNumber;
  f->characterLimit = 5;
  std::vector<std::string> ends, changes;
  f->onEndEdit.AddListener([&](const std::string& s) { ends.push_back(s); });
  f->onValueChanged.AddListener([&](const std::string& s) { changes.push_back(s); });
  h.Frame();
  EXPECT_TRUE(f->placeholder->enabled());

  in().Type("99");  // nobody is focused: typing goes nowhere
  h.Frame();
  EXPECT_EQ(f->text(), "");

  in().TouchDown(0, Centre(f));
  h.Frame();
  in().TouchUp(0);
  h.Frame();
  EXPECT_TRUE(f->isFocused());
  struct Step {
    const char* typed;
    const char* want;
  };
  // Only what the content type takes gets in: digits, a leading minus, up to five characters.
  for (const Step s : {Step{"1a2", "12"}, Step{"-", "12"}, Step{"3456", "12345"}, Step{"\b\b", "123"}}) {
    in().Type(s.typed);
    h.Frame();
    EXPECT_EQ(f->text(), s.want) << s.typed;
  }
  EXPECT_EQ(f->textComponent->text, "123");
  EXPECT_FALSE(f->placeholder->enabled());
  EXPECT_TRUE(ends.empty());
  in().Type("\n");
  h.Frame();
  EXPECT_EQ(ends, (std::vector<std::string>{"123"}));
  EXPECT_FALSE(f->isFocused());

  // Escape puts back the text the edit began with.
  ASSERT_TRUE(Input::Press(*f->gameObject()));
  in().Type("9");
  h.Frame();
  EXPECT_EQ(f->text(), "1239");
  in().SetKey(KeyCode::Escape, true);
  h.Frame();
  in().SetKey(KeyCode::Escape, false);
  EXPECT_EQ(f->text(), "123");
  EXPECT_EQ(ends.back(), "123");

  // Tapping elsewhere ends the edit as well.
  ASSERT_TRUE(Input::Press(*f->gameObject()));
  in().Type("4");
  h.Frame();
  in().TouchDown(1, {50, 50});
  h.Frame();
  EXPECT_FALSE(f->isFocused());
  EXPECT_EQ(ends.back(), "1234");
  EXPECT_EQ(changes, (std::vector<std::string>{"12", "12345", "123", "1239", "123", "1234"}));
  // From code without notification, cut to what the field takes.
  changes.clear();
  f->SetTextWithoutNotify("77x7777");
  EXPECT_EQ(f->text(), "77777");
  EXPECT_TRUE(changes.empty());
}
