// The race cameras on the oval: the manager's one camera at a time and its listener, the minimap
// while racing, the player camera's cycle through the racer's viewpoints without ever passing
// through the racer, the cinematic zoom (and its zero distance), and a picture from every camera
// with the player's bus in it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"
#include "engine/platform/offscreen.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "racing/camera_manager.h"
#include "racing/player_camera.h"
#include "racing/race_cameras.h"
#include "racing/racer_body.h"
#include "tests/racing/race_scene_fixture.h"

using namespace engine;
using namespace CVLN;
using Mode = TROVA_PlayerCamera::CameraMode;

namespace {

class RaceCameras : public racetest::OvalRace {
 protected:
  TROVA_CameraManager* Cameras() const { return TROVA_CameraManager::instance.get(); }
  TROVA_PlayerCamera* Chase() const { return FindObjectOfType<TROVA_PlayerCamera>(); }
  // The listed cameras that are on.
  std::vector<Camera*> Enabled() const {
    std::vector<Camera*> on;
    for (const auto& c : Cameras()->cameraList)
      if (c && c->enabled()) on.push_back(c.get());
    return on;
  }
  // Whether `p` lies inside the player's body box grown by `margin`.
  bool InsidePlayer(Vector3 p, float margin) const {
    const BodyBox box = BodyBoxOf(*Player()->gameObject());
    return box.Contains(Player()->transform()->InverseTransformPoint(p), margin);
  }
};

// Exactly one of the three is on after each activation and the one listener rides on it; a
// missing camera changes nothing. The minimap runs while racing only.
TEST_F(RaceCameras, OneCameraAtATimeCarriesTheListenerAndTheMinimapRunsWhileRacing) {
  content::RaceSceneSetup s;
  s.racers = 2;
  Race(s);
  TROVA_CameraManager* m = Cameras();
  ASSERT_TRUE(m);
  ASSERT_EQ(m->cameraList.size(), 3u);
  EXPECT_EQ(FindObjectsOfType<AudioListener>().size(), 1u);
  ASSERT_TRUE(m->audioListener);
  EXPECT_EQ(m->audioListener->name, "AudioListener");
  // The countdown has begun (the race is `Racing` from there): the player's camera and the minimap.
  h.Frames(2);
  EXPECT_EQ(Enabled(), std::vector<Camera*>{m->playerCamera.get()});
  EXPECT_TRUE(m->minimapCamera->enabled());
  struct Case {
    const char* name;
    void (TROVA_CameraManager::*activate)();
    Camera* want;
  } cases[] = {{"cinematic", &TROVA_CameraManager::ActivateCinematicCamera, m->cinematicCamera.get()},
               {"grid", &TROVA_CameraManager::ActivateStartingGridCamera, m->startingGridCamera.get()},
               {"player", &TROVA_CameraManager::ActivatePlayerCamera, m->playerCamera.get()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    (m->*c.activate)();
    EXPECT_EQ(Enabled(), std::vector<Camera*>{c.want});
    EXPECT_EQ(m->activeCamera(), c.want);
    EXPECT_EQ(m->audioListener->transform()->parent(), c.want->transform());
    EXPECT_EQ(m->audioListener->transform()->localPosition(), Vector3::zero());
  }
  // Without a cinematic camera, asking for it leaves the player's on and the listener there.
  m->cinematicCamera = nullptr;
  m->ActivateCinematicCamera();
  EXPECT_EQ(Enabled(), std::vector<Camera*>{m->playerCamera.get()});
  EXPECT_EQ(m->audioListener->transform()->parent(), m->playerCamera->transform());
  // Paused: no minimap.
  race->PauseRace();
  h.Frames(2);
  EXPECT_FALSE(m->minimapCamera->enabled());
}

// The camera button: chase -> the bus's roof view (fixed) -> its driver's view (first person) ->
// chase again. A change of view is a cut, and the chase view keeps out of the bus at every frame:
// after a viewpoint, while looking back and while the look swings round.
TEST_F(RaceCameras, TheButtonCyclesTheViewpointsAndTheChaseViewNeverEntersTheBus) {
  content::RaceSceneSetup s;
  s.racers = 2;
  s.randomGrid = false;
  s.playerStartRank = 1;
  Race(s);  // the AI drives the player's bus too
  ASSERT_TRUE(Started());
  h.Seconds(6);
  TROVA_PlayerCamera* cam = Chase();
  ASSERT_TRUE(cam);
  ASSERT_EQ(cam->fixedCamPosition.size(), 2u);
  EXPECT_EQ(cam->target.get(), Player()->transform());
  const Transform* roof = cam->fixedCamPosition[0].get();
  const Transform* driver = cam->fixedCamPosition[1].get();
  ASSERT_TRUE(cam->needle);
  struct Step {
    int index;
    Mode mode;
    const Transform* at;
    bool needle;
  } steps[] = {{0, Mode::Fixed, roof, true}, {1, Mode::FirstPerson, driver, false}, {-1, Mode::Chase, nullptr, true}};
  for (const Step& st : steps) {
    SCOPED_TRACE(st.index);
    cam->SwitchCameras();
    EXPECT_EQ(cam->index, st.index);
    EXPECT_EQ(cam->cameraMode, st.mode);
    for (int f = 0; f < 60; ++f) {
      h.Frame();
      if (st.at) {
        ASSERT_LT(Vector3::Distance(cam->transform()->position(), st.at->position()), 1e-3f) << "frame " << f;
      } else {
        ASSERT_FALSE(InsidePlayer(cam->transform()->position(), cam->clearance * 0.9f)) << "frame " << f;
      }
    }
    EXPECT_EQ(cam->needle->activeSelf(), st.needle);
  }
  // The look swings (left, right, back and released) go round the bus, not through it.
  for (int look = 0; look < 4; ++look) {
    cam->lookLeft = look == 0;
    cam->lookRight = look == 1;
    cam->lookBack = look == 2;
    for (int f = 0; f < 60; ++f) {
      h.Frame();
      ASSERT_FALSE(InsidePlayer(cam->transform()->position(), cam->clearance * 0.9f)) << "look " << look << ", frame " << f;
    }
  }
  // Looking back, the camera ends up ahead of the bus looking at it.
  cam->lookBack = true;
  h.Seconds(3);
  EXPECT_GT(Player()->transform()->InverseTransformPoint(cam->transform()->position()).z, 0);
}

// A racer without viewpoints stays in the chase view whatever the button does.
TEST_F(RaceCameras, ARacerWithoutViewpointsStaysInTheChaseView) {
  content::RaceSceneSetup s;
  s.racers = 2;
  Race(s);
  for (TROVA_ChildCameraPosition* p : Player()->gameObject()->GetComponentsInChildren<TROVA_ChildCameraPosition>(true))
    DestroyImmediate(p->gameObject());
  h.Frames(2);
  TROVA_PlayerCamera* cam = Chase();
  ASSERT_TRUE(cam);
  cam->target = nullptr;  // found again, with what the racer has now
  h.Frames(2);
  ASSERT_TRUE(cam->target);
  EXPECT_TRUE(cam->fixedCamPosition.empty());
  for (int k = 0; k < 4; ++k) {
    cam->SwitchCameras();
    h.Frame();
    EXPECT_EQ(cam->cameraMode, Mode::Chase);
    EXPECT_EQ(cam->index, -1);
  }
}

// 60 - 30 × min(1, 30 / d): no division by a zero (or no-number) distance, a finite angle always.
TEST(CinematicZoom, TheFieldOfViewIsThirtyWithinThirtyMetresFortyFiveAtSixtyAndTendsToSixty) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float distance, fov;
  } cases[] = {{0, 30}, {-0.0f, 30}, {nan, 30}, {1e-30f, 30}, {15, 30}, {30, 30}, {60, 45}, {90, 50}, {3000, 59.7f}, {inf, 60}};
  for (const Case& c : cases) {
    const float fov = TROVA_CinematicCamera::CinematicFieldOfView(c.distance);
    EXPECT_TRUE(std::isfinite(fov)) << c.distance;
    EXPECT_NEAR(fov, c.fov, 1e-4f) << c.distance;
  }
}

// The cinematic camera stands on the viewpoint nearest the racer and looks at it; the orbit keeps
// its distance and height round the racer.
TEST_F(RaceCameras, TheCinematicCameraTakesTheNearestViewpointAndTheOrbitCirclesTheRacer) {
  content::RaceSceneSetup s;
  s.racers = 2;
  Race(s);
  ASSERT_TRUE(Started());
  h.Seconds(5);
  auto* cine = FindObjectOfType<TROVA_CinematicCamera>();
  ASSERT_TRUE(cine);
  ASSERT_FALSE(cine->cameraPositions.empty());
  Cameras()->ActivateCinematicCamera();
  h.Frames(2);
  const Vector3 at = Player()->transform()->position();
  float nearest = std::numeric_limits<float>::infinity();
  for (const auto& p : cine->cameraPositions) nearest = std::min(nearest, Vector3::Distance(p->position(), at));
  EXPECT_NEAR(Vector3::Distance(cine->transform()->position(), at), nearest, 1.0f);  // the racer moved on a frame
  EXPECT_GT(Vector3::Dot(cine->transform()->forward(), (at - cine->transform()->position()).normalized()), 0.99f);

  auto* orbit = FindObjectOfType<TROVA_OrbitAroundCamera>();
  ASSERT_TRUE(orbit);
  Cameras()->ActivateStartingGridCamera();
  for (int f = 0; f < 30; ++f) {
    h.Frame();
    const Vector3 local = orbit->transform()->position() - orbit->target->position();
    EXPECT_NEAR(local.y, orbit->height, 1e-3f);
    EXPECT_NEAR(std::hypot(local.x, local.z), orbit->distance, 1e-2f);
  }
}

// A picture from every race camera, the player's bus in each: what changes when the bus is hidden
// covers at least `share` of the frame. LR_KEEP_PICTURES=1 writes them as race_camera_*.png.
TEST_F(RaceCameras, EveryRaceCameraShowsThePlayersBus) {
  std::string error;
  auto view = OffscreenView::Create(480, 270, error);
  ASSERT_TRUE(view) << error;
  content::RaceSceneSetup s;
  s.racers = 4;
  s.randomGrid = false;
  s.playerStartRank = 2;
  Race(s, true, 2);
  TROVA_CameraManager* m = Cameras();
  TROVA_PlayerCamera* chase = Chase();
  ASSERT_TRUE(m && chase);
  std::vector<Renderer*> busParts = Player()->gameObject()->GetComponentsInChildren<Renderer>();
  ASSERT_FALSE(busParts.empty());
  auto share = [&](const char* name) {
    h.Frame();
    const Image with = view->Render();
    for (Renderer* r : busParts) r->SetEnabled(false);
    const Image without = view->Render();
    for (Renderer* r : busParts) r->SetEnabled(true);
    if (std::getenv("LR_KEEP_PICTURES")) WritePng(std::string("race_camera_") + name + ".png", with, error);
    int changed = 0;
    for (int y = 0; y < with.height; ++y)
      for (int x = 0; x < with.width; ++x) {
        const Color a = with.At(x, y), b = without.At(x, y);
        if (std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) >= 0.06f) ++changed;
      }
    return static_cast<float>(changed) / static_cast<float>(with.width * with.height);
  };
  // The grid: the orbit round the waiting bus (the camera a starting grid's panel shows).
  m->ActivateStartingGridCamera();
  h.Seconds(1);
  EXPECT_GT(share("grid_orbit"), 0.02f);
  m->ActivatePlayerCamera();
  ASSERT_TRUE(Started());
  h.Seconds(8);
  EXPECT_EQ(m->activeCamera(), m->playerCamera.get());
  EXPECT_GT(share("chase"), 0.05f);
  chase->SwitchCameras();
  h.Frames(5);
  EXPECT_GT(share("roof"), 0.02f);  // the front of the roof along the picture's lower edge
  chase->SwitchCameras();
  h.Frames(5);
  EXPECT_GT(share("driver"), 0.05f);  // the cab round the driver's seat
  chase->SwitchCameras();
  chase->lookBack = true;
  h.Seconds(3);
  EXPECT_GT(share("look_back"), 0.05f);
  chase->lookBack = false;
  h.Seconds(3);
  m->ActivateCinematicCamera();
  h.Seconds(2);
  EXPECT_GT(share("cinematic"), 0.002f);
  // The minimap alone: its corner of the screen, the bus's marker over the circuit's band (the
  // marker is on the bus, so hiding the bus hides it too).
  m->ActivatePlayerCamera();
  for (const auto& c : m->cameraList) c->SetEnabled(false);
  m->minimapCamera->SetEnabled(true);
  EXPECT_GT(share("minimap"), 5.0f / (480 * 270));  // the marker: a few pixels in 86 x 86
}

}  // namespace
