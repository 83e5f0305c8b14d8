#pragma once
// A loaded test scene with one root canvas made for 1280 x 720 on a screen of the same size,
// and helpers to put fingers and the mouse on screen.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/screen.h"
#include "engine/ui/build.h"
#include "engine/ui/event_system.h"
#include "tests/support/harness.h"

namespace uitest {

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Screen::SetSize(1280, 720);
    h.Load([this](engine::Scene&) { canvas = engine::ui::CreateCanvas("Canvas", {1280, 720}, 0.5f); });
  }
  engine::ScriptedInput& in() { return h.input(); }
  engine::Transform* root() { return canvas->transform(); }
  engine::ui::EventSystem& events() { return engine::ui::EventSystem::current(); }
  // Screen pixels of an element's centre.
  static engine::Vector2 Centre(const engine::Component* c) {
    return c->GetComponent<engine::ui::RectTransform>()->screenRect().center();
  }

  lrtest::Harness h{1.0 / 60.0};
  engine::ui::Canvas* canvas = nullptr;
};

}  // namespace uitest
