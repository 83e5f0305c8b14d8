// The chase camera: its approach and the approach's guards, the three views and their fields of
// view, skipping a view whose camera point the bus lacks, shake, the listener, the drift after
// the run, the change-view key; and pictures from each view of the real highway scene.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "content/game_options.h"
#include "content/scenes.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/offscreen.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/mesh_renderer.h"
#include "highway/assets/lane_runner_properties.h"
#include "highway/car_camera.h"
#include "highway/gameplay_handler.h"
#include "highway/player_handler.h"
#include "player_data/pref_keys.h"
#include "tests/highway/highway_fixture.h"
#include "tests/support/harness.h"

using namespace engine;
using View = TROVA_ZR_CarCamera::CameraMode;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kLaneX = 2.875f;

// Moves its body along +z at `speed` m/s, every physics step.
class Drive final : public Component {
 public:
  float speed = 0;
  void FixedUpdate() override {
    if (auto* b = GetComponent<RigidBody>()) b->SetVelocity({0, 0, speed});
  }
};

// Pitch of a rotation, degrees in (-180, 180].
float Pitch(const Transform* t) {
  const float x = t->eulerAngles().x;
  return x > 180 ? x - 360 : x;
}

class ChaseCamera : public ::testing::Test {
 protected:
  struct Points {
    bool hood = true, wheel = true;
  };

  // A bus-sized box driving up the lane at `kmh`, its camera points where the templates put them,
  // a run controller (when `mode` is given) and the chase camera, announced the way a run
  // announces its bus.
  void Build(Points points, float kmh, int mode = -1) {
    run = nullptr;
    hood = wheel = nullptr;
    h.Load([&](Scene&) {
      if (mode >= 0) run = GameObject::Create("GamePlayHandler")->AddComponent<htest::StandInRun>();
      GameObject* cam = GameObject::Create("Main Camera");
      cam->tag = "MainCamera";
      camera = cam->AddComponent<Camera>();
      chase = cam->AddComponent<TROVA_ZR_CarCamera>();
      bus = GameObject::Create("PlayerCar1(Clone)");
      bus->transform()->SetPosition({kLaneX, 0.5f, 0});
      auto* body = bus->AddComponent<RigidBody>();
      body->useGravity = false;
      body->mass = 11000;
      GameObject* hull = GameObject::Create("Body Collider", bus->transform());
      hull->transform()->SetLocalPosition({0, 1.7f, 0});
      hull->AddComponent<BoxCollider>()->size = {2.5f, 3, 12};
      drive = bus->AddComponent<Drive>();
      drive->speed = kmh / 3.6f;
      if (points.hood) {
        GameObject* p = GameObject::Create("HoodCameraPoint", bus->transform());
        p->transform()->SetLocalPosition({-0.55f, 2.2f, 4.6f});
        hood = p->AddComponent<TROVA_GVM_HoodCamera>()->transform();
      }
      if (points.wheel) {
        GameObject* p = GameObject::Create("WheelCameraPoint", bus->transform());
        p->transform()->SetLocalPosition({0, 4.6f, -13});
        wheel = p->AddComponent<TROVA_GVM_WheelCamera>()->transform();
      }
      // Without a dashboard in the scene the run logic switches itself off; the camera only needs
      // its announcement.
      handler = bus->AddComponent<TROVA_ZR_PlayerHandler>();
    });
    // Set once the run controller has read the stored choices.
    if (run) run->mode = static_cast<TROVA_ZR_GamePlayHandler::Mode>(mode);
    TROVA_ZR_PlayerHandler::OnPlayerSpawned.Raise(handler);
  }
  // Past the 1.5 s intro and the 0.85 s ramp, then `settle` more seconds.
  void PastIntro(double settle) { h.Seconds(1.5 + 0.85 + settle); }
  Vector3 Cam() const { return chase->transform()->position(); }
  Vector3 Bus() const { return bus->transform()->position(); }

  lrtest::Harness h;
  TROVA_ZR_GamePlayHandler* run = nullptr;
  Camera* camera = nullptr;
  TROVA_ZR_CarCamera* chase = nullptr;
  GameObject* bus = nullptr;
  Drive* drive = nullptr;
  Transform *hood = nullptr, *wheel = nullptr;
  TROVA_ZR_PlayerHandler* handler = nullptr;
};

TEST_F(ChaseCamera, ApproachHoldsTheCameraWhereItIsWhenItCannotMove) {
  Build({}, 0);
  h.Frame();
  chase->transform()->SetPosition({5, 6, 7});
  const Vector3 here{5, 6, 7}, a{1, 2, 3}, b{1, 2, 4}, zero{};
  struct Case {
    const char* what;
    float timeScale, rate;
    Vector3 past, pastTarget, target;
  } cases[] = {
      {"time stands still", 0, 5, a, a, b},
      {"rate 0", 1, 0, a, a, b},
      {"rate not a number", 1, std::nanf(""), a, a, b},
      {"rate infinite", 1, kInf, a, a, b},
      {"rate minus infinite", 1, -kInf, a, a, b},
      {"no past position", 1, 5, zero, a, b},
      {"no past target", 1, 5, a, zero, b},
      {"no target", 1, 5, a, a, zero},
      {"result infinite", 1, 5, {kInf, kInf, kInf}, a, b},
      {"result minus infinite", 1, 5, {-kInf, -kInf, -kInf}, a, b},
  };
  for (const Case& c : cases) {
    Time::SetTimeScale(c.timeScale);
    EXPECT_EQ(chase->SmoothApproach(c.past, c.pastTarget, c.target, c.rate), here) << c.what;
  }
  Time::SetTimeScale(1);
  // It does move otherwise: towards a target that stands still, a share e^-(dt * rate) of the way
  // left to go remains.
  const Vector3 moved = chase->SmoothApproach({0, 10, 0}, {0, 20, 0}, {0, 20, 0}, 5);
  EXPECT_NEAR(moved.y, 20 - 10 * std::exp(-(Time::deltaTime() * 5 + 0.00001f)), 1e-4f);
}

TEST_F(ChaseCamera, ViewsWithoutTheirCameraPointAreSkipped) {
  struct Case {
    const char* what;
    Points points;
    int chosen;
    View expect;
    int count;
  } cases[] = {
      {"no points, first-person chosen", {false, false}, 0, View::Top, 2},
      {"no points, third-person chosen", {false, false}, 1, View::Top, 2},
      {"no hood point, first-person chosen", {false, true}, 0, View::Top, 2},
      {"no wheel point, third-person chosen", {true, false}, 1, View::FPS, 0},
      {"both points, third-person chosen", {true, true}, 1, View::TPS, 1},
      {"both points, first-person chosen", {true, true}, 0, View::FPS, 0},
  };
  for (const Case& c : cases) {
    Build(c.points, 60);
    chase->cameraSwitchCount = c.chosen;
    PastIntro(0.5);
    EXPECT_EQ(chase->cameraMode, c.expect) << c.what;
    EXPECT_EQ(chase->cameraSwitchCount, c.count) << c.what;
  }
}

TEST_F(ChaseCamera, ABusWithoutCameraPointsIsInTheHighViewTwoFramesAfterTheIntro) {
  Build({false, false}, 60);
  // The first frame after the intro takes up the chosen first-person view...
  for (int i = 0; i < 200 && chase->cameraMode != View::FPS; ++i) h.Frame();
  ASSERT_EQ(chase->cameraMode, View::FPS);
  EXPECT_GE(Time::timeSinceLevelLoad(), 1.5f);
  EXPECT_EQ(chase->cameraSwitchCount, 0);
  h.Frame();  // ...and the next finds no hood point: on to the high view
  EXPECT_EQ(chase->cameraSwitchCount, 2);
  EXPECT_EQ(chase->cameraMode, View::Top);
}

TEST_F(ChaseCamera, EachViewSitsWhereItShouldWithItsFieldOfView) {
  constexpr float kmh = 100, v = kmh / 3.6f;
  // First person: exactly on the hood point, level.
  Build({}, kmh);
  PastIntro(4);
  EXPECT_EQ(chase->cameraMode, View::FPS);
  for (int i = 0; i < 10; ++i) {
    h.Frame();
    EXPECT_LT((Cam() - hood->position()).magnitude(), 1e-4f);
  }
  EXPECT_NEAR(Pitch(chase->transform()), 0, 0.05f);
  EXPECT_NEAR(camera->fieldOfView, chase->fpsFOV, 0.05f);

  // Third person: at the bus's x and the wheel point's height, trailing the point by the speed
  // over the approach rate (speed / 3 at full ramp: 0.85).
  Build({}, kmh);
  chase->cameraSwitchCount = 1;
  PastIntro(5);
  EXPECT_EQ(chase->cameraMode, View::TPS);
  EXPECT_NEAR(Cam().x, kLaneX, 0.02f);
  EXPECT_NEAR(Cam().y, wheel->position().y, 0.02f);
  EXPECT_NEAR(wheel->position().z - Cam().z, v / (kmh / 3 * 0.85f), 0.05f);
  EXPECT_NEAR(Pitch(chase->transform()), chase->rotation / 4, 0.1f);
  EXPECT_NEAR(camera->fieldOfView, chase->tpsFOV, 0.05f);

  // High view, in an ordinary run and a bomb run: over the centre line at the set height, the set
  // distance behind along its pitched forward axis, plus the same trailing (speed / 10 here).
  for (int mode : {0, 3}) {
    Build({}, kmh, mode);
    chase->cameraSwitchCount = 2;
    PastIntro(6);
    const float distance = mode == 3 ? 10 : 8;
    EXPECT_EQ(chase->distance, distance) << "mode " << mode;
    EXPECT_EQ(chase->cameraMode, View::Top);
    EXPECT_NEAR(Cam().x, 0, 0.02f);
    EXPECT_NEAR(Cam().y, chase->height, 0.02f);
    EXPECT_NEAR(Pitch(chase->transform()), chase->rotation, 0.1f);
    const float behind = distance * std::cos(chase->rotation * Mathf::Deg2Rad) + v / (kmh / 10 * 0.85f);
    EXPECT_NEAR(Bus().z - Cam().z, behind, 0.1f) << "mode " << mode;
    EXPECT_NEAR(camera->fieldOfView, chase->topFOV, 0.05f);
  }
}

// Leaving the cab is a cut: the camera never eases back out through the bus's body (its hull box,
// 2.5 x 3 x 12 m), at speed or standing.
TEST_F(ChaseCamera, LeavingTheFirstPersonViewNeverPassesThroughTheBus) {
  for (float kmh : {100.0f, 0.0f}) {
    SCOPED_TRACE(kmh);
    Build({}, kmh);
    PastIntro(2);
    ASSERT_EQ(chase->cameraMode, View::FPS);
    auto inside = [&] {
      const Vector3 local = bus->transform()->InverseTransformPoint(Cam()) - Vector3{0, 1.7f, 0};
      return std::fabs(local.x) < 1.25f && std::fabs(local.y) < 1.5f && std::fabs(local.z) < 6;
    };
    for (int view : {1, 2}) {
      chase->ChangeCamera();
      ASSERT_EQ(chase->cameraSwitchCount, view);
      // The frame the button is pressed still shows the cab; from the next one on the camera is out.
      h.Frame();
      for (int f = 0; f < 120; ++f) {
        h.Frame();
        ASSERT_FALSE(inside()) << "view " << view << ", frame " << f << " at " << Cam().x << " " << Cam().y << " " << Cam().z;
      }
    }
  }
}

// Into and out of the driver's seat the camera cuts (a sweep from the cab to a view outside
// passed through the bus: a frame of the inside of the paint, then only wheels); between the
// outside views it sweeps. No frame of an outside view is ever inside the body's box, even when a
// view's point lies inside it.
TEST_F(ChaseCamera, IntoAndOutOfTheCabTheCameraCutsAndOutsideViewsNeverEnterTheBody) {
  auto insideBody = [this](float margin) {
    const Vector3 local = bus->transform()->InverseTransformPoint(Cam());
    // The rig's body box: 2.5 x 3 x 12 m, its centre 1.7 m up.
    return std::fabs(local.x) < 1.25f + margin && std::fabs(local.y - 1.7f) < 1.5f + margin && std::fabs(local.z) < 6 + margin;
  };
  Build({}, 100);
  PastIntro(2);
  ASSERT_EQ(chase->cameraMode, View::FPS);
  // First person -> third person -> high view -> first person, each held for 3 s.
  for (int step = 0; step < 3; ++step) {
    chase->ChangeCamera();
    h.Frame();  // the choice takes effect at the end of this frame
    const View now = chase->cameraMode;
    h.Frame();
    if (now == View::TPS) {
      // Straight onto the third-person point at the bus's x, turned and zoomed as that view is.
      EXPECT_LT((Cam() - Vector3{Bus().x, wheel->position().y, wheel->position().z}).magnitude(), 0.6f);
      EXPECT_NEAR(Pitch(chase->transform()), chase->rotation / 4, 0.5f);
      EXPECT_NEAR(camera->fieldOfView, chase->tpsFOV, 1.0f);
    }
    if (now == View::FPS) {
      EXPECT_LT((Cam() - hood->position()).magnitude(), 1e-3f);
      EXPECT_NEAR(camera->fieldOfView, chase->fpsFOV, 1.0f);
    }
    for (int i = 0; i < 150; ++i) {
      if (chase->cameraMode != View::FPS) {
        ASSERT_FALSE(insideBody(0.3f)) << "view " << static_cast<int>(now) << ", frame " << i;
      }
      h.Frame();
    }
  }
  // A view point inside the body (a template that got it wrong): the camera is lifted out over
  // the roof instead of showing the inside of the body.
  Build({}, 100);
  wheel->SetLocalPosition({0, 2, -2});
  chase->cameraSwitchCount = 1;
  PastIntro(2);
  for (int i = 0; i < 100; ++i) {
    h.Frame();
    ASSERT_FALSE(insideBody(0.3f)) << "frame " << i;
  }
  EXPECT_NEAR(bus->transform()->InverseTransformPoint(Cam()).y, 1.7f + 1.5f + TROVA_ZR_CarCamera::kBodyClearance, 0.01f);
}

TEST_F(ChaseCamera, AtAStandstillTheCameraHoldsItsPlace) {
  Build({}, 0);
  chase->cameraSwitchCount = 2;
  PastIntro(0.2);
  const Vector3 held = Cam();
  // Where the intro left it: 1.5 s at 3 m/s on from its opening place.
  EXPECT_NEAR(held.z, 55 + 1.5f * 3, 0.1f);
  h.Seconds(3);
  EXPECT_EQ(Cam(), held);
}

TEST_F(ChaseCamera, ShakeJittersTheTargetByAtMostTheSpeedTimesTheShakeAmount) {
  const auto props = TROVA_ZR_LaneRunnerProperties::Instance();
  ASSERT_TRUE(props);
  for (bool shake : {false, true}) {
    props->_shakeCamera = shake;
    Build({}, 200);
    chase->cameraSwitchCount = 2;
    PastIntro(6);  // the smoothed speed is at 200 km/h by now
    float most = 0;
    for (int i = 0; i < 200; ++i) {
      h.Frame();
      Vector3 plain = Vector3{0, Bus().y, Bus().z} - chase->transform()->forward() * chase->distance;
      plain.y = chase->height;
      most = std::max(most, (chase->targetPosition - plain).magnitude());
    }
    if (shake) {
      EXPECT_LE(most, 200 * chase->maxShakeAmount + 1e-3f);
      EXPECT_GT(most, 0.5f * 200 * chase->maxShakeAmount);
    } else {
      EXPECT_LT(most, 1e-3f);
    }
  }
  props->_shakeCamera = true;
}

TEST_F(ChaseCamera, TheListenerRidesBesideTheCameraAtTheBussX) {
  Build({}, 80);
  chase->gameObject()->AddComponent<AudioListener>();  // one on the camera itself goes
  chase->cameraSwitchCount = 2;
  h.Frame();
  EXPECT_EQ(chase->GetComponent<AudioListener>(), nullptr);
  ASSERT_TRUE(chase->audioListener);
  EXPECT_EQ(chase->audioListener->transform()->parent(), chase->transform());
  EXPECT_NE(chase->audioListener->GetComponent<AudioListener>(), nullptr);
  for (double t : {0.5, 2.0, 4.0}) {
    h.Seconds(t);
    const Vector3 l = chase->audioListener->transform()->position();
    EXPECT_NEAR(l.x, Bus().x, 1e-4f);
    EXPECT_NEAR(l.y, Cam().y, 1e-4f);
    EXPECT_NEAR(l.z, Cam().z, 1e-4f);
  }
}

TEST_F(ChaseCamera, AfterTheRunTheCameraDriftsOnAtItsLastPaceWhileTimeRunsAtFullSpeed) {
  Build({}, 90);
  chase->cameraSwitchCount = 2;
  PastIntro(4);
  const float pace = chase->currentT;  // m per frame
  EXPECT_NEAR(pace, 90 / 3.6f * 0.02f, 0.01f);
  TROVA_ZR_PlayerHandler::OnPlayerDied.Raise(handler);
  drive->speed = 0;  // the bus stops; the camera does not
  for (int i = 0; i < 50; ++i) {
    const float z = Cam().z;
    h.Frame();
    EXPECT_NEAR(Cam().z - z, pace, 1e-3f);
  }
  // Slowed time (a slow-motion end) holds it; it does not pick up again.
  Time::SetTimeScale(0.5f);
  h.Frames(3);
  const float z = Cam().z;
  h.Frames(20);
  EXPECT_EQ(Cam().z, z);
  Time::SetTimeScale(1);
  h.Frames(20);
  EXPECT_EQ(Cam().z, z);
}

TEST_F(ChaseCamera, TheChangeViewKeyAndButtonsCycleFirstThirdHigh) {
  Build({}, 60);
  PastIntro(0.2);
  const KeyCode key = TROVA_GVM_Settings::Instance()->changeCameraKB;
  const int expect[] = {1, 2, 0, 1};
  for (int next : expect) {
    h.input().SetKey(key, true);
    h.Frame();
    h.input().SetKey(key, false);
    h.Frames(2);  // held or not, one press is one step
    EXPECT_EQ(chase->cameraSwitchCount, next);
  }
  chase->ChangeCamera();
  EXPECT_EQ(chase->cameraSwitchCount, 2);
  h.Frame();
  EXPECT_EQ(chase->cameraMode, View::Top);
  // The pause menu's camera button asks the main camera by name.
  chase->gameObject()->SendMessage("ChangeCamera");
  EXPECT_EQ(chase->cameraSwitchCount, 0);
}

TEST_F(ChaseCamera, TheSpeedometerShowsInTheOutsideViewsUnlessPaused) {
  Build({}, 60, 0);
  GameObject* speedo = GameObject::Create("Speedo");
  chase->Speedo = speedo;
  PastIntro(0.2);
  struct Case {
    int view;
    bool paused, shown;
  } cases[] = {{0, false, false}, {1, false, true}, {2, false, true},
               {2, true, false},  {1, true, false},  {0, true, false}};
  for (const Case& c : cases) {
    chase->cameraSwitchCount = c.view;
    run->paused = c.paused;
    h.Frames(2);
    EXPECT_EQ(speedo->activeSelf(), c.shown) << "view " << c.view << " paused " << c.paused;
  }
}

// The bomb bus goes up: from whatever view the run was seen in, the camera stands back from the
// wreck and holds on it, so the blast is in the picture (drifting on down the road it was left
// behind, and from the driver's seat it was never seen).
TEST(ChaseCameraBomb, TheExplosionIsSeenFromEveryView) {
  for (int view : {0, 1, 2}) {
    SCOPED_TRACE("view " + std::to_string(view));
    lrtest::Harness h;
    content::RegisterScenes();
    PlayerPrefs::SetInt(PrefKeys::SelectedModeIndex, 3);
    h.engine.LoadNow(*SceneManager::Find(2));
    h.Seconds(4.5);
    auto* chase = TROVA_ZR_CarCamera::Instance();
    TROVA_ZR_PlayerHandler* p = TROVA_ZR_PlayerHandler::Instance();
    ASSERT_TRUE(chase && p && p->gameStarted());
    chase->cameraSwitchCount = view;
    h.Seconds(1);
    // Armed and all but spent, below the bomb's speed: it goes off within a frame or two.
    p->bombTriggered = true;
    p->bombHealth = 0.05f;
    for (int i = 0; i < 30 && !p->gameOver; ++i) h.Frame();
    ASSERT_STREQ(p->endReason(), "bomb");
    h.Seconds(0.5);
    GameObject* blast = GameObject::Find("Explosion(Clone)");
    ASSERT_TRUE(blast);
    const Camera* cam = Camera::main();
    for (const Vector3 at : {blast->transform()->position(), p->transform()->position()}) {
      const Vector3 v = cam->WorldToViewportPoint(at);
      EXPECT_GT(v.z, 5.0f);
      EXPECT_LT(v.z, 30.0f);
      EXPECT_GT(v.x, 0.2f);
      EXPECT_LT(v.x, 0.8f);
      EXPECT_GT(v.y, 0.2f);
      EXPECT_LT(v.y, 0.8f);
    }
    // And it stays on it while the results come up.
    const Vector3 held = cam->transform()->position();
    h.Seconds(2);
    EXPECT_LT((cam->transform()->position() - held).magnitude(), 0.01f);
  }
}

// The first-person view from the driver's seat of the real bus: a cab round the windscreen (the
// roof's edge across the top of the picture, the dashboard's top across the bottom) and two
// mirrors that show the road behind in their insets; in the outside views no mirror draws.
TEST(ChaseCameraPictures, TheCabViewHasItsFrameAndWorkingMirrors) {
  lrtest::Harness h(1.0 / 60.0);
  std::string error;
  auto view = OffscreenView::Create(640, 360, error);
  ASSERT_TRUE(view) << error;
  content::RegisterScenes();
  PlayerPrefs::SetInt(PrefKeys::SelectedModeIndex, 0);
  content::GameOptions::Current().autopilot = true;
  h.engine.LoadNow(*SceneManager::Find(2));
  auto* chase = TROVA_ZR_CarCamera::Instance();
  ASSERT_TRUE(chase);
  chase->cameraSwitchCount = 0;
  h.Seconds(6);
  ASSERT_EQ(chase->cameraMode, View::FPS);
  ASSERT_TRUE(chase->mirrors);
  EXPECT_TRUE(chase->mirrors->activeInHierarchy());
  std::vector<Camera*> mirrors = chase->mirrors->GetComponentsInChildren<Camera>();
  ASSERT_EQ(mirrors.size(), 2u);
  for (Camera* m : mirrors) {
    EXPECT_TRUE(m->isActiveAndEnabled());
    EXPECT_TRUE(m->mirrored);
    EXPECT_GT(m->rect.width * m->rect.height, 0.02f) << m->gameObject()->name;
  }
  const Image with = view->Render();
  GameObject* cab = chase->playerCar->Find("Cab")->gameObject();
  cab->SetActive(false);
  for (Camera* m : mirrors) m->SetEnabled(false);
  const Image without = view->Render();
  cab->SetActive(true);
  for (Camera* m : mirrors) m->SetEnabled(true);
  if (std::getenv("LR_KEEP_PICTURES")) {
    WritePng("cab_view.png", with, error);
    WritePng("cab_view_bare.png", without, error);
  }
  auto brightness = [](Color c) { return (c.r + c.g + c.b) / 3; };
  // The roof's edge: sky without the cab, dark trim with it; the dashboard the same at the bottom.
  EXPECT_LT(brightness(with.Average(0.4f, 0.0f, 0.6f, 0.04f)), 0.2f);
  EXPECT_GT(brightness(without.Average(0.4f, 0.0f, 0.6f, 0.04f)), 0.4f);
  EXPECT_LT(brightness(with.Average(0.3f, 0.80f, 0.4f, 0.84f)), 0.2f);
  // Each mirror's inset holds a picture of its own (the road behind), not the view ahead.
  for (Camera* m : mirrors) {
    const Rect r = m->rect;
    // Image rows run from the top; the rect from the bottom.
    const Color a = with.Average(r.x + 0.2f * r.width, 1 - (r.y + 0.8f * r.height), r.x + 0.8f * r.width, 1 - (r.y + 0.2f * r.height));
    const Color b = without.Average(r.x + 0.2f * r.width, 1 - (r.y + 0.8f * r.height), r.x + 0.8f * r.width, 1 - (r.y + 0.2f * r.height));
    EXPECT_GT(std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b), 0.05f) << m->gameObject()->name;
  }
  // Outside the cab the mirrors are off.
  chase->cameraSwitchCount = 1;
  h.Frames(3);
  EXPECT_FALSE(chase->mirrors->activeInHierarchy());
}

// The real day highway, driven by the autopilot, seen from each view: the bus is in the picture
// (drawing it changes a good part of the frame, and inside the frame's edges).
TEST(ChaseCameraPictures, EveryViewOfTheHighwayShowsTheBus) {
  lrtest::Harness h(1.0 / 60.0);
  std::string error;
  auto view = OffscreenView::Create(480, 270, error);
  ASSERT_TRUE(view) << error;
  content::RegisterScenes();
  PlayerPrefs::SetInt(PrefKeys::SelectedModeIndex, 0);
  content::GameOptions::Current().autopilot = true;
  h.engine.LoadNow(*SceneManager::Find(2));
  h.Seconds(8);
  auto* chase = TROVA_ZR_CarCamera::Instance();
  ASSERT_TRUE(chase);
  ASSERT_TRUE(chase->playerCar);
  std::vector<Renderer*> busParts = chase->playerCar->gameObject()->GetComponentsInChildren<Renderer>();
  ASSERT_FALSE(busParts.empty());
  const struct {
    int count;
    const char* name;
    float share;  // of the picture, at least, that the bus covers
  } views[] = {{2, "high", 0.01f}, {1, "third_person", 0.03f}, {0, "first_person", 0.005f}};
  for (const auto& v : views) {
    chase->cameraSwitchCount = v.count;
    h.Seconds(2.5);
    const Image with = view->Render();
    for (Renderer* r : busParts) r->SetEnabled(false);
    const Image without = view->Render();
    for (Renderer* r : busParts) r->SetEnabled(true);
    if (std::getenv("LR_KEEP_PICTURES")) WritePng(std::string("camera_") + v.name + ".png", with, error);
    int changed = 0, x0 = with.width, x1 = -1, y0 = with.height, y1 = -1;
    for (int y = 0; y < with.height; ++y) {
      for (int x = 0; x < with.width; ++x) {
        const Color a = with.At(x, y), b = without.At(x, y);
        if (std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) < 0.06f) continue;
        ++changed;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
    }
    // (From the driver's seat the body is all round the camera, seen from inside; what shows is
    // the mirror on its arm ahead on the left.)
    const int pixels = with.width * with.height;
    EXPECT_GT(changed, static_cast<int>(v.share * static_cast<float>(pixels))) << v.name;
    if (v.count != 0) {
      // From outside, the whole bus is in frame: what it covers stops short of both sides.
      EXPECT_GT(x0, 0) << v.name;
      EXPECT_LT(x1, with.width - 1) << v.name;
    }
  }
}

}  // namespace
