// The tuning workshop's screen on the proving ground: its way in (a key and a button), the four
// menus, the handlers' clamps, numbers typed into its fields whatever the system's language, and
// filling the controls without writing anything back into the bus.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/input/input.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/ui/build.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "tests/vehicle/vehicle_fixture.h"
#include "vehicle/settings/gvm_settings.h"
#include "vehicle/ui/customizer_example.h"
#include "vehicle/ui/dashboard_display.h"
#include "vehicle/wheel_collider.h"

using namespace engine;
using Car = TROVA_GVM_CarControllerV3;
using Screen = TROVA_GVM_CustomizerExample;

namespace {

// The figures the screen's controls show.
struct ScreenFigures {
  float frontCamber, rearCamber, frontSpring, rearSpring, frontDamper, rearDamper, frontTravel, rearTravel, frontTarget;
  float maxspeed, engineTorque, brakeTorque, shift, clutch, shStrength;
  Car::WheelType drive;
  bool abs, esp, tcs, sh, counterSteering, nos, turbo, flame, revLimiter, clutchMargin, automatic;
  bool operator==(const ScreenFigures&) const = default;
};

ScreenFigures ScreenFiguresOf(const Car& car) {
  const WheelCollider* fl = car.FrontLeftWheelCollider->wheelCollider();
  const WheelCollider* rl = car.RearLeftWheelCollider->wheelCollider();
  return {car.FrontLeftWheelCollider->camber,
          car.RearLeftWheelCollider->camber,
          fl->suspensionSpring.spring,
          rl->suspensionSpring.spring,
          fl->suspensionSpring.damper,
          rl->suspensionSpring.damper,
          fl->suspensionDistance,
          rl->suspensionDistance,
          fl->suspensionSpring.targetPosition,
          car.maxspeed,
          car.engineTorque,
          car.brakeTorque,
          car.gearShiftingThreshold,
          car.clutchInertia,
          car.steerHelperLinearVelStrength,
          car._wheelTypeChoise,
          car.ABS,
          car.ESP,
          car.TCS,
          car.steeringHelper,
          car.applyCounterSteering,
          car.useNOS,
          car.useTurbo,
          car.useExhaustFlame,
          car.useRevLimiter,
          car.useClutchMarginAtFirstGear,
          TROVA_GVM_Settings::InstanceOrDefaults()->useAutomaticGear};
}

class WorkshopScreen : public vtest::BusTest {
 protected:
  // The proving ground with bus `index`, settled, and its workshop.
  Screen* Workshop(int index = 0) {
    bus = Ground(index);
    h.Frames(3);
    return Screen::Instance();
  }
  bool Press(const char* name) {
    GameObject* g = GameObject::Find(name);
    if (!g) ADD_FAILURE() << "no active " << name;
    const bool pressed = g && Input::Press(*g);
    h.Frame();
    return pressed;
  }
  Car* bus = nullptr;
};

}  // namespace

TEST_F(WorkshopScreen, TheKeyAndTheTuneButtonOpenItForTheBusWhichStandsStillUntilItIsHandedBack) {
  Screen* s = Workshop();
  ASSERT_TRUE(s);
  EXPECT_FALSE(s->isOpen());
  EXPECT_TRUE(GameObject::Find("TuneButton"));
  EXPECT_FALSE(GameObject::Find("Workshop"));
  // Drive off, then open it at speed: the bus is held where it is, the controls step aside.
  h.input().SetAxis("Vertical", 1);
  h.Seconds(3);
  h.input().SetAxis("Vertical", 0);
  ASSERT_GT(bus->speed, 5);
  const float speed = bus->speed;
  ASSERT_TRUE(Press("TuneButton"));
  EXPECT_TRUE(s->isOpen());
  EXPECT_EQ(s->Vehicle(), bus);
  EXPECT_FALSE(bus->canControl);
  EXPECT_EQ(TROVA_GVM_SceneManager::Instance()->activePlayerCanvas->displayType,
            TROVA_GVM_UIDashboardDisplay::DisplayType::Customization);
  EXPECT_FALSE(GameObject::Find("TuneButton"));
  EXPECT_FALSE(GameObject::Find("GVM Controls")) << "the driving controls step aside";
  const Vector3 at = bus->transform()->position();
  h.input().SetAxis("Vertical", 1);  // the pedal does nothing while the workshop holds the bus
  h.Seconds(2);
  h.input().SetAxis("Vertical", 0);
  EXPECT_LT(Vector3::Distance(bus->transform()->position(), at), 0.01f);
  // T closes it: the bus rolls on as it was going.
  h.input().SetKey(KeyCode::T, true);
  h.Frame();
  h.input().SetKey(KeyCode::T, false);
  h.Frame();
  EXPECT_FALSE(s->isOpen());
  EXPECT_TRUE(bus->canControl);
  EXPECT_FALSE(bus->rigid()->isKinematic);
  EXPECT_NEAR(bus->speed, speed, 3);
  EXPECT_TRUE(GameObject::Find("GVM Controls"));
  EXPECT_EQ(TROVA_GVM_SceneManager::Instance()->activePlayerCanvas->displayType, TROVA_GVM_UIDashboardDisplay::DisplayType::Full);
  // And T opens it again.
  h.input().SetKey(KeyCode::T, true);
  h.Frame();
  h.input().SetKey(KeyCode::T, false);
  EXPECT_TRUE(s->isOpen());
}

TEST_F(WorkshopScreen, EachTabPullsOutItsMenuAndClosesItWhenPressedAgain) {
  Screen* s = Workshop();
  ASSERT_TRUE(s);
  s->Open();
  h.Frame();
  const struct {
    const char* tab;
    GameObject* menu;
  } tabs[] = {{"WheelsMenuButton", s->wheelsMenu.get()},
              {"ConfigurationMenuButton", s->configurationMenu.get()},
              {"SteeringAidsMenuButton", s->steeringAssistancesMenu.get()},
              {"ColorsMenuButton", s->colorsMenu.get()}};
  for (const auto& t : tabs) {
    ASSERT_TRUE(t.menu);
    Press(t.tab);
    for (const auto& other : tabs) EXPECT_EQ(other.menu->activeSelf(), other.menu == t.menu) << t.tab;
  }
  Press("ColorsMenuButton");
  for (const auto& t : tabs) EXPECT_FALSE(t.menu->activeSelf()) << "the open menu's tab closes it";
}

TEST_F(WorkshopScreen, HandlersClampWhereTheScreenSaysAndFieldsShowWhatTheBusTook) {
  Screen* s = Workshop();
  ASSERT_TRUE(s);
  s->Open();
  // Sliders made wide enough to reach past the handlers' limits.
  ui::Slider* wide = ui::CreateSlider("WideSlider", s->transform(), ui::Placement::Anchored({0, 0}, {0, 0}, {10, 10}), -1e6f, 1e6f, 0);
  auto slide = [&](float v, void (Screen::*handler)(ui::Slider*)) {
    wide->SetValueWithoutNotify(v);
    (s->*handler)(wide);
  };
  // The bus screen's spring range (10 to 500 N/mm) and damper range (1 to 50 N·s/mm).
  slide(5000, &Screen::SetFrontSuspensionsSpringForceBySlider);
  EXPECT_EQ(bus->FrontLeftWheelCollider->wheelCollider()->suspensionSpring.spring, 10000) << "a spring slider at 5000 applies 10000";
  slide(9e5f, &Screen::SetRearSuspensionsSpringForceBySlider);
  EXPECT_EQ(bus->RearRightWheelCollider->wheelCollider()->suspensionSpring.spring, s->springForceRange.y);
  slide(10, &Screen::SetFrontSuspensionsSpringDamperBySlider);
  EXPECT_EQ(bus->FrontRightWheelCollider->wheelCollider()->suspensionSpring.damper, 1000);
  slide(0.2f, &Screen::SetGearShiftingThresholdBySlider);
  EXPECT_EQ(bus->gearShiftingThreshold, 0.5f);
  slide(0.99f, &Screen::SetGearShiftingThresholdBySlider);
  EXPECT_EQ(bus->gearShiftingThreshold, 0.95f);
  slide(0, &Screen::SetClutchThresholdBySlider);
  EXPECT_EQ(bus->clutchInertia, 0.1f);
  slide(1, &Screen::SetClutchThresholdBySlider);
  EXPECT_EQ(bus->clutchInertia, 0.9f);

  // Typed figures: what the bus took is what the field shows.
  h.Frame();
  Press("ConfigurationMenuButton");
  auto* speed = GameObject::Find("MaxSpeed")->GetComponent<ui::InputField>();
  auto* torque = GameObject::Find("MaxTorque")->GetComponent<ui::InputField>();
  auto* brake = GameObject::Find("MaxBrake")->GetComponent<ui::InputField>();
  const struct {
    ui::InputField* field;
    const char* typed;
    float Car::*figure;
    float taken;
    const char* shown;
  } typed[] = {
      {torque, "1000", &Car::engineTorque, 1000, "1000"}, {torque, "100", &Car::engineTorque, 500, "500"},
      {speed, "abc", &Car::maxspeed, 200, "200"},
      {speed, "", &Car::maxspeed, 200, "200"},          {speed, "NaN", &Car::maxspeed, 200, "200"},
      {speed, "Infinity", &Car::maxspeed, 200, "200"},  {speed, "172.5", &Car::maxspeed, 172.5f, "172.5"},
      {speed, "9999", &Car::maxspeed, 300, "300"},       {brake, "-5", &Car::brakeTorque, 0, "0"},
  };
  for (const auto& t : typed) {
    t.field->ActivateInputField();
    t.field->SetTextWithoutNotify(t.typed);  // through the field's own filter of what may be typed
    t.field->DeactivateInputField();
    EXPECT_EQ(bus->*t.figure, t.taken) << '"' << t.typed << '"';
    EXPECT_EQ(t.field->text(), t.shown) << '"' << t.typed << '"';
    EXPECT_TRUE(std::isfinite(bus->*t.figure));
  }

  // The drive-type list: FWD, RWD, AWD choose; BIASED is shown but not chosen here.
  auto* drive = GameObject::Find("DrivetrainMode")->GetComponent<ui::Dropdown>();
  drive->SetValue(2);
  EXPECT_EQ(bus->_wheelTypeChoise, Car::WheelType::AWD);
  drive->SetValue(0);
  EXPECT_EQ(bus->_wheelTypeChoise, Car::WheelType::FWD);
  drive->SetValue(3);
  EXPECT_EQ(bus->_wheelTypeChoise, Car::WheelType::FWD);
  EXPECT_EQ(drive->value(), 0) << "the list goes back to what the bus drives with";
}

TEST_F(WorkshopScreen, NumbersAreReadTheSameWhateverTheSystemsLanguage) {
  const struct {
    const char* text;
    float expected;
  } cases[] = {{"1.5", 1.5f}, {" 42 ", 42}, {"-3.25", -3.25f}, {"+7", 7},       {"1,5", -1},  {"", -1},
               {"abc", -1},   {"NaN", -1}, {"Infinity", -1},  {"1e39", -1}, {"-1e39", -1}, {"3e2", 300}};
  const char* original = std::setlocale(LC_ALL, nullptr);
  const std::string keep = original ? original : "C";
  for (const char* locale : {"C", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
    if (!std::setlocale(LC_ALL, locale)) continue;  // not installed here
    for (const auto& c : cases) EXPECT_EQ(Screen::StringToFloat(c.text, -1), c.expected) << '"' << c.text << "\" in " << locale;
  }
  std::setlocale(LC_ALL, keep.c_str());
}

TEST_F(WorkshopScreen, FillingTheControlsWritesNothingBackEvenWhereASliderCannotShowTheFigure) {
  Screen* s = Workshop(3);  // the coach, on springs past the sliders' defaults
  ASSERT_TRUE(s);
  // Figures no control can show: a spring beyond its slider's end, a top speed the field would
  // round, a damper below its slider's start.
  bus->FrontLeftWheelCollider->wheelCollider()->suspensionSpring.spring = 777777;
  bus->FrontRightWheelCollider->wheelCollider()->suspensionSpring.spring = 777777;
  bus->RearLeftWheelCollider->wheelCollider()->suspensionSpring.damper = 12;
  bus->_wheelTypeChoise = Car::WheelType::BIASED;
  const ScreenFigures before = ScreenFiguresOf(*bus);
  s->Open();
  h.Frames(2);
  EXPECT_TRUE(ScreenFiguresOf(*bus) == before) << "opening";
  for (const char* tab : {"WheelsMenuButton", "ConfigurationMenuButton", "SteeringAidsMenuButton", "ColorsMenuButton"}) {
    Press(tab);
    Press("ResetButton");
    EXPECT_TRUE(ScreenFiguresOf(*bus) == before) << "reset with " << tab << " out";
  }
  Press("LoadButton");  // nothing saved for this coach: loading changes nothing either
  EXPECT_TRUE(ScreenFiguresOf(*bus) == before) << "loading a set-up never saved";
  // The controls do show the figures, as far as they reach.
  EXPECT_EQ(s->frontSuspensionSprings->value(), s->springForceRange.y);
  EXPECT_EQ(s->drivetrainMode->value(), 3);
  EXPECT_EQ(s->ABS->isOn(), bus->ABS);
  EXPECT_EQ(s->maxSpeed->text(), engine::ToString(bus->maxspeed));
  s->Close();
  h.Frame();
  EXPECT_TRUE(ScreenFiguresOf(*bus) == before) << "closing";
}
