// Camera maths without drawing: projections to and from the screen, viewports, the mirror.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/frustum.h"
#include "engine/render/screen.h"
#include "tests/support/harness.h"

namespace {

using namespace engine;

class CameraMath : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::SetSize(800, 400);
    GameObject* go = GameObject::Create("Main Camera");
    go->tag = "MainCamera";
    cam = go->AddComponent<Camera>();
  }
  lrtest::Harness h;
  Camera* cam = nullptr;
};

TEST_F(CameraMath, WorldPointsLandWhereTheyAreSeen) {
  cam->fieldOfView = 90;  // at depth d the view is 2d tall and 4d wide (aspect 2)
  struct Case {
    Vector3 world;
    bool mirrored;
    Vector3 screen;
  };
  const Case cases[] = {
      {{0, 0, 10}, false, {400, 200, 10}},
      {{20, 0, 10}, false, {800, 200, 10}},   // +X is to the right
      {{0, 10, 10}, false, {400, 400, 10}},   // +Y is up
      {{-10, -5, 10}, false, {200, 100, 10}},
      {{20, 0, 10}, true, {0, 200, 10}},      // the mirror puts +X on the left
      {{0, 0, -5}, false, {400, 200, -5}},    // behind: negative depth
  };
  for (const Case& c : cases) {
    cam->mirrored = c.mirrored;
    const Vector3 s = cam->WorldToScreenPoint(c.world);
    EXPECT_NEAR(s.x, c.screen.x, 1e-2f) << c.world.x << "," << c.world.y << "," << c.world.z;
    EXPECT_NEAR(s.y, c.screen.y, 1e-2f);
    EXPECT_NEAR(s.z, c.screen.z, 1e-4f);
  }
}

TEST_F(CameraMath, ScreenPointsRoundTripThroughAMovedTurnedCamera) {
  cam->transform()->SetPosition(Vector3{3, 4, -20});
  cam->transform()->SetEulerAngles(Vector3{15, 40, 5});
  for (bool ortho : {false, true}) {
    for (bool mirrored : {false, true}) {
      cam->orthographic = ortho;
      cam->mirrored = mirrored;
      for (Vector3 p : {Vector3{0, 0, 0}, Vector3{10, -2, 15}, Vector3{-4, 6, 3}}) {
        const Vector3 s = cam->WorldToScreenPoint(p);
        const Vector3 back = cam->ScreenToWorldPoint(s);
        EXPECT_LT(Vector3::Distance(back, p), 1e-3f) << "ortho " << ortho << " mirrored " << mirrored;
        // A ray through the point's screen position passes through the point.
        const ViewRay r = cam->ScreenPointToRay(s);
        const Vector3 onRay = r.origin + r.direction * Vector3::Dot(p - r.origin, r.direction);
        EXPECT_LT(Vector3::Distance(onRay, p), 1e-3f);
      }
    }
  }
}

TEST_F(CameraMath, ViewportRectPlacesTheCameraInPartOfTheScreen) {
  cam->rect = Rect{0.5f, 0, 0.5f, 0.5f};  // bottom-right quarter: 400 x 200
  EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
  const Rect px = cam->pixelRect();
  EXPECT_FLOAT_EQ(px.x, 400);
  EXPECT_FLOAT_EQ(px.width, 400);
  EXPECT_FLOAT_EQ(px.height, 200);
  const Vector3 centre = cam->WorldToScreenPoint(Vector3{0, 0, 10});
  EXPECT_NEAR(centre.x, 600, 1e-2f);
  EXPECT_NEAR(centre.y, 100, 1e-2f);
  const Vector3 vp = cam->WorldToViewportPoint(Vector3{0, 0, 10});
  EXPECT_NEAR(vp.x, 0.5f, 1e-5f);
  EXPECT_NEAR(vp.y, 0.5f, 1e-5f);
}

TEST_F(CameraMath, MainIsTheEnabledCameraTaggedMainCamera) {
  GameObject* other = GameObject::Create("Other");
  Camera* second = other->AddComponent<Camera>();
  second->depth = -1;
  EXPECT_EQ(Camera::main(), cam);
  ASSERT_EQ(Camera::allCameras().size(), 2u);
  EXPECT_EQ(Camera::allCameras().front(), second);  // lower depth draws first
  cam->SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
  cam->SetEnabled(true);
  Destroy(cam->gameObject());
  h.Frame();
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(Camera::allCameras().size(), 1u);
}

TEST_F(CameraMath, FrustumKeepsWhatTheCameraSeesAndDropsTheRest) {
  cam->farClipPlane = 100;
  const Frustum f = Frustum::FromMatrix(cam->projectionMatrix() * cam->worldToCameraMatrix());
  struct Case {
    Vector3 centre, size;
    bool inside;
  };
  const Case cases[] = {
      {{0, 0, 10}, {1, 1, 1}, true},
      {{0, 0, -10}, {1, 1, 1}, false},      // behind
      {{0, 0, 150}, {1, 1, 1}, false},      // past the far plane
      {{0, 0, 0.1f}, {1, 1, 1}, true},      // straddles the near plane
      {{200, 0, 10}, {1, 1, 1}, false},     // far to the right
      {{0, 200, 10}, {1, 1, 1}, false},     // far above
      {{30, 0, 10}, {50, 1, 1}, true},      // long box reaching in from the right
      {{0, 0, 99}, {1, 1, 4}, true},        // crosses the far plane
  };
  for (const Case& c : cases)
    EXPECT_EQ(f.Intersects(Bounds(c.centre, c.size)), c.inside) << c.centre.x << "," << c.centre.y << "," << c.centre.z;
}

}  // namespace
