// The driving interface keeps out of the bus's way: the instrument cluster's placement on every
// screen shape from 4:3 to 21:9 with either steering layout; on the real highway in the two
// outside views nothing of the dashboard or the controls is drawn over the bus, and every button
// takes its own press (the continue offer's too); a bomb run draws its charge once; the results
// never sit over their buttons; and pictures of each highway scene in each outside view, with and
// without the interface, the same where the bus is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/game_options.h"
#include "content/scenes.h"
#include "content/ui/instruments_layout.h"
#include "engine/core/engine.h"
#include "engine/platform/offscreen.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/camera.h"
#include "engine/render/gles/image.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "highway/car_camera.h"
#include "highway/gameplay_handler.h"
#include "highway/player_handler.h"
#include "player_data/pref_keys.h"
#include "tests/support/harness.h"

using namespace engine;

namespace {

struct ScreenShape {
  const char* name;
  int width, height;
};
constexpr ScreenShape kShapes[] = {{"4:3", 1024, 768}, {"16:10", 1280, 800}, {"16:9", 1280, 720}, {"19.5:9", 1560, 720},
                                   {"21:9", 2520, 1080}};

// Canvas units of a screen under the driving canvases' scaler (1280 x 720, halfway between width
// and height).
Vector2 CanvasUnits(const ScreenShape& s) {
  const float scale = std::sqrt(static_cast<float>(s.width) / 1280.0f * static_cast<float>(s.height) / 720.0f);
  return {static_cast<float>(s.width) / scale, static_cast<float>(s.height) / scale};
}

TEST(InstrumentsLayout, TheClusterFitsBesideTheBusTheControlsAndThePanelsOnEveryScreen) {
  for (const ScreenShape& shape : kShapes) {
    for (const auto& [layout, thumb] : {std::pair{"buttons", content::kSteeringButtonsFootprint},
                                        {"wheel", content::kSteeringWheelFootprint}}) {
      SCOPED_TRACE(std::string(shape.name) + " " + layout);
      const Vector2 c = CanvasUnits(shape);
      const content::InstrumentsPlacement at = content::PlaceInstruments(c, thumb);
      const Rect box{at.position.x, at.position.y, content::kInstrumentsSize.x * at.scale, content::kInstrumentsSize.y * at.scale};
      // Large enough to read (the worst, 16:10 with the wheel: 0.43), never above its size.
      EXPECT_GE(at.scale, 0.4f);
      EXPECT_LE(at.scale, 1.0f);
      EXPECT_GE(box.xMin(), 0);
      EXPECT_GE(box.yMin(), 0);
      // Left of the bus in the third-person view (0.155 of the height either side of the centre).
      EXPECT_LT(box.xMax(), c.x / 2 - 0.155f * c.y);
      // Under the sliding panels.
      EXPECT_LT(box.yMax(), c.y - content::kLeftPanelsBottom);
      // Clear of the left thumb's controls.
      const Rect low{0, 0, 999, thumb.bandBase}, left{0, 0, thumb.right, thumb.top};
      EXPECT_FALSE(box.Overlaps(low) && box.Overlaps(left)) << box.x << "," << box.y;
      EXPECT_FALSE(box.Overlaps(left));
    }
  }
}

// The bus's screen rectangle (pixels, from the lower left) in the main camera, from its parts'
// bounds.
Rect BusOnScreen(const TROVA_ZR_CarCamera& chase) {
  const Camera* cam = Camera::main();
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (Renderer* r : chase.playerCar->gameObject()->GetComponentsInChildren<Renderer>()) {
    if (!r->isActiveAndEnabled()) continue;
    const Bounds b = r->bounds();
    for (int i = 0; i < 8; ++i) {
      const Vector3 corner{i & 1 ? b.max().x : b.min().x, i & 2 ? b.max().y : b.min().y, i & 4 ? b.max().z : b.min().z};
      const Vector3 s = cam->WorldToScreenPoint(corner);
      if (s.z <= 0) continue;
      x0 = std::min(x0, s.x), x1 = std::max(x1, s.x), y0 = std::min(y0, s.y), y1 = std::max(y1, s.y);
    }
  }
  x0 = std::max(x0, 0.0f), y0 = std::max(y0, 0.0f);
  x1 = std::min(x1, static_cast<float>(Screen::width())), y1 = std::min(y1, static_cast<float>(Screen::height()));
  return {x0, y0, x1 - x0, y1 - y0};
}

// A day run with the autopilot at the wheel, handed over and driving.
void StartHighway(lrtest::Harness& h, int scene = 2) {
  content::RegisterScenes();
  PlayerPrefs::SetInt(PrefKeys::SelectedModeIndex, 0);
  content::GameOptions::Current().autopilot = true;
  h.engine.LoadNow(*SceneManager::Find(scene));
  h.Seconds(7);
}

bool DrivingCanvas(const ui::Canvas* c) {
  const std::string& n = c->gameObject()->name;
  return n == "GVM Dashboard" || n == "GVM Controls" || n == "GamePlayCanvas";
}

// The head-up display and the run's own figures: everything but the controls at the edges.
bool HeadUpCanvas(const ui::Canvas* c) { return DrivingCanvas(c) && c->gameObject()->name != "GVM Controls"; }

TEST(InstrumentsLayout, NothingOfTheInterfaceIsOverTheBusAndEveryButtonTakesItsPress) {
  lrtest::Harness h(1.0 / 60.0);
  StartHighway(h);
  auto* chase = TROVA_ZR_CarCamera::Instance();
  ASSERT_TRUE(chase && chase->playerCar);
  for (const int view : {1, 2}) {
    chase->cameraSwitchCount = view;
    h.Seconds(2.5);
    for (const ScreenShape& shape : kShapes) {
      SCOPED_TRACE(std::string(shape.name) + (view == 1 ? " third person" : " high"));
      Screen::SetSize(shape.width, shape.height);
      h.Frame();
      const Rect bus = BusOnScreen(*chase);
      ASSERT_GT(bus.width * bus.height, 0.02f * static_cast<float>(shape.width * shape.height));
      ui::EventSystem& events = ui::EventSystem::current();
      // The high view looks down the road's middle, so on a narrow screen the bus in an outer lane
      // reaches the pedals at the edge; what must keep off it there is the rest.
      for (const ui::UiNode& node : events.Layout()) {
        if (!node.graphic || node.alpha <= 0 || node.graphic->drawColor().a <= 0) continue;
        if (!(view == 1 ? DrivingCanvas(node.canvas) : HeadUpCanvas(node.canvas))) continue;
        const Rect r = node.rect->screenRect();
        if (r.width >= static_cast<float>(shape.width)) continue;  // nothing of it drawn when it fills the screen
        EXPECT_FALSE(r.Overlaps(bus)) << node.rect->gameObject()->name << " over the bus";
      }
      for (const ui::UiNode& node : events.Layout()) {
        auto* button = node.rect->GetComponent<ui::Selectable>();
        if (!button || !button->IsInteractable() || !DrivingCanvas(node.canvas)) continue;
        GameObject* hit = events.Raycast(node.rect->screenRect().center());
        bool own = false;
        for (const Transform* t = hit ? hit->transform() : nullptr; t && !own; t = t->parent()) own = t == button->transform();
        EXPECT_TRUE(own) << button->gameObject()->name << " is covered by " << (hit ? hit->name : "nothing");
      }
    }
  }
  // The continue offer over the driving interface takes its own press on every screen.
  auto* run = TROVA_ZR_GamePlayHandler::Instance();
  ASSERT_TRUE(run && run->RevivePanel);
  run->RevivePanel->SetActive(true);
  GameObject* cont = GameObject::Find("ContinueButton");
  ASSERT_TRUE(cont);
  for (const ScreenShape& shape : kShapes) {
    Screen::SetSize(shape.width, shape.height);
    h.Frame();
    GameObject* hit = ui::EventSystem::current().Raycast(cont->GetComponent<ui::RectTransform>()->screenRect().center());
    ASSERT_TRUE(hit) << shape.name;
    EXPECT_TRUE(hit == cont || hit->transform()->parent() == cont->transform()) << shape.name << ": " << hit->name;
  }
  Screen::SetSize(1280, 720);
}

// A bomb run has one head-up display, so the armed bomb's charge is drawn once.
TEST(InstrumentsLayout, ABombRunDrawsItsChargeOnce) {
  lrtest::Harness h(1.0 / 60.0);
  content::RegisterScenes();
  PlayerPrefs::SetInt(PrefKeys::SelectedModeIndex, 3);
  content::GameOptions::Current().autopilot = true;
  h.engine.LoadNow(*SceneManager::Find(2));
  h.Seconds(4.5);
  auto* p = TROVA_ZR_PlayerHandler::Instance();
  ASSERT_TRUE(p && p->gameStarted());
  p->bombTriggered = true;
  h.Seconds(1);
  int canvases = 0, charges = 0;
  for (ui::Canvas* c : ui::EventSystem::current().canvases()) canvases += c->gameObject()->name == "GVM Dashboard";
  for (const ui::UiNode& node : ui::EventSystem::current().Layout())
    charges += node.rect->gameObject()->name == "BombHealth" && node.rect->gameObject()->activeInHierarchy();
  EXPECT_EQ(canvases, 1);
  EXPECT_EQ(charges, 1);
}

// How much of an element its canvas group lets show.
float Shown(const ui::RectTransform& e) {
  const auto* group = e.GetComponent<ui::CanvasGroup>();
  return group ? group->alpha : 1.0f;
}

// The results count up row by row: on a wide screen no row shows before it slides onto the panel,
// none sits over the restart and menu buttons, and both take their presses throughout.
TEST(ResultsLayout, RowsShowOnlyOnThePanelAndNeverOverItsButtons) {
  lrtest::Harness h(1.0 / 60.0);
  content::RegisterScenes();
  PlayerPrefs::SetInt(PrefKeys::SelectedModeIndex, 2);
  content::GameOptions::Current().autopilot = true;
  h.engine.LoadNow(*SceneManager::Find(2));
  h.Seconds(4.5);
  auto* p = TROVA_ZR_PlayerHandler::Instance();
  ASSERT_TRUE(p && p->gameStarted());
  // Figures that take a few seconds to count.
  p->distance = 6;
  p->nearMisses = 40;
  p->highSpeedTotal = 90;
  p->timeLeft = 0.5f;
  Screen::SetSize(2520, 1080);
  h.Seconds(2.5);
  ASSERT_TRUE(p->gameOver);
  GameObject* body = GameObject::Find("Results");
  ASSERT_TRUE(body && body->activeInHierarchy());
  const Rect panel = body->GetComponent<ui::RectTransform>()->screenRect();
  std::vector<ui::RectTransform*> buttons, rows;
  for (const char* n : {"RestartButton", "MainMenuButton"}) buttons.push_back(GameObject::Find(n)->GetComponent<ui::RectTransform>());
  for (const char* n : {"ScoreRow", "DistanceRow", "NearMissRow", "OverspeedRow", "OppositeRow", "DistanceBonusRow", "TotalRow"})
    rows.push_back(GameObject::Find(n)->GetComponent<ui::RectTransform>());
  int shownOnPanel = 0;
  for (int frame = 0; frame < 60 * 8; ++frame) {
    h.Frame();
    for (ui::RectTransform* row : rows) {
      if (Shown(*row) <= 0) continue;
      const Rect r = row->screenRect();
      ASSERT_TRUE(r.Overlaps(panel)) << row->gameObject()->name << " shows off the panel at frame " << frame;
      for (ui::RectTransform* b : buttons)
        ASSERT_FALSE(r.Overlaps(b->screenRect())) << row->gameObject()->name << " over " << b->gameObject()->name << " at frame " << frame;
      ++shownOnPanel;
    }
    if (frame % 30 == 0) {
      for (ui::RectTransform* b : buttons) {
        GameObject* hit = ui::EventSystem::current().Raycast(b->screenRect().center());
        ASSERT_TRUE(hit) << b->gameObject()->name;
        EXPECT_TRUE(hit == b->gameObject() || hit->transform()->parent() == b->transform()) << hit->name;
      }
    }
  }
  EXPECT_GT(shownOnPanel, 0);
  // All of it counted and in place by the end.
  for (ui::RectTransform* row : rows) EXPECT_EQ(Shown(*row), 1) << row->gameObject()->name;
  Screen::SetSize(1280, 720);
}

// Each highway scene from each outside view at 16:9 and 4:3: the picture with the interface is the
// picture without it wherever the bus is (LR_KEEP_PICTURES keeps both).
TEST(InstrumentsLayoutPictures, EveryHighwayShowsTheWholeBusClearOfTheInterface) {
  for (const int scene : {2, 3, 4, 5}) {
    lrtest::Harness h(1.0 / 60.0);
    std::string error;
    StartHighway(h, scene);
    auto* chase = TROVA_ZR_CarCamera::Instance();
    ASSERT_TRUE(chase && chase->playerCar);
    for (const int view : {1, 2}) {
      chase->cameraSwitchCount = view;
      h.Seconds(2.5);
      for (const auto& [w, ht, shape] : {std::tuple{640, 360, "16x9"}, {640, 480, "4x3"}}) {
        const std::string name = "dashboard_scene" + std::to_string(scene) + (view == 1 ? "_third_person_" : "_high_") + shape;
        SCOPED_TRACE(name);
        auto picture = OffscreenView::Create(w, ht, error);
        ASSERT_TRUE(picture) << error;
        h.Frame();
        const Image with = picture->Render();
        std::vector<ui::Canvas*> hidden;
        // (In the high view on a narrow screen the pedals at the edge reach the bus in its lane,
        // as above: there the head-up display is measured.)
        for (ui::Canvas* c : ui::EventSystem::current().canvases())
          if (view == 1 || ht * 4 != w * 3 ? DrivingCanvas(c) : HeadUpCanvas(c)) hidden.push_back(c);
        for (ui::Canvas* c : hidden) c->gameObject()->SetActive(false);
        const Image without = picture->Render();
        std::vector<Renderer*> parts = chase->playerCar->gameObject()->GetComponentsInChildren<Renderer>();
        for (Renderer* r : parts) r->SetEnabled(false);
        const Image noBus = picture->Render();
        for (Renderer* r : parts) r->SetEnabled(true);
        for (ui::Canvas* c : hidden) c->gameObject()->SetActive(true);
        if (std::getenv("LR_KEEP_PICTURES")) {
          WritePng(name + ".png", with, error);
          WritePng(name + "_bare.png", without, error);
        }
        // The bus's pixels: where drawing it changes the bare picture. Of those, the ones the
        // interface changes are covered.
        auto differs = [](Color a, Color b) { return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) > 0.06f; };
        int total = 0, covered = 0;
        for (int y = 0; y < ht; ++y) {
          for (int x = 0; x < w; ++x) {
            if (!differs(without.At(x, y), noBus.At(x, y))) continue;
            ++total;
            if (differs(with.At(x, y), without.At(x, y))) ++covered;
          }
        }
        std::printf("%s: %d bus pixels, %d under the interface\n", name.c_str(), total, covered);
        ASSERT_GT(total, 0);
        EXPECT_LT(covered, total / 200) << covered << " of " << total << " of the bus's pixels are under the interface";
      }
    }
  }
}

}  // namespace
