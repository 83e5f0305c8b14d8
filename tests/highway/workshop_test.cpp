// The tuning workshop over the real garage (scene 1): offered for an owned bus only, opened for
// the bus on the turntable, handing the garage back; and a set-up saved there driving the day
// highway's bus.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>

#include "content/game_options.h"
#include "content/scenes.h"
#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/input/input.h"
#include "engine/physics/wheel_collider.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "highway/gameplay_handler.h"
#include "highway/menu/main_menu_handler.h"
#include "player_data/pref_keys.h"
#include "tests/support/harness.h"
#include "vehicle/car_controller.h"
#include "vehicle/ui/customizer_example.h"
#include "vehicle/wheel_collider.h"

using namespace engine;
using WheelType = TROVA_GVM_CarControllerV3::WheelType;

namespace {

// The figures the workshop shows, to see that looking changes nothing.
struct WorkshopFigures {
  float maxspeed, engineTorque, brakeTorque, frontSpring, rearSpring, frontDamper, shift, clutch;
  WheelType drive;
  bool operator==(const WorkshopFigures&) const = default;
};

// The springs and the damper come from the engine colliders of the two left wheels, reached
// through the vehicle's own wheel component, so the right-hand wheels are not compared. The braced
// list fills WorkshopFigures by position: a field added or moved there must be added or moved here
// too, or figures of the same type would silently trade places.
WorkshopFigures FiguresOf(const TROVA_GVM_CarControllerV3& bus) {
  const WheelCollider* fl = bus.FrontLeftWheelCollider->wheelCollider();
  const WheelCollider* rl = bus.RearLeftWheelCollider->wheelCollider();
  return {bus.maxspeed,
          bus.engineTorque,
          bus.brakeTorque,
          fl->suspensionSpring.spring,
          rl->suspensionSpring.spring,
          fl->suspensionSpring.damper,
          bus.gearShiftingThreshold,
          bus.clutchInertia,
          bus._wheelTypeChoise};
}

// Gives null both when no object of that name is found and when it lacks the component, so callers
// assert on the result before using it.
template <class T>
T* Control(const char* name) {
  GameObject* g = GameObject::Find(name);
  return g ? g->GetComponent<T>() : nullptr;
}

class GarageWorkshop : public ::testing::Test {
 protected:
  // The scenes have to be registered before a test body runs, because the helpers dereference what
  // SceneManager::Find returns.
  void SetUp() override { content::RegisterScenes(); }
  // The garage open on the first bus (free, so owned), the privacy notice answered.
  TROVA_ZR_MainMenuHandler* OpenGarage() {
    PlayerPrefs::SetInt(PrefKeys::Privacy, 1);
    PlayerPrefs::SetInt(PrefKeys::Currency, 0);
    h.engine.LoadNow(*SceneManager::Find(1));
    h.Frames(2);
    // Pressed directly and not through Press() below, which reports a missing button as a failure:
    // here the rewards panel may or may not be showing.
    if (GameObject* g = GameObject::Find("CloseRewardsButton")) Input::Press(*g);
    h.Frame();
    Press("GarageButton");
    h.Frame();
    return TROVA_ZR_MainMenuHandler::Instance();
  }
  // A missing button fails the test but does not stop it, and gives false, so a caller that cannot
  // go on wraps the call in ASSERT_TRUE. The frame after the press lets the interface react before
  // the next lookup; without it a test could look for a control whose menu has not opened yet.
  bool Press(const char* name) {
    GameObject* g = GameObject::Find(name);
    if (!g) ADD_FAILURE() << "no active " << name;
    const bool pressed = g && Input::Press(*g);
    h.Frame();
    return pressed;
  }
  // The day highway's one-way run driven by the autopilot for `seconds`; the fastest it went.
  float FastestOnTheHighway(double seconds, TROVA_GVM_CarControllerV3** driven) {
    PlayerPrefs::SetInt(PrefKeys::SelectedModeIndex, 0);
    content::GameOptions::Current().autopilot = true;
    h.engine.LoadNow(*SceneManager::Find(2));
    h.Frames(2);
    TROVA_ZR_GamePlayHandler* run = TROVA_ZR_GamePlayHandler::Instance();
    // The run or its player can be missing, which leaves bus null. It is handed to the caller
    // before the early return, so the caller's ASSERT_TRUE on the pointer tells a missing bus from
    // one that stood still.
    TROVA_GVM_CarControllerV3* bus = run && run->player ? run->player->GetComponent<TROVA_GVM_CarControllerV3>() : nullptr;
    *driven = bus;
    if (!bus) return 0;
    float fastest = 0;
    // The time is counted on the engine's clock, from after the load, so the length of the drive
    // does not depend on how fast the machine runs the test.
    const double end = h.engine.time.time + seconds;
    while (h.engine.time.time < end && bus) {
      h.Frame();
      fastest = std::max(fastest, bus->speed);
    }
    return fastest;
  }
  lrtest::Harness h{1.0 / 60.0};
};

}  // namespace

TEST_F(GarageWorkshop, OpensForAnOwnedBusOnlyLooksWithoutChangingAndHandsTheGarageBack) {
  TROVA_ZR_MainMenuHandler* menu = OpenGarage();
  ASSERT_TRUE(menu);
  EXPECT_TRUE(GameObject::Find("WorkshopButton")) << "the first bus is owned";
  Press("NextBusButton");
  // With Currency set to 0 in OpenGarage the second bus is not owned. The test then steps back,
  // since the rest of it needs the owned bus.
  EXPECT_FALSE(menu->ShownCarOwned());
  EXPECT_FALSE(GameObject::Find("WorkshopButton")) << "a bus for sale is not tuned";
  Press("PrevBusButton");

  TROVA_GVM_CarControllerV3* bus = menu->currentCar;
  ASSERT_TRUE(bus);
  // Taken while the workshop is still closed, so the comparisons further down also catch a change
  // made by merely opening it. They are exact: a spring clamped to a slider's range would show as
  // a difference.
  const WorkshopFigures before = FiguresOf(*bus);
  ASSERT_TRUE(Press("WorkshopButton"));
  TROVA_GVM_CustomizerExample* workshop = TROVA_GVM_CustomizerExample::Instance();
  ASSERT_TRUE(workshop);
  EXPECT_TRUE(workshop->isOpen());
  EXPECT_EQ(workshop->Vehicle(), bus) << "the bus on the turntable";
  EXPECT_FALSE(GameObject::Find("UICanvas")) << "the garage's interface steps aside";
  EXPECT_FALSE(GameObject::Find("ZoomCanvas"));
  // Looking through every menu and pressing reset changes nothing on the bus, springs stiffer
  // than the sliders' ends included.
  for (const char* tab : {"WheelsMenuButton", "ConfigurationMenuButton", "SteeringAidsMenuButton", "ColorsMenuButton"}) Press(tab);
  Press("ResetButton");
  EXPECT_TRUE(FiguresOf(*bus) == before);
  // The loop ended on the colours menu, so the configuration menu has to be opened again before
  // its field is looked up.
  Press("ConfigurationMenuButton");
  auto* speed = Control<ui::InputField>("MaxSpeed");
  ASSERT_TRUE(speed);
  EXPECT_EQ(speed->text(), engine::ToString(bus->maxspeed)) << "the field shows the bus's top speed";

  // Escape hands the bus back before it would ask to quit.
  h.input().SetKey(KeyCode::Escape, true);
  // One frame runs with the key down and one after its release, so the press is seen once and does
  // not stay held. The missing QuitPopup then shows that the same press did not reach the quit
  // question as well.
  h.Frame();
  h.input().SetKey(KeyCode::Escape, false);
  h.Frame();
  EXPECT_FALSE(workshop->isOpen());
  EXPECT_TRUE(GameObject::Find("UICanvas"));
  EXPECT_TRUE(GameObject::Find("ZoomCanvas"));
  EXPECT_FALSE(GameObject::Find("QuitPopup"));
  EXPECT_FALSE(bus->canControl) << "still a display copy";
  EXPECT_TRUE(FiguresOf(*bus) == before);
}

TEST_F(GarageWorkshop, ASetUpSavedThereDrivesOnTheHighway) {
  // The stock bus first: the autopilot cruises well past 80 km/h.
  TROVA_GVM_CarControllerV3* stock = nullptr;
  // This run has to come before anything is saved in the workshop, as a saved set-up would be
  // applied to this bus too and there would be no stock figures to compare with.
  const float stockFastest = FastestOnTheHighway(40, &stock);
  ASSERT_TRUE(stock);
  // Copied into plain values now, because the garage load that follows replaces the scene the
  // stock pointer belongs to.
  const WorkshopFigures stockFigures = FiguresOf(*stock);
  EXPECT_GT(stockFastest, 95);

  OpenGarage();
  ASSERT_TRUE(Press("WorkshopButton"));
  Press("ConfigurationMenuButton");
  auto* speed = Control<ui::InputField>("MaxSpeed");
  auto* spring = Control<ui::Slider>("FrontSpring");
  auto* drive = Control<ui::Dropdown>("DrivetrainMode");
  auto* shift = Control<ui::Slider>("GearShiftingThreshold");
  ASSERT_TRUE(speed && spring && drive && shift);
  // The text goes in between activating and deactivating the field, as typing would, so that the
  // edit is finished before SaveButton is pressed.
  speed->ActivateInputField();
  speed->SetText("80");
  speed->DeactivateInputField();
  spring->SetValue(300000);
  // The value is an index into the list. Entry 2 is the one saved as "AWD", which the string check
  // below confirms.
  drive->SetValue(2);
  shift->SetValue(0.6f);
  Press("SaveButton");
  Press("DoneButton");
  // The keys begin with the bus object's name, "(Clone)" included. The highway's bus must carry
  // the same name to find them, which is why its name is checked after the second run.
  EXPECT_EQ(PlayerPrefs::GetFloat("PlayerCar1(Clone)_MaximumSpeed"), 80);
  EXPECT_EQ(PlayerPrefs::GetString("PlayerCar1(Clone)_DrivetrainMode"), "AWD");

  TROVA_GVM_CarControllerV3* tuned = nullptr;
  const float tunedFastest = FastestOnTheHighway(40, &tuned);
  ASSERT_TRUE(tuned);
  EXPECT_EQ(tuned->gameObject()->name, "PlayerCar1(Clone)");
  // Starting from the stock figures and replacing four of them also proves that saving left the
  // other five, such as the rear spring and the torque, as they were.
  WorkshopFigures want = stockFigures;
  want.maxspeed = 80;
  want.frontSpring = 300000;
  want.drive = WheelType::AWD;
  want.shift = 0.6f;
  EXPECT_TRUE(FiguresOf(*tuned) == want);
  // The cap is 80, so 82 allows a small overshoot, and the lower bound of 70 shows the bus still
  // drives properly. The stock run had to pass 95, so the limit is what slows this one.
  EXPECT_LT(tunedFastest, 82) << "the saved top speed holds the bus";
  EXPECT_GT(tunedFastest, 70);
  std::cout << "[ measure ] fastest on the day highway in 40 s: stock " << stockFastest << " km/h, tuned " << tunedFastest
            << " km/h\n";
}
