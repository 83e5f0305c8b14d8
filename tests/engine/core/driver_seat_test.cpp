// A vehicle's driver seat: one holder at a time, taken explicitly, left only by its holder, and
// empty again once the holder is destroyed.
#include <gtest/gtest.h>

#include "engine/core/driver_seat.h"
#include "engine/core/engine.h"
#include "tests/support/harness.h"

using namespace engine;

namespace {

struct Driver : Component {};

TEST(DriverSeat, OneHolderAtATimeLeftOnlyByItselfAndFreedWhenItGoes) {
  lrtest::Harness h;
  h.Load([](Scene&) {});
  auto* player = GameObject::Create("Player controls")->AddComponent<Driver>();
  auto* pilot = GameObject::Create("Autopilot")->AddComponent<Driver>();
  DriverSeat seat;
  EXPECT_TRUE(seat.empty());
  EXPECT_EQ(seat.driver(), nullptr);

  seat.Take(*player);
  EXPECT_TRUE(seat.IsDriver(*player));
  EXPECT_FALSE(seat.IsDriver(*pilot));
  // Taking it puts the other driver out; the one put out cannot empty it.
  seat.Take(*pilot);
  EXPECT_EQ(seat.driver(), pilot);
  seat.Leave(*player);
  EXPECT_EQ(seat.driver(), pilot);
  seat.Leave(*pilot);
  EXPECT_TRUE(seat.empty());

  seat.Take(*player);
  DestroyImmediate(player->gameObject());
  EXPECT_TRUE(seat.empty());
  EXPECT_EQ(seat.driver(), nullptr);
}

}  // namespace
