// Levels of detail and shadow casters: which mesh a camera draws of an object as it gets smaller
// on screen, what goes into the shadow map in its place, and which casters are left out because
// their shadow cannot land anywhere seen.
#include "engine/render/quality.h"
#include "engine/render/registry.h"
#include "engine/render/render_queue.h"
#include "tests/engine/render/render_fixture.h"

namespace rtest {
namespace {

// A cube whose coarser levels are named cubes too, so a draw item tells which one was taken.
std::shared_ptr<Mesh> Named(const char* name) {
  auto m = Primitives::Cube()->Clone();
  m->name = name;
  m->lods.clear();
  m->shadowCaster = nullptr;
  return m;
}

struct DetailChain {
  std::shared_ptr<Mesh> full = Named("Full"), mid = Named("Mid"), far = Named("Far"), shadow = Named("Shadow");
  DetailChain() {
    // A unit cube's bounding diagonal is sqrt(3) m.
    full->lods = {{mid, 0.1f}, {far, 0.02f}};
    full->shadowCaster = shadow;
  }
};

ViewInfo ViewOf(const Camera& cam, float aspect) {
  ViewInfo v;
  v.view = cam.worldToCameraMatrix();
  v.projection = cam.projectionMatrix(aspect);
  v.viewProjection = v.projection * v.view;
  v.position = cam.transform()->position();
  v.forward = cam.transform()->forward();
  v.frustum = Frustum::FromMatrix(v.viewProjection);
  v.cullingMask = cam.cullingMask;
  return v;
}

class DetailTest : public ::testing::Test {
 protected:
  // The names of the meshes the queue draws for the camera, in draw order.
  std::vector<std::string> Drawn(const Camera& cam) {
    RenderQueue q;
    q.CollectLights(RenderRegistry::Get());
    q.Build(RenderRegistry::Get(), ViewOf(cam, 16.0f / 9.0f), 4);
    std::vector<std::string> names;
    for (const DrawItem& it : q.opaque) names.push_back((*it.mesh)->name);
    return names;
  }
  lrtest::Harness h;
};

TEST_F(DetailTest, TheLevelFollowsHowMuchOfThePictureTheObjectCovers) {
  DetailChain chain;
  // A 60 degree camera sees 2 tan(30) = 1.155 m of height per metre of distance, so the cube
  // (1.732 m across) covers 1.5 / d of the picture: Mid beyond 15 m, Far beyond 75 m.
  Camera* cam = MakeCamera(Vector3{0, 0, 0});
  cam->fieldOfView = 60;
  cam->farClipPlane = 2000;
  GameObject* box = Draw("Box", chain.full, Solid(Color::white()), Vector3{0, 0, 10});
  struct Case {
    float distance, scale, yaw;
    const char* drawn;
  };
  const Case cases[] = {
      {10, 1, 0, "Full"},  {14.5f, 1, 0, "Full"}, {15.5f, 1, 0, "Mid"}, {74, 1, 0, "Mid"},   {76, 1, 0, "Far"},
      {500, 1, 0, "Far"},
      // Twice the size counts as twice as near; turning it does not change its size.
      {20, 2, 0, "Full"},  {140, 2, 0, "Mid"},    {14.5f, 1, 45, "Full"}, {15.5f, 1, 45, "Mid"},
  };
  for (const Case& c : cases) {
    box->transform()->SetPosition(Vector3{0, 0, c.distance});
    box->transform()->SetLocalScale(Vector3::one() * c.scale);
    box->transform()->SetEulerAngles(Vector3{c.yaw, c.yaw, 0});
    h.Frame();
    EXPECT_EQ(Drawn(*cam), std::vector<std::string>{c.drawn}) << "at " << c.distance << " m, scale " << c.scale;
  }
  // An orthographic view shows the same size at any distance: 1.732 m of a 10 m tall picture.
  cam->orthographic = true;
  cam->orthographicSize = 5;
  for (float d : {5.0f, 400.0f}) {
    box->transform()->SetPosition(Vector3{0, 0, d});
    box->transform()->SetLocalScale(Vector3::one());
    h.Frame();
    EXPECT_EQ(Drawn(*cam), std::vector<std::string>{"Full"}) << d;
  }
  cam->orthographicSize = 50;  // now 1.7 % of the height: the far level
  h.Frame();
  EXPECT_EQ(Drawn(*cam), std::vector<std::string>{"Far"});
}

TEST_F(DetailTest, ALevelLeavesOutThePartsItHasNoTrianglesFor) {
  // Two sub-meshes in two materials; the far level keeps only the first.
  auto full = Primitives::Cube()->Clone();
  full->name = "Full";
  full->lods.clear();
  full->subMeshes = {full->triangles(), full->triangles()};
  auto far = full->Clone();
  far->name = "Far";
  far->subMeshes[1].clear();
  full->lods = {{far, 0.02f}};
  Camera* cam = MakeCamera(Vector3{0, 0, 0});
  cam->farClipPlane = 2000;
  GameObject* go = Draw("Box", full, Solid(Color::white()), Vector3{0, 0, 10});
  go->GetComponent<MeshRenderer>()->sharedMaterials = {Solid(Color::red()), Solid(Color::blue())};
  h.Frame();
  EXPECT_EQ(Drawn(*cam).size(), 2u);
  go->transform()->SetPosition(Vector3{0, 0, 300});
  h.Frame();
  EXPECT_EQ(Drawn(*cam), std::vector<std::string>{"Far"});
}

class ShadowCasterTest : public DetailTest {
 protected:
  // The ground the shadows fall on, a camera at the origin looking along +Z, and the sun.
  void SetUp() override {
    Draw("Ground", Primitives::Cube(), Solid(Color::white()), Vector3{0, -0.5f, 0}, Vector3{400, 1, 400});
    cam = MakeCamera(Vector3{0, 3, 0}, Vector3{10, 0, 0});
    cam->farClipPlane = 500;
  }
  // The casters' mesh names for the sun shining along `dir`, the view cut at 60 m.
  std::vector<std::string> Casters(Vector3 dir) {
    RenderQueue q;
    const Matrix4x4 seenProj = Matrix4x4::Perspective(cam->fieldOfView, 16.0f / 9.0f, cam->nearClipPlane, 60);
    const Frustum seen = Frustum::FromMatrix(seenProj * cam->worldToCameraMatrix());
    // A light box big enough for everything here.
    const Frustum all = Frustum::FromMatrix(Matrix4x4::Ortho(-1000, 1000, -1000, 1000, -1000, 1000));
    q.BuildShadowCasters(RenderRegistry::Get(), all, seen, dir);
    std::vector<std::string> names;
    for (const DrawItem& it : q.shadowCasters) names.push_back((*it.mesh)->name);
    std::sort(names.begin(), names.end());
    return names;
  }
  Camera* cam = nullptr;
};

TEST_F(ShadowCasterTest, AnObjectCastsItsShadowMeshInItsPlace) {
  DetailChain chain;
  Draw("Box", chain.full, Solid(Color::white()), Vector3{0, 0.5f, 20});
  h.Frame();
  const std::vector<std::string> expected = {"Cube", "Shadow"};
  EXPECT_EQ(Casters(Vector3{0.3f, -1, 0.2f}.normalized()), expected);
}

TEST_F(ShadowCasterTest, CastersWhoseShadowCannotReachTheViewAreLeftOut) {
  struct Case {
    const char* what;
    Vector3 position, size;
    Vector3 sun;  // direction it shines
    bool cast;
  };
  const Case cases[] = {
      {"in view", {0, 1, 20}, {2, 2, 2}, {0.3f, -1, 0.2f}, true},
      // 40 m to the left, 4 m tall, the sun from the left at 45 degrees: its shadow ends 4 m on.
      {"short shadow beside the view", {-40, 2, 20}, {2, 4, 2}, {1, -1, 0}, false},
      // The same place but 60 m tall: the shadow reaches across the road into view.
      {"tall one beside the view", {-40, 30, 20}, {2, 60, 2}, {1, -1, 0}, true},
      // The sun from the right throws any shadow of it away from the view.
      {"shadow falling away", {-40, 30, 20}, {2, 60, 2}, {-1, -1, 0}, false},
      // Behind the camera with a low sun shining forwards: the shadow runs 30 m into view.
      {"behind, low sun ahead", {0, 5, -20}, {4, 10, 1}, {0, -0.34f, 0.94f}, true},
      {"behind, high sun", {0, 5, -20}, {4, 10, 1}, {0, -0.94f, 0.34f}, false},
  };
  for (const Case& c : cases) {
    GameObject* go = Draw("Caster", Named("Caster"), Solid(Color::white()), c.position, c.size);
    h.Frame();
    const std::vector<std::string> casters = Casters(c.sun.normalized());
    EXPECT_EQ(std::count(casters.begin(), casters.end(), "Caster"), c.cast ? 1 : 0) << c.what;
    DestroyImmediate(go);
  }
}

TEST_F(RenderTest, FarCopiesSendFewerTriangles) {
  // The same picture of a detailed cube near and far: the far one draws its coarse level.
  auto fine = Primitives::Sphere()->Clone();
  fine->lods.clear();
  fine->lods = {{Primitives::Cube(), 0.05f}};
  MakeCamera(Vector3{0, 0, 0})->farClipPlane = 1000;
  GameObject* go = Draw("Ball", fine, Solid(Color::white()), Vector3{0, 0, 5});
  h.Frame();
  view->Draw();
  const int nearTriangles = view->renderer().stats().triangles;
  go->transform()->SetPosition(Vector3{0, 0, 200});
  h.Frame();
  view->Draw();
  EXPECT_EQ(view->renderer().stats().triangles, Primitives::Cube()->triangles().size() / 3);
  EXPECT_GT(nearTriangles, view->renderer().stats().triangles * 4);
}

}  // namespace
}  // namespace rtest
