// Tuning a bus while the game runs: the operations and their clamps, customization mode, wheel
// changes, and the set-up saved and loaded under each bus's own keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/core/math/mathf.h"
#include "engine/core/log.h"
#include "engine/physics/wheel_collider.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "player_data/player_prefs_x.h"
#include "player_data/pref_keys.h"
#include "tests/vehicle/vehicle_fixture.h"
#include "vehicle/customization.h"
#include "vehicle/gvm.h"
#include "vehicle/lights/exhaust.h"
#include "vehicle/lights/light.h"
#include "vehicle/ui/dashboard_display.h"

using namespace engine;
namespace Tune = TROVA_GVM_Customization;
using Car = TROVA_GVM_CarControllerV3;
using WheelType = Car::WheelType;

namespace {

// Every figure the tuning saves or loads, wheel by wheel, to compare a bus before and after.
struct BusSetUp {
  // The defaulted comparisons compare floats exactly, with no tolerance. That suits a set-up
  // copied, stored and read back, but a NaN in a field would make a set-up differ even from
  // itself.
  struct Wheel {
    float camber, distance, spring, damper, target;
    bool operator==(const Wheel&) const = default;
  };
  std::vector<Wheel> wheels;
  float maxspeed, brakeTorque, engineTorque, gearShiftingThreshold, clutchInertia;
  WheelType drive;
  bool counterSteering, abs, esp, tcs, sh, nos, turbo, flame, revLimiter, clutchMargin, lowBeams;
  // One colour per headlight, in the order the lamps are found, so comparing two set-ups also
  // compares how many headlights the buses have.
  std::vector<Color> headlights;
  bool operator==(const BusSetUp&) const = default;
};

// Takes a snapshot from the live components, inactive ones included. The wheels keep the order in
// which the search returns them; the test of an older save counts on 0 and 1 being the front pair
// and on the rear wheels starting at 2.
BusSetUp ReadSetUp(Car& car) {
  BusSetUp s;
  for (TROVA_GVM_WheelCollider* w : car.GetComponentsInChildren<TROVA_GVM_WheelCollider>(true)) {
    const WheelCollider* p = w->wheelCollider();
    // Camber lives on the vehicle's own wheel component, while travel and the spring figures live
    // on the physics wheel behind it, so both are read to describe one wheel.
    s.wheels.push_back({w->camber, p->suspensionDistance, p->suspensionSpring.spring, p->suspensionSpring.damper,
                        p->suspensionSpring.targetPosition});
  }
  s.maxspeed = car.maxspeed;
  s.brakeTorque = car.brakeTorque;
  s.engineTorque = car.engineTorque;
  s.gearShiftingThreshold = car.gearShiftingThreshold;
  s.clutchInertia = car.clutchInertia;
  s.drive = car._wheelTypeChoise;
  s.counterSteering = car.applyCounterSteering;
  s.abs = car.ABS;
  s.esp = car.ESP;
  s.tcs = car.TCS;
  s.sh = car.steeringHelper;
  s.nos = car.useNOS;
  s.turbo = car.useTurbo;
  s.flame = car.useExhaustFlame;
  s.revLimiter = car.useRevLimiter;
  s.clutchMargin = car.useClutchMarginAtFirstGear;
  s.lowBeams = car.lowBeamHeadLightsOn;
  for (TROVA_GVM_Light* l : car.GetComponentsInChildren<TROVA_GVM_Light>(true))
    if (l->lightType == TROVA_GVM_Light::LightType::HeadLight) s.headlights.push_back(l->GetComponent<Light>()->color);
  return s;
}

// Every figure of the set-up moved away from the bus's own.
void TuneEveryFigure(Car* car) {
  // Front and rear get different figures on purpose: if a save or load mixed up the axles, 2.5
  // would come back as -1.5 and the comparison would fail.
  Tune::SetFrontCambers(car, 2.5f);
  Tune::SetRearCambers(car, -1.5f);
  Tune::SetFrontSuspensionsDistances(car, 0.32f);
  Tune::SetRearSuspensionsDistances(car, 0.18f);
  Tune::SetFrontSuspensionsSpringForce(car, 250000);
  Tune::SetRearSuspensionsSpringForce(car, 320000);
  Tune::SetFrontSuspensionsSpringDamper(car, 30000);
  Tune::SetRearSuspensionsSpringDamper(car, 12000);
  // The figures with limits stay inside them (177 lies within 10 to 300, 12345 within 500 to
  // 50000), so what is set here is what a later read should find.
  Tune::SetMaximumSpeed(car, 177);
  Tune::SetMaximumBrake(car, 21000);
  Tune::SetMaximumTorque(car, 12345);
  Tune::SetDrivetrainMode(car, WheelType::AWD);
  Tune::SetGearShiftingThreshold(car, 0.6f);
  Tune::SetClutchThreshold(car, 0.7f);
  Tune::SetCounterSteering(car, true);
  Tune::SetABS(car, true);
  Tune::SetESP(car, true);
  Tune::SetTCS(car, true);
  // The one switch turned off here. It makes the round trip prove that a stored false comes back
  // as false and is not taken for a missing key.
  Tune::SetSH(car, false);
  Tune::SetNOS(car, true);
  Tune::SetTurbo(car, true);
  Tune::SetUseExhaustFlame(car, true);
  Tune::SetRevLimiter(car, true);
  Tune::SetClutchMargin(car, true);
  // Besides the colour this switches the low beams on, so a snapshot taken afterwards has lowBeams
  // true. A load does not do that, and the round trip has to allow for it.
  Tune::SetHeadlightsColor(car, Color(0.2f, 0.4f, 1, 1));
  // The smoke colour is not part of BusSetUp; a test that cares about it must check it on the
  // wheels or in the stored keys.
  Tune::SetSmokeColor(car, 0, Color(1, 0, 0.5f, 1));
}

// Joins the object's name and a suffix, "PlayerCar1(Clone)" and "_ABS" for example. Two copies of
// one template have the same name and so share their keys, which is how a second copy can pick up
// what the first one saved.
std::string TuningKey(const Car* car, std::string_view suffix) { return PrefKeys::Vehicle(car->gameObject()->name, suffix); }

class Tuning : public vtest::BusTest {
 protected:
  // A second copy of a bus template beside the first, made and woken as the game makes buses.
  Car* Another(const char* templateName, Vector3 at = {8, 0.05f, 0}) {
    // The template is dereferenced unchecked, so the name must be one that exists. The default
    // place is 8 units to the side of the origin, to keep the new bus clear of the first.
    GameObject* g = Instantiate(*Resources::FindTemplate(templateName), at, Quaternion::identity());
    h.Frame();  // its Start: the saved set-up goes on
    return g->GetComponent<Car>();
  }
};

}  // namespace

TEST_F(Tuning, TheSettersClampWhereTheTableSaysAndIgnoreFiguresThatAreNotFinite) {
  Car* bus = Ground(0);
  const float nan = std::nanf(""), inf = INFINITY;
  // Each row pairs a setter with the field it writes, through a function pointer and a pointer to
  // member, so one loop can check them all. A new row needs a setter taking a car and a float, and
  // a float field of the car.
  struct Case {
    const char* what;
    void (*set)(Car*, float);
    float Car::*field;
    float given, expected;
  } cases[] = {
      {"top speed 5", Tune::SetMaximumSpeed, &Car::maxspeed, 5, 10},
      {"top speed 400", Tune::SetMaximumSpeed, &Car::maxspeed, 400, 300},
      {"top speed 180", Tune::SetMaximumSpeed, &Car::maxspeed, 180, 180},
      {"torque 100", Tune::SetMaximumTorque, &Car::engineTorque, 100, 500},
      {"torque 60000", Tune::SetMaximumTorque, &Car::engineTorque, 60000, 50000},
      {"brake -5", Tune::SetMaximumBrake, &Car::brakeTorque, -5, 0},
      {"brake 99999", Tune::SetMaximumBrake, &Car::brakeTorque, 99999, 50000},
      {"shift threshold 0.3 (the screen clamps, the operation does not)", Tune::SetGearShiftingThreshold,
       &Car::gearShiftingThreshold, 0.3f, 0.3f},
  };
  // After each good figure the three bad ones must leave the field alone. Infinity is ignored, not
  // clamped: in the first row 5 becomes 10, and an infinity given next must leave 10, not the
  // upper limit of 300.
  for (const Case& c : cases) {
    c.set(bus, c.given);
    EXPECT_EQ(bus->*c.field, c.expected) << c.what;
    for (float bad : {nan, inf, -inf}) {
      c.set(bus, bad);
      EXPECT_EQ(bus->*c.field, c.expected) << c.what << " then " << bad;
    }
  }
  // The suspension's own limits: no travel becomes 5 cm, a ride height past full is full.
  Tune::SetFrontSuspensionsDistances(bus, 0);
  Tune::SetRearSuspensionsDistances(bus, -1);
  // The ride height and the stored spring target run in opposite directions. 1.3 is held to 1 and
  // stored as 0; -0.5 is held to 0 and stored as 1.
  Tune::SetFrontSuspensionsTargetPos(bus, 1.3f);
  Tune::SetRearSuspensionsTargetPos(bus, -0.5f);
  Tune::SetFrontSuspensionsSpringForce(bus, nan);
  // Inside this loop h is a wheel handle and hides the fixture's h, so frames cannot be run from
  // here.
  for (const auto* h : {&bus->FrontLeftWheelCollider, &bus->FrontRightWheelCollider}) {
    const WheelCollider* w = (*h)->wheelCollider();
    EXPECT_EQ(w->suspensionDistance, 0.05f);
    EXPECT_EQ(w->suspensionSpring.targetPosition, 0);
    EXPECT_TRUE(std::isfinite(w->suspensionSpring.spring));
  }
  for (const auto* h : {&bus->RearLeftWheelCollider, &bus->RearRightWheelCollider}) {
    EXPECT_EQ((*h)->wheelCollider()->suspensionDistance, 0.05f);
    EXPECT_EQ((*h)->wheelCollider()->suspensionSpring.targetPosition, 1);
  }
}

TEST_F(Tuning, AnAxleTakesItsLeftWheelsSpringAndTheRearReachesTheExtraAxle) {
  // Three axles matter here: the rear operations must reach four wheels, the usual rear pair and
  // the two extra ones.
  Car* coach = Ground(3);  // PlayerCar4: a coach on three axles
  ASSERT_EQ(coach->ExtraRearWheelsCollider.size(), 2u);
  WheelCollider* rl = coach->RearLeftWheelCollider->wheelCollider();
  WheelCollider* rr = coach->RearRightWheelCollider->wheelCollider();
  // Marks the left wheel's spring with odd figures and gives the right one a different damper.
  // Setting only the spring force must then carry the left wheel's damper and target along, so the
  // right wheel's damper goes from 1 to 7777.
  rl->suspensionSpring.damper = 7777;
  rl->suspensionSpring.targetPosition = 0.3f;
  rr->suspensionSpring.damper = 1;
  Tune::SetRearSuspensionsSpringForce(coach, 300000);
  Tune::SetRearSuspensionsDistances(coach, 0.4f);
  Tune::SetRearCambers(coach, 3);
  std::vector<TROVA_GVM_WheelCollider*> rear = {coach->RearLeftWheelCollider, coach->RearRightWheelCollider};
  for (const auto& x : coach->ExtraRearWheelsCollider) rear.push_back(x);
  for (TROVA_GVM_WheelCollider* w : rear) {
    const WheelCollider* p = w->wheelCollider();
    EXPECT_EQ(p->suspensionSpring.spring, 300000) << w->gameObject()->name;
    EXPECT_EQ(p->suspensionSpring.damper, 7777) << w->gameObject()->name;
    EXPECT_EQ(p->suspensionSpring.targetPosition, 0.3f) << w->gameObject()->name;
    EXPECT_EQ(p->suspensionDistance, 0.4f) << w->gameObject()->name;
    EXPECT_EQ(w->camber, 3) << w->gameObject()->name;
  }
  // The other half of the rule: rear operations stop at the rear. The front springs must not read
  // 300000 and the front cambers stay at 0.
  for (const auto* h : {&coach->FrontLeftWheelCollider, &coach->FrontRightWheelCollider}) {
    EXPECT_NE((*h)->wheelCollider()->suspensionSpring.spring, 300000);
    EXPECT_EQ((*h)->camber, 0);
  }
}

TEST_F(Tuning, EveryOperationWithoutAVehicleSaysSoAndDoesNothing) {
  LogCapture log;
  // Kept by hand, so a new operation is covered only once it is added here. The number printed on
  // a failure is the position in this list, counted from 0 and read left to right, then down.
  const std::vector<std::function<void()>> calls = {
      [] { Tune::SetSmokeParticle(nullptr, true); },  [] { Tune::SetExhaustFlame(nullptr, true); },
      [] { Tune::SetSmokeColor(nullptr, 0, {}); },    [] { Tune::SetHeadlightsColor(nullptr, {}); },
      [] { Tune::SetFrontCambers(nullptr, 1); },      [] { Tune::SetRearCambers(nullptr, 1); },
      [] { Tune::SetFrontSuspensionsTargetPos(nullptr, 1); },
      [] { Tune::SetRearSuspensionsTargetPos(nullptr, 1); },
      [] { Tune::SetAllSuspensionsTargetPos(nullptr, 1); },
      [] { Tune::SetFrontSuspensionsDistances(nullptr, 1); },
      [] { Tune::SetRearSuspensionsDistances(nullptr, 1); },
      [] { Tune::SetFrontSuspensionsSpringForce(nullptr, 1); },
      [] { Tune::SetRearSuspensionsSpringForce(nullptr, 1); },
      [] { Tune::SetFrontSuspensionsSpringDamper(nullptr, 1); },
      [] { Tune::SetRearSuspensionsSpringDamper(nullptr, 1); },
      [] { Tune::SetDrivetrainMode(nullptr, WheelType::AWD); },
      [] { Tune::SetGearShiftingThreshold(nullptr, 1); }, [] { Tune::SetClutchThreshold(nullptr, 1); },
      [] { Tune::SetCounterSteering(nullptr, true); },   [] { Tune::SetNOS(nullptr, true); },
      [] { Tune::SetTurbo(nullptr, true); },             [] { Tune::SetUseExhaustFlame(nullptr, true); },
      [] { Tune::SetRevLimiter(nullptr, true); },        [] { Tune::SetClutchMargin(nullptr, true); },
      [] { Tune::SetMaximumSpeed(nullptr, 1); },         [] { Tune::SetMaximumTorque(nullptr, 1); },
      [] { Tune::SetMaximumBrake(nullptr, 1); },         [] { Tune::Repair(nullptr); },
      [] { Tune::SetESP(nullptr, true); },               [] { Tune::SetABS(nullptr, true); },
      [] { Tune::SetTCS(nullptr, true); },               [] { Tune::SetSH(nullptr, true); },
      [] { Tune::SetSHStrength(nullptr, 1); },           [] { Tune::SaveStats(nullptr); },
      [] { Tune::LoadStats(nullptr); },                  [] { Tune::UpdateGVM(nullptr); },
  };
  for (size_t i = 0; i < calls.size(); ++i) {
    // Cleared before each call so that the count of 1 belongs to that call alone. Without it the
    // second call would already find two messages.
    log.Clear();
    calls[i]();
    EXPECT_EQ(log.Count("Vehicle is missing!"), 1) << "call " << i;
  }
  // Customization mode reports a missing vehicle in words of its own, which is why it stays out of
  // the list above.
  log.Clear();
  Tune::SetCustomizationMode(nullptr, true);
  EXPECT_TRUE(log.Contains("Player vehicle is not selected for customization!"));
}

TEST_F(Tuning, CustomizationModeTakesControlAndSwitchesTheDashboardsDisplay) {
  using DT = TROVA_GVM_UIDashboardDisplay::DisplayType;
  Car* bus = Ground(0);
  h.Frames(2);
  // The display is reached through the scene manager, after two frames have run; without a canvas
  // there the later checks would have nothing to read.
  TROVA_GVM_UIDashboardDisplay* display = TROVA_GVM_SceneManager::Instance()->activePlayerCanvas;
  ASSERT_TRUE(display);
  Tune::SetCustomizationMode(bus, true);
  EXPECT_FALSE(bus->canControl);
  EXPECT_EQ(display->displayType, DT::Customization);
  // The smoke preview works by holding the gas, which shows as permanentGas. It is switched on
  // here so that leaving the mode has something to undo.
  Tune::SetSmokeParticle(bus, true);
  Tune::SetExhaustFlame(bus, true);
  EXPECT_TRUE(bus->permanentGas);
  // A few frames give the per-frame updates the chance to overwrite the display type, which a
  // check straight after the call could not reveal.
  h.Frames(3);
  EXPECT_EQ(display->displayType, DT::Customization) << "the registry leaves the customization type alone";
  // One call has to undo everything: control returns, the gas is let go, the body is not left
  // kinematic, the flame previews stop and the display goes back to Full. Neither preview is
  // switched off separately beforehand.
  Tune::SetCustomizationMode(bus, false);
  EXPECT_TRUE(bus->canControl);
  EXPECT_FALSE(bus->permanentGas) << "the smoke preview ends";
  EXPECT_FALSE(bus->rigid()->isKinematic);
  for (TROVA_GVM_Exhaust* e : bus->GetComponentsInChildren<TROVA_GVM_Exhaust>(true)) EXPECT_FALSE(e->previewFlames);
  EXPECT_EQ(display->displayType, DT::Full);
}

TEST_F(Tuning, ChangingWheelsTwiceLeavesOnlyTheSecondSetOneCopyAWheelMirroredOnTheRight) {
  Car* bus = Ground(0);
  auto first = Resources::FindTemplate("Art/Wheel_Star5");
  auto second = Resources::FindTemplate("Art/Wheel_Turbine12");
  ASSERT_TRUE(first && second);
  Tune::ChangeWheels(bus, *first);
  // Called again with no frame in between, so the first set is replaced before its removal has
  // been carried out. The frame that follows lets the removals finish before the children are
  // counted.
  Tune::ChangeWheels(bus, *second);
  h.Frame();  // removals are done with
  const auto wheels = bus->GetComponentsInChildren<TROVA_GVM_WheelCollider>(true);
  ASSERT_EQ(wheels.size(), 4u);
  for (TROVA_GVM_WheelCollider* w : wheels) {
    Transform* model = w->wheelModel;
    ASSERT_TRUE(model);
    // The new wheel hangs as a child under the old model, so the old one is hidden by its renderer
    // while its object remains the parent.
    EXPECT_FALSE(model->gameObject()->GetComponent<MeshRenderer>()->enabled()) << "the bus's own wheel is hidden";
    int shown = 0;
    std::string which;
    // Children that are not active are passed over in the count, but the name check applies to
    // them too: a first-set copy that was merely switched off would still fail.
    for (Transform* c : model->children()) {
      EXPECT_NE(c->gameObject()->name, "Art/Wheel_Star5(Clone)") << "the first set was removed, not piled up";
      if (c->gameObject()->activeSelf()) {
        ++shown;
        which = c->gameObject()->name;
        const float x = c->localScale().x;
        // The mirroring is a negative x scale, expected exactly where the wheel sits at a positive
        // local x. The size check below therefore takes the absolute value first.
        EXPECT_EQ(x < 0, model->localPosition().x > 0) << "right-hand copies are mirrored";
        EXPECT_NEAR(std::fabs(x), 1, 0.05f) << "a bus wheel is catalogue size";
      }
    }
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(which, "Art/Wheel_Turbine12(Clone)");
  }
  // A van's smaller wheels get the catalogue wheel scaled down to their radius.
  Car* van = Another("PlayerCar3");
  Tune::ChangeWheels(van, *first);
  const WheelCollider* w = van->FrontLeftWheelCollider->wheelCollider();
  // The copy is taken as the last child, since it was added after whatever the model already held.
  // Its size is read from y because x may carry the mirror's minus sign.
  Transform* copy = van->FrontLeftWheelCollider->wheelModel->children().back();
  // The scale is the wheel's radius over 0.52, so a radius of 0.52 would give 1 and a radius of
  // 0.39 gives 0.75.
  EXPECT_NEAR(copy->localScale().y, w->radius / 0.52f, 0.02f);
}

TEST_F(Tuning, ARoundTripOfEveryKeyComesBackOnTheSameBusAndLeavesAnotherUntouched) {
  Car* bus = Ground(0);
  Car* other = Another("PlayerCar2");
  const BusSetUp otherStock = ReadSetUp(*other);
  // The garage sold this bus its nitrous and turbo (a tuning save keeps what the garage stored).
  PlayerPrefs::SetInt(TuningKey(bus, VehicleSuffix::NOS), 1);
  PlayerPrefs::SetInt(TuningKey(bus, VehicleSuffix::Turbo), 1);
  TuneEveryFigure(bus);
  // The NOS and Turbo keys must be stored before this call. With none stored the save would write
  // 0 for both, and the bus made later would come back without what the tuned snapshot says it
  // has.
  Tune::SaveStats(bus);
  const BusSetUp tuned = ReadSetUp(*bus);

  // The keys are the bus object's name and the registry's suffixes.
  const char* floats[] = {"_FrontCamber", "_RearCamber", "_FrontSuspensionsDistance", "_RearSuspensionsDistance",
                          "_FrontSuspensionsSpring", "_RearSuspensionsSpring", "_FrontSuspensionsDamper",
                          "_RearSuspensionsDamper", "_MaximumSpeed", "_MaximumBrake", "_MaximumTorque",
                          "_GearShiftingThreshold", "_ClutchingThreshold"};
  // The names are spelled out instead of built with TuningKey, so a change in how keys are formed
  // shows up here rather than passing on both sides. Some of the switches below have no underscore
  // before their suffix.
  for (const char* s : floats) EXPECT_TRUE(PlayerPrefs::HasKey(std::string("PlayerCar1(Clone)") + s)) << s;
  const char* bools[] = {"_CounterSteering", "_ABS", "_ESP", "_TCS", "_SH", "NOS", "Turbo", "ExhaustFlame", "RevLimiter",
                         "ClutchMargin"};
  for (const char* s : bools) EXPECT_TRUE(PlayerPrefs::HasKey(std::string("PlayerCar1(Clone)") + s)) << s;
  EXPECT_EQ(PlayerPrefs::GetFloat("PlayerCar1(Clone)_FrontSuspensionsSpring"), 250000);
  EXPECT_EQ(PlayerPrefs::GetString("PlayerCar1(Clone)_DrivetrainMode"), "AWD");
  // The fallback of 7 tells a stored 0 from an absent key; with a fallback of 0 the two would look
  // the same.
  EXPECT_EQ(PlayerPrefs::GetInt("PlayerCar1(Clone)_SH", 7), 0);
  EXPECT_EQ(TROVA_GVM_PlayerPrefsX::GetColor("PlayerCar1(Clone)_HeadlightsColor"), Color(0.2f, 0.4f, 1, 1));
  EXPECT_EQ(TROVA_GVM_PlayerPrefsX::GetColor("PlayerCar1(Clone)_WheelsSmokeColor"), Color(1, 0, 0.5f, 1));
  for (const char* s : floats) EXPECT_FALSE(PlayerPrefs::HasKey(std::string("PlayerCar2(Clone)") + s)) << s;

  // The same bus made again (a later run) drives with the set-up; the other bus is as it was.
  Car* again = Another("PlayerCar1", {-8, 0.05f, 0});
  // No LoadStats is called for this bus: the frame run in Another starts it, and that alone must
  // put the saved figures on.
  BusSetUp loaded = ReadSetUp(*again);
  EXPECT_FALSE(loaded.lowBeams) << "a loaded headlight colour does not switch the lamps on";
  // The lamps are the one expected difference, already checked on the line above. Levelling that
  // field lets the single comparison below cover the rest of the set-up.
  loaded.lowBeams = tuned.lowBeams;
  EXPECT_TRUE(loaded == tuned);
  EXPECT_EQ(again->RearLeftWheelCollider->ParticleStartColor(), Color(1, 0, 0.5f, 1));
  EXPECT_TRUE(ReadSetUp(*other) == otherStock);
  Tune::LoadStats(other);
  // An explicit load on the bus without tuning keys of its own must change nothing, even while
  // another bus's figures are in the same store.
  EXPECT_TRUE(ReadSetUp(*other) == otherStock);
}

TEST_F(Tuning, ABusNeverTunedOrTunedBeforeAKeyExistedKeepsWhatHasNoKey) {
  Car* bus = Ground(0);
  // Spread the right wheels' springs from the left ones: a load that rewrote an axle from its
  // left wheel without a stored figure would show here.
  bus->FrontRightWheelCollider->wheelCollider()->suspensionSpring.damper = 12345;
  const BusSetUp stock = ReadSetUp(*bus);
  // With no keys there is nothing to apply. The odd damper on the right front wheel makes this
  // strict: rewriting the front axle from its left wheel would replace 12345 and break the
  // comparison.
  Tune::LoadStats(bus);
  EXPECT_TRUE(ReadSetUp(*bus) == stock) << "nothing stored: nothing changes";

  // An older save: a few figures, one of another kind, one that is no drivetrain, a damaged colour.
  const std::string name = bus->gameObject()->name;
  PlayerPrefs::SetFloat(name + "_MaximumSpeed", 190);
  PlayerPrefs::SetFloat(name + "_RearSuspensionsSpring", 210000);
  PlayerPrefs::SetInt(name + "_FrontCamber", 4);  // an int where a float belongs
  PlayerPrefs::SetString(name + "_MaximumTorque", "lots");
  // BIASED is one of the car's wheel types, yet as a stored drivetrain it is not accepted, and the
  // bus is expected to stay on RWD.
  PlayerPrefs::SetString(name + "_DrivetrainMode", "BIASED");
  PlayerPrefs::SetString(name + "_HeadlightsColor", "not a colour");
  PlayerPrefs::SetInt(name + "_ABS", 2);  // a boolean that is not 1 reads as false
  Tune::LoadStats(bus);
  // Starts from the stock figures and changes only what the usable keys should change: the top
  // speed and the rear springs. The rejected keys leave no trace in it.
  BusSetUp expected = stock;
  expected.maxspeed = 190;
  for (size_t i = 2; i < expected.wheels.size(); ++i) expected.wheels[i].spring = 210000;
  const BusSetUp now = ReadSetUp(*bus);
  EXPECT_EQ(now.maxspeed, 190);
  EXPECT_EQ(now.wheels[2].spring, 210000);
  EXPECT_EQ(now.wheels[3].spring, 210000);
  EXPECT_EQ(now.wheels[1].damper, 12345);
  EXPECT_EQ(now.engineTorque, stock.engineTorque);
  EXPECT_EQ(now.drive, WheelType::RWD);
  EXPECT_EQ(now.wheels[0].camber, 0);
  EXPECT_FALSE(now.abs);
  EXPECT_EQ(now.headlights, stock.headlights);
  // The single checks above name the figure that went wrong; this one also catches changes to
  // figures nobody listed.
  EXPECT_TRUE(now == expected);
}

TEST_F(Tuning, ASaveKeepsTheNitrousAndTurboTheGarageSoldWhateverTheSwitchesSay) {
  Car* bus = Ground(0);
  const std::string name = bus->gameObject()->name;
  struct Case {
    const char* what;
    // The saved value follows this one and not the switch: a stored 1 stays 1, while 0 or no key
    // at all ends as 0, even with the switch on.
    int stored;  // -1: absent
    bool fitted;
    int saved;
  } cases[] = {
      {"bought, switched off here", 1, false, 1},
      {"bought and on", 1, true, 1},
      {"never bought, off", -1, false, 0},
      {"never bought, switched on here: the workshop does not sell it", 0, true, 0},
      {"never bought, no key yet, switched on here", -1, true, 0},
  };
  for (const Case& c : cases) {
    for (std::string_view suffix : {VehicleSuffix::NOS, VehicleSuffix::Turbo}) {
      const std::string key = name + std::string(suffix);
      // Each case starts without the key, because the save at the end of the case before wrote
      // one. Otherwise the third case, meant to have no key, would find the 1 saved by the second.
      PlayerPrefs::DeleteKey(key);
      if (c.stored >= 0) PlayerPrefs::SetInt(key, c.stored);
    }
    Tune::SetNOS(bus, c.fitted);
    Tune::SetTurbo(bus, c.fitted);
    Tune::SaveStats(bus);
    // The fallback of -1 matches none of the expected results, so a save that wrote no key fails
    // even where 0 is expected.
    EXPECT_EQ(PlayerPrefs::GetInt(name + "NOS", -1), c.saved) << c.what;
    EXPECT_EQ(PlayerPrefs::GetInt(name + "Turbo", -1), c.saved) << c.what;
  }
}

TEST_F(Tuning, SmokeAndHeadlightColoursReachEveryEmitterAndLamp) {
  Car* bus = Ground(0);
  const Color red(1, 0.1f, 0.1f, 1);
  // No wheel has slipped yet, so no emitter exists: the colour waits for them.
  for (TROVA_GVM_WheelCollider* w : bus->GetComponentsInChildren<TROVA_GVM_WheelCollider>(true))
    EXPECT_FALSE(w->ParticleStartColor().has_value());
  Tune::SaveStats(bus);
  EXPECT_FALSE(PlayerPrefs::HasKey(TuningKey(bus, "_WheelsSmokeColor"))) << "no smoke yet, no smoke colour saved";
  // Set before any emitter exists, and for index 3 only. The emitters that appear during the
  // preview must still come out red, whichever position in the list they hold.
  Tune::SetSmokeColor(bus, 3, red);
  Tune::SetSmokeParticle(bus, true);  // spin the wheels in place
  h.Seconds(2);
  int emitters = 0;
  for (TROVA_GVM_WheelCollider* w : bus->GetComponentsInChildren<TROVA_GVM_WheelCollider>(true)) {
    for (const auto& p : w->allWheelParticles) {
      // A wheel's list can hold empty places, so they are skipped, and the emitters actually found
      // are counted to make sure the colour checks ran at least once.
      if (!p) continue;
      ++emitters;
      const ParticleSystem* ps = p->GetComponent<ParticleSystem>();
      EXPECT_EQ(ps->startColor, red);
      EXPECT_EQ(ps->startColor2, red);
    }
  }
  EXPECT_GT(emitters, 0) << "the preview made the rear wheels smoke";
  Tune::SetSmokeParticle(bus, false);

  const Color blue(0.3f, 0.5f, 1, 1);
  // Switched off first so that the check after the call shows the setter lighting them. Setting a
  // colour by hand lights the lamps; loading a saved one does not.
  bus->lowBeamHeadLightsOn = false;
  Tune::SetHeadlightsColor(bus, blue);
  EXPECT_TRUE(bus->lowBeamHeadLightsOn);
  const BusSetUp s = ReadSetUp(*bus);
  // An empty list would let the loop below pass without looking at a single lamp.
  ASSERT_FALSE(s.headlights.empty());
  for (const Color& c : s.headlights) EXPECT_EQ(c, blue);
}

// The same scripted drive on the proving ground: full throttle from a standstill, then a steady
// turn. What it measured.
struct ProvingRun {
  std::vector<float> upshiftSpeeds;  // km/h at each change to a higher gear
  float frontSlip = 0;               // the front wheels' largest forward slip while accelerating
  float roll = 0;                    // degrees, the largest body roll in the turn
};

TEST_F(Tuning, ATunedBusDrivesDifferentlyFromTheStockOneInTheExpectedDirection) {
  // Runs the whole drive once, stock or tuned, and returns only measurements, so nothing needs to
  // be kept of the first bus when the second run begins.
  auto drive = [&](bool tuned) {
    Car* bus = Ground(0);
    h.Frames(3);
    if (tuned) {
      // Stiffer springs, all-wheel drive in place of rear-wheel, an earlier upshift.
      Tune::SetFrontSuspensionsSpringForce(bus, 3 * bus->FrontLeftWheelCollider->wheelCollider()->suspensionSpring.spring);
      // Three times the bus's own spring, not a fixed figure, so the comparison still means the
      // same if the template's springs change.
      Tune::SetRearSuspensionsSpringForce(bus, 3 * bus->RearLeftWheelCollider->wheelCollider()->suspensionSpring.spring);
      Tune::SetDrivetrainMode(bus, WheelType::AWD);
      Tune::SetGearShiftingThreshold(bus, 0.6f);
    }
    ProvingRun run;
    int gear = bus->currentGear;
    Throttle(1);
    // The limits are read from the engine's clock, so the run lasts 25 simulated seconds however
    // long the machine takes over it.
    const double accelerateUntil = h.engine.time.time + 25;
    while (h.engine.time.time < accelerateUntil) {
      h.Frame();
      // The gear is remembered after each frame, downshifts included. A bus that drops from 3 to 2
      // and climbs back records the change to 3 a second time; the final checks use only the first
      // entry.
      if (bus->currentGear > gear) run.upshiftSpeeds.push_back(bus->speed);
      gear = bus->currentGear;
      for (const auto* w : {&bus->FrontLeftWheelCollider, &bus->FrontRightWheelCollider})
        run.frontSlip = std::max(run.frontSlip, (*w)->wheelSlipAmountForward);
    }
    Throttle(0.3f);
    Steer(0.6f);
    const double turnUntil = h.engine.time.time + 4;
    while (h.engine.time.time < turnUntil) {
      h.Frame();
      // Euler angles come round the circle, so a lean of 2 degrees the other way can read as 358.
      // DeltaAngle turns that into -2 and the absolute value into 2; without it a level bus could
      // seem to have rolled right over.
      run.roll = std::max(run.roll, std::fabs(Mathf::DeltaAngle(0, bus->transform()->eulerAngles().z)));
    }
    // Both inputs are let go before returning, so the second run does not begin with the wheel
    // still turned and the throttle open.
    Steer(0);
    Throttle(0);
    return run;
  };
  // The stock run comes first, since declarations in one statement are evaluated from left to
  // right.
  const ProvingRun stock = drive(false), tuned = drive(true);
  auto list = [](const std::vector<float>& v) {
    std::string s;
    for (float x : v) s += engine::FormatFixed(x, 0) + " ";
    return s;
  };
  std::cout << "[ measure ] upshifts at km/h: stock " << list(stock.upshiftSpeeds) << "| tuned " << list(tuned.upshiftSpeeds)
            << "\n[ measure ] front forward slip: stock " << stock.frontSlip << ", tuned " << tuned.frontSlip
            << "\n[ measure ] roll in the turn: stock " << stock.roll << " deg, tuned " << tuned.roll << " deg\n";
  // Both lists must hold an entry before front() is called on them, as that is undefined on an
  // empty vector. The figures are printed beforehand, so they can be read even when these stop the
  // test.
  ASSERT_FALSE(stock.upshiftSpeeds.empty());
  ASSERT_FALSE(tuned.upshiftSpeeds.empty());
  // The margin keeps small differences from passing: if the stock bus first changed up at 20 km/h,
  // the tuned one would have to do so below 17.
  EXPECT_LT(tuned.upshiftSpeeds.front(), stock.upshiftSpeeds.front() * 0.85f) << "the earlier upshift comes at a lower speed";
  EXPECT_GT(tuned.frontSlip, stock.frontSlip + 0.01f) << "driven front wheels slip forward; free-rolling ones hardly";
  EXPECT_LT(tuned.roll, stock.roll * 0.8f) << "stiffer springs roll less";
}
