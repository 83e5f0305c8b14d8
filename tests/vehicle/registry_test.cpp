// Spawning vehicles and the player-vehicle registry.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "tests/vehicle/vehicle_fixture.h"
#include "vehicle/mirror.h"

using namespace engine;
using vtest::MakeGround;

namespace {
// A minimal vehicle template (the registry cares about the controller, not the wheels).
Template Vehicle(const char* name, bool active = true) {
  // The builder lambda captures nothing and fills in whatever root object the spawn hands it, so
  // one template can serve several vehicles in a test.
  return Template{name, active, [](GameObject& root) {
                    root.AddComponent<RigidBody>()->mass = 1000;
                    GameObject::Create("Body", root.transform())->AddComponent<BoxCollider>()->size = {2, 1, 4};
                    root.AddComponent<TROVA_GVM_CarControllerV3>();
                  }};
}

// Each test starts with ground but no scene manager, which the first test relies on. Tests create
// the manager themselves through Instance().
class Registry : public vtest::VehicleTest {
 protected:
  void SetUp() override {
    VehicleTest::SetUp();
    MakeGround();
  }
};
}  // namespace

TEST_F(Registry, ASceneWithoutAManagerGetsOneOnFirstUse) {
  // This lookup has to come before Instance(), which creates a manager when it finds none and
  // would hide the starting state.
  EXPECT_EQ(FindObjectOfType<TROVA_GVM_SceneManager>(), nullptr);
  TROVA_GVM_SceneManager* m = TROVA_GVM_SceneManager::Instance();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->gameObject()->name, "_GVMSceneManager");
  // A second call must hand back the manager made by the first, not another one.
  EXPECT_EQ(TROVA_GVM_SceneManager::Instance(), m);
  TROVA_GVM::DeRegisterPlayerVehicle();  // with no player vehicle: nothing happens
  EXPECT_FALSE(m->activePlayerVehicle);
}

TEST_F(Registry, SpawningWithoutRegisteringStillAnnouncesAtTheEndOfTheFrame) {
  TROVA_GVM_SceneManager* m = TROVA_GVM_SceneManager::Instance();
  const Template t = Vehicle("Bus");
  // With all three flags false the bus comes back unregistered, with its engine off and out of the
  // player's control. The other tests pass all three as true for the opposite.
  TROVA_GVM_CarControllerV3* v = TROVA_GVM::SpawnGVM(t, {0, 1, 0}, Quaternion::identity(), false, false, false);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->gameObject()->name, "Bus(Clone)");
  EXPECT_FALSE(m->activePlayerVehicle);  // not yet: the announcement waits for the frame's end
  EXPECT_FALSE(v->engineRunning);        // engine off although the settings start engines at once
  EXPECT_FALSE(v->canControl);
  h.Frame();
  EXPECT_EQ(m->activePlayerVehicle.get(), v);
  EXPECT_EQ(m->allVehicles.size(), 1u);

  // Registering puts it in charge at once, and with the engine running.
  TROVA_GVM_CarControllerV3* w = TROVA_GVM::SpawnGVM(t, {10, 1, 0}, Quaternion::identity(), true, true, true);
  // Checked before any frame runs, so only the spawn call itself can have made the change.
  EXPECT_EQ(m->activePlayerVehicle.get(), w);
  EXPECT_TRUE(w->engineRunning);
  EXPECT_EQ(w->fuelInput, 1.0f);
  // Every later announcement replaces the player vehicle again.
  h.Frame();
  EXPECT_EQ(m->activePlayerVehicle.get(), w);
  // The second bus was registered by the spawn and announced again at the frame's end, yet it is
  // listed once: two vehicles, not three.
  EXPECT_EQ(m->allVehicles.size(), 2u);
}

TEST_F(Registry, ACopyHiddenInItsCreationFrameRegistersWhenShown) {
  TROVA_GVM_SceneManager* m = TROVA_GVM_SceneManager::Instance();
  const Template t = Vehicle("MenuBus");
  TROVA_GVM_CarControllerV3* shown = TROVA_GVM::SpawnGVM(t, {0, 1, 0}, Quaternion::identity(), false, false, false);
  TROVA_GVM_CarControllerV3* hidden = TROVA_GVM::SpawnGVM(t, {5, 1, 0}, Quaternion::identity(), false, false, false);
  // Hiding it before the first frame runs keeps its end-of-frame announcement from happening, so
  // the three frames below leave the other bus in charge.
  hidden->gameObject()->SetActive(false);
  h.Frames(3);
  EXPECT_EQ(m->activePlayerVehicle.get(), shown);
  hidden->gameObject()->SetActive(true);
  // Showing it changes nothing by itself; as with a fresh spawn, the switch comes with the next
  // frame.
  EXPECT_EQ(m->activePlayerVehicle.get(), shown);
  h.Frame();
  EXPECT_EQ(m->activePlayerVehicle.get(), hidden);
}

TEST_F(Registry, ADestroyedVehicleLeavesTheRegistryAndReadsNull) {
  TROVA_GVM_SceneManager* m = TROVA_GVM_SceneManager::Instance();
  TROVA_GVM_CarControllerV3* v = TROVA_GVM::SpawnGVM(Vehicle("Bus"), {0, 1, 0}, Quaternion::identity(), true, true, true);
  h.Frame();
  ASSERT_EQ(m->allVehicles.size(), 1u);
  Destroy(v->gameObject());
  // Once this frame has run, v is a plain pointer to a destroyed vehicle, so the checks below go
  // through the manager's list and handle instead.
  h.Frame();
  EXPECT_TRUE(m->allVehicles.empty());
  EXPECT_FALSE(m->activePlayerVehicle);  // never cleared, but it reads null once the vehicle is gone
}

TEST_F(Registry, SlowMotionWhileHeldRestoresTheScenesStartingScale) {
  TROVA_GVM_SceneManager::Instance();
  h.Frame();
  h.input().SetKey(KeyCode::G, true);
  h.Frame();
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.2f);
  // 0.5 differs from both the slow-motion 0.2 and the starting 1.0, so the last check can tell the
  // starting scale from the value in force at release.
  Time::SetTimeScale(0.5f);  // someone else changes it meanwhile
  h.input().SetKey(KeyCode::G, false);
  h.Frame();
  h.Frame();
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(Registry, TheDashboardGoesOffWithoutAUsablePlayerVehicle) {
  auto* display = GameObject::Create("Dashboard")->AddComponent<TROVA_GVM_UIDashboardDisplay>();
  TROVA_GVM_SceneManager* m = TROVA_GVM_SceneManager::Instance();
  m->disableUIWhenNoPlayerVehicle = true;
  h.Frame();
  EXPECT_EQ(display->displayType, TROVA_GVM_UIDashboardDisplay::DisplayType::Off);
  TROVA_GVM_CarControllerV3* v = TROVA_GVM::SpawnGVM(Vehicle("Bus"), {0, 1, 0}, Quaternion::identity(), true, true, true);
  h.Frame();
  EXPECT_EQ(display->displayType, TROVA_GVM_UIDashboardDisplay::DisplayType::Full);
  // The manager must not force Full on every frame: a display already in another visible mode
  // keeps it while the player vehicle is usable.
  display->displayType = TROVA_GVM_UIDashboardDisplay::DisplayType::Customization;
  h.Frame();
  EXPECT_EQ(display->displayType, TROVA_GVM_UIDashboardDisplay::DisplayType::Customization);
  // The bus still exists and was never deregistered, but a disabled controller counts as no usable
  // player vehicle.
  v->SetEnabled(false);
  h.Frame();
  EXPECT_EQ(display->displayType, TROVA_GVM_UIDashboardDisplay::DisplayType::Off);
}

TEST_F(Registry, TheMirrorFlipsItsCameraAndWatchesOnlyWhileDriven) {
  // Vehicle() has no camera, so this test builds its own template with the camera and the mirror
  // on one child object.
  Template t{"MirrorBus", true, [](GameObject& root) {
               root.AddComponent<RigidBody>()->mass = 1000;
               root.AddComponent<TROVA_GVM_CarControllerV3>();
               GameObject* m = GameObject::Create("Mirror", root.transform());
               m->AddComponent<Camera>();
               m->AddComponent<TROVA_GVM_Mirror>();
             }};
  TROVA_GVM_CarControllerV3* v = TROVA_GVM::SpawnGVM(t, {0, 1, 0}, Quaternion::identity(), true, true, true);
  h.Frame();
  Camera* cam = v->GetComponentInChildren<Camera>();
  ASSERT_TRUE(cam);
  EXPECT_TRUE(cam->mirrored);
  EXPECT_TRUE(cam->enabled());
  // Only the control flag changes; the vehicle stays enabled and registered, so the camera going
  // off comes from that flag.
  v->canControl = false;
  h.Frame();
  EXPECT_FALSE(cam->enabled());
}
