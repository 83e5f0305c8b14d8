// A busy interface costs no heap allocation per frame once it has settled: laying out, hit
// testing, sending pointer events to held controls and building the draw lists all reuse their
// storage. (Counts every operator new of this program while a window is open.)

#include "engine/ui/ui_draw.h"
#include "tests/engine/ui/ui_fixture.h"
#include "tests/support/allocation_count.h"


using namespace engine;
using namespace engine::ui;
using uitest::UiTest;

TEST_F(UiTest, SettledFramesDoNotAllocate) {
  if (!lrtest::AllocationsCounted()) GTEST_SKIP() << "allocations are not counted under the sanitizers";
  // A dashboard's worth: a steering area held by one finger and dragged, a pedal held by another,
  // labels, gauges with fills, a slider, a toggle, rounded buttons, a group fading a panel.
  Image* wheel = CreateImage("Wheel", root(), Placement::Anchored({0, 0}, {40, 40}, {300, 300}), Color{1, 1, 1, 0.6f});
  wheel->cornerRadius = 150;
  int drags = 0;
  auto* trigger = wheel->gameObject()->AddComponent<EventTrigger>();
  trigger->AddListener(EventTriggerType::Drag, [&drags](PointerEventData&) { ++drags; });
  Button* gas = CreateButton("Gas", root(), Placement::Anchored({1, 0}, {-40, 40}, {140, 220}), "GAS");
  int taps = 0;
  gas->onClick.AddListener([&taps] { ++taps; });
  Image* panel = CreateImage("Panel", root(), Placement::Anchored({0.5f, 1}, {0, -10}, {600, 120}), Color{0, 0, 0, 0.5f});
  panel->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.8f;
  for (int i = 0; i < 6; ++i) {
    Text* t = CreateText("Figure" + std::to_string(i), panel->transform(), Placement::Anchored({0, 0.5f}, {10 + 95.0f * i, 0}, {90, 60}),
                         "123", 28);
    t->resizeTextForBestFit = i % 2 == 0;
  }
  Image* nitro = CreateImage("Nitro", root(), Placement::Anchored({1, 1}, {-20, -20}, {120, 120}), Color{0, 0.6f, 1, 1});
  nitro->type = Image::Type::Filled;
  nitro->fillAmount = 0.6f;
  Slider* gear = CreateSlider("Gear", root(), Placement::Anchored({0.5f, 0}, {0, 60}, {300, 40}), 0, 2, 1);
  CreateToggle("Siren", root(), Placement::Anchored({0, 1}, {20, -20}, {200, 40}), "Siren", true);
  h.Frames(2);

  in().TouchDown(0, Centre(wheel));
  in().TouchDown(1, Centre(gas));
  UiDrawer& drawer = events().drawer();
  for (int i = 0; i < 30; ++i) {
    in().TouchMove(0, Centre(wheel) + Vector2{static_cast<float>(i % 7) * 4, 0});
    h.Frame();
    drawer.Build(events());
  }
  ASSERT_GT(drags, 20);

  // Twenty more frames, counted: the engine's frame with the interface's input phase, and the
  // draw lists, while a finger drags, a gauge fills and a slider moves.
  lrtest::StartCountingAllocations();
  for (int i = 0; i < 20; ++i) {
    in().TouchMove(0, Centre(wheel) + Vector2{static_cast<float>(i % 7) * 4, 0});
    h.Frame();
    nitro->fillAmount = 0.3f + 0.02f * static_cast<float>(i);
    gear->SetValueWithoutNotify(static_cast<float>(i % 3));
    drawer.Build(events());
  }
  EXPECT_EQ(lrtest::StopCountingAllocations(), 0);
  EXPECT_GT(drawer.drawData().TotalVtxCount, 100);
  EXPECT_EQ(taps, 0);  // the pedal is still held
}
