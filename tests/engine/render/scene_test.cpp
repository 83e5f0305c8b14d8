// Whole pictures of small lit scenes: the colours where sky, ground and a box should be.
#include <cmath>

#include "engine/render/quality.h"
#include "tests/engine/render/render_fixture.h"

namespace rtest {
namespace {

class LitScene : public RenderTest {
 protected:
  // A grey-green ground, a red box in the middle, a sun from behind the camera and above.
  void Build() {
    RenderSettings& env = RenderSettings::Get();
    env.ambientSkyColor = Color{0.3f, 0.3f, 0.3f};
    env.ambientGroundColor = Color{0.1f, 0.1f, 0.1f};
    env.sunSize = 0;
    Draw("Ground", Primitives::Cube(), Solid(ground), Vector3{0, -0.5f, 0}, Vector3{200, 1, 200});
    Draw("Box", Primitives::Cube(), Solid(red), Vector3{0, 1, 0}, Vector3{2, 2, 2});
    sun = Sun(Vector3{50, 0, 0}, 0.6f);
    camera = MakeCamera(Vector3{0, 2, -8}, Vector3{8, 0, 0});
  }
  // What the shader should make of a surface: ambient by the normal's height plus the sun.
  Color Lit(Color albedo, Vector3 n) const {
    const RenderSettings& env = RenderSettings::Get();
    const Color amb = Color::Lerp(env.ambientGroundColor, env.ambientSkyColor, n.y * 0.5f + 0.5f);
    const float ndl = std::max(0.0f, Vector3::Dot(n, -sun->transform()->forward()));
    const float s = sun->intensity * ndl;
    return Color{albedo.r * (amb.r + s), albedo.g * (amb.g + s), albedo.b * (amb.b + s)};
  }
  Color Sky(int x, int y) const {
    const RenderSettings& env = RenderSettings::Get();
    const ViewRay r = camera->ViewportPointToRay(
        Vector3{(static_cast<float>(x) + 0.5f) / kWidth, 1 - (static_cast<float>(y) + 0.5f) / kHeight, 0});
    return Color::Lerp(env.skyHorizonColor, env.skyTopColor, std::pow(r.direction.y, env.skyExponent));
  }

  const Color ground{0.4f, 0.5f, 0.3f};
  const Color red{0.9f, 0.1f, 0.1f};
  Light* sun = nullptr;
  Camera* camera = nullptr;
};

TEST_F(LitScene, SkyGroundAndBoxHaveTheirColours) {
  Build();
  const Image img = Shoot();
  Keep(img, "lit_scene");
  ASSERT_EQ(img.width, kWidth);
  ASSERT_EQ(img.height, kHeight);
  for (int x : {5, 80, 150}) EXPECT_LT(Diff(img.At(x, 3), Sky(x, 3)), 0.03f) << "sky at x " << x << " " << Show(img.At(x, 3));
  const Color groundSeen = img.Average(0.02f, 0.9f, 0.15f, 0.98f);
  EXPECT_LT(Diff(groundSeen, Lit(ground, Vector3::up())), 0.03f) << Show(groundSeen);
  const Color boxSeen = img.Average(0.47f, 0.47f, 0.53f, 0.53f);
  EXPECT_LT(Diff(boxSeen, Lit(red, Vector3::back())), 0.03f) << Show(boxSeen);
}

TEST_F(LitScene, EveryQualityLevelDrawsTheSamePictureRegions) {
  Build();
  for (int level = 0; level < QualitySettings::kLevelCount; ++level) {
    QualitySettings::SetQualityLevel(level);
    const Image img = Shoot();
    ASSERT_EQ(img.width, kWidth) << "level " << level;
    EXPECT_LT(Diff(img.Average(0.47f, 0.47f, 0.53f, 0.53f), Lit(red, Vector3::back())), 0.04f) << "level " << level;
    EXPECT_LT(Diff(img.Average(0.02f, 0.9f, 0.15f, 0.98f), Lit(ground, Vector3::up())), 0.04f) << "level " << level;
    EXPECT_LT(Diff(img.At(80, 3), Sky(80, 3)), 0.04f) << "level " << level;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "level " << level;
  }
}

// A white square turned 30 degrees on black, drawn with the edge smoothing on and off: on, the
// stair steps along its edges take in-between greys (and no more pixels change than lie on an
// edge); off, every pixel is black or white. Flat areas stay exactly as they were either way.
TEST_F(RenderTest, EdgeSmoothingTurnsStairStepsIntoGradientsAndLeavesFlatAreasAlone) {
  Draw("Square", Primitives::Quad(), Solid(Color::white(), true), Vector3{0, 0, 5}, Vector3{3, 3, 1}, Vector3{0, 0, 30});
  Camera* cam = MakeCamera(Vector3{0, 0, 0});
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = Color::black();
  QualitySettings::SetQualityLevel(3);
  EXPECT_TRUE(QualitySettings::current().fxaa);  // the default level smooths its edges
  auto greys = [](const Image& img) {
    int n = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const float v = img.At(x, y).g;
        n += v > 0.1f && v < 0.9f ? 1 : 0;
      }
    return n;
  };
  QualitySettings::mutableCurrent().fxaa = false;
  const Image hard = Shoot();
  QualitySettings::mutableCurrent().fxaa = true;
  const Image smooth = Shoot();
  Keep(hard, "edges_hard");
  Keep(smooth, "edges_smooth");
  EXPECT_EQ(greys(hard), 0);
  // The square's outline is about 4 x 3 m seen 5 m off over 90 pixels: a few hundred edge pixels.
  EXPECT_GT(greys(smooth), 100);
  EXPECT_LT(greys(smooth), 600);
  for (const auto& [x, y] : {std::pair{kWidth / 2, kHeight / 2}, std::pair{3, 3}, std::pair{kWidth - 4, kHeight - 4}})
    EXPECT_EQ(Diff(hard.At(x, y), smooth.At(x, y)), 0.0f) << x << ", " << y;
}

TEST_F(RenderTest, MirroredCameraSwapsLeftAndRight) {
  // Single-sided quads: with the wrong winding under the mirror they would vanish.
  Draw("Left", Primitives::Quad(), Solid(Color::red(), true), Vector3{-1.5f, 0, 5}, Vector3{3, 3, 1});
  Draw("Right", Primitives::Quad(), Solid(Color::blue(), true), Vector3{1.5f, 0, 5}, Vector3{3, 3, 1});
  Camera* cam = MakeCamera(Vector3{0, 0, 0});
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = Color::black();
  struct Case {
    bool mirrored;
    Color left, right;
  };
  for (const Case& c : {Case{false, Color::red(), Color::blue()}, Case{true, Color::blue(), Color::red()}}) {
    cam->mirrored = c.mirrored;
    const Image img = Shoot();
    Keep(img, c.mirrored ? "mirrored" : "unmirrored");
    EXPECT_LT(Diff(img.At(kWidth / 2 - 20, kHeight / 2), c.left), 0.02f) << "mirrored " << c.mirrored;
    EXPECT_LT(Diff(img.At(kWidth / 2 + 20, kHeight / 2), c.right), 0.02f) << "mirrored " << c.mirrored;
    // And the screen maths agree with the picture.
    const Vector3 s = cam->WorldToScreenPoint(Vector3{1.5f, 0, 5});
    EXPECT_EQ(s.x > kWidth / 2.0f, !c.mirrored);
  }
}

TEST_F(LitScene, SunShadowDarkensTheGroundUnderABoxWhenTheLevelHasShadows) {
  Build();
  sun->transform()->SetEulerAngles(Vector3{90, 0, 0});  // straight down
  GameObject* box = GameObject::Find("Box");
  box->transform()->SetPosition(Vector3{3, 3, 4});
  camera->transform()->SetPosition(Vector3{0, 8, -6});
  camera->transform()->SetEulerAngles(Vector3{40, 0, 0});
  struct Case {
    int level;
    bool shadow;
  };
  for (const Case& c : {Case{3, true}, Case{2, true}, Case{0, false}}) {
    QualitySettings::SetQualityLevel(c.level);
    h.Frame();
    view->Draw();
    const Image img = view->Read();
    Keep(img, fmt::format("shadow_{}", c.level));
    // Under the box (and not the box itself): project the ground point below its side.
    const Vector3 under = camera->WorldToScreenPoint(Vector3{3, 0, 4 - 0.8f});
    const Vector3 open = camera->WorldToScreenPoint(Vector3{-3, 0, 4 - 0.8f});
    const Color a = img.At(static_cast<int>(under.x), kHeight - 1 - static_cast<int>(under.y));
    const Color b = img.At(static_cast<int>(open.x), kHeight - 1 - static_cast<int>(open.y));
    if (c.shadow) {
      EXPECT_LT(a.g, b.g * 0.7f) << "level " << c.level << " under " << Show(a) << " open " << Show(b);
    } else {
      EXPECT_NEAR(a.g, b.g, 0.02f) << "level " << c.level;
    }
  }
}

TEST_F(LitScene, CastersOutOfViewShadowWhatIsSeenAndOnlyThose) {
  Build();
  GameObject::Find("Box")->SetActive(false);
  // A tall wall behind the camera (at z = -8, looking along +Z).
  GameObject* wall = Draw("Wall", Primitives::Cube(), Solid(red), Vector3{0, 5, -14}, Vector3{4, 10, 1});
  struct Case {
    float yaw;  // of the low sun: 0 shines along +Z (from behind the camera), 180 towards it
    bool drawn;
  };
  for (const Case& c : {Case{0, true}, Case{180, false}}) {
    sun->transform()->SetEulerAngles(Vector3{20, c.yaw, 0});
    const Image img = Shoot();
    Keep(img, fmt::format("behind_{}", c.yaw));
    const Vector3 inShadow = camera->WorldToScreenPoint(Vector3{0, 0, 4});
    const Vector3 aside = camera->WorldToScreenPoint(Vector3{8, 0, 4});
    const float a = img.At(static_cast<int>(inShadow.x), kHeight - 1 - static_cast<int>(inShadow.y)).g;
    const float b = img.At(static_cast<int>(aside.x), kHeight - 1 - static_cast<int>(aside.y)).g;
    if (c.drawn) {
      EXPECT_LT(a, b * 0.8f) << "the wall's shadow reaches into view";
    } else {
      EXPECT_NEAR(a, b, 0.02f);
    }
    // The ground is a caster too; the wall counts only when its shadow can be seen.
    EXPECT_EQ(view->renderer().stats().shadowCasters, c.drawn ? 2 : 1) << "yaw " << c.yaw;
  }
  (void)wall;
}

TEST_F(RenderTest, FogFadesFarThingsToTheFogColour) {
  RenderSettings& env = RenderSettings::Get();
  env.fog = true;
  env.fogColor = Color{0.5f, 0.6f, 0.7f};
  Camera* cam = MakeCamera(Vector3{0, 0, 0});
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = Color::black();
  cam->farClipPlane = 2000;
  struct Case {
    FogMode mode;
    float density, start, end, distance, expectedFog;  // share of fog colour expected
  };
  const Case cases[] = {
      {FogMode::Linear, 0, 10, 110, 60, 0.5f},
      {FogMode::Exponential, 0.01f, 0, 0, 100, 1 - std::exp(-1.0f)},
      {FogMode::ExponentialSquared, 0.01f, 0, 0, 100, 1 - std::exp(-1.0f)},
      {FogMode::ExponentialSquared, 0.01f, 0, 0, 5, 1 - std::exp(-0.0025f)},
  };
  GameObject* q = Draw("Wall", Primitives::Quad(), Solid(Color::white(), true), Vector3{0, 0, 10}, Vector3{1, 1, 1});
  for (const Case& c : cases) {
    env.fogMode = c.mode;
    env.fogDensity = c.density;
    env.fogStartDistance = c.start;
    env.fogEndDistance = c.end;
    // Fill most of the view at any distance.
    q->transform()->SetPosition(Vector3{0, 0, c.distance});
    q->transform()->SetLocalScale(Vector3{c.distance, c.distance, 1});
    const Image img = Shoot();
    const Color want = Color::Lerp(Color::white(), env.fogColor, c.expectedFog);
    EXPECT_LT(Diff(img.At(kWidth / 2, kHeight / 2), want), 0.02f)
        << "mode " << static_cast<int>(c.mode) << " at " << c.distance << " m: " << Show(img.At(kWidth / 2, kHeight / 2));
  }
}

TEST_F(RenderTest, CamerasDrawInDepthOrderIntoTheirViewports) {
  Draw("Red", Primitives::Quad(), Solid(Color::red(), true), Vector3{0, 0, 5}, Vector3{20, 20, 1});
  Camera* main = MakeCamera(Vector3{0, 0, 0});
  main->clearFlags = CameraClearFlags::SolidColor;
  main->backgroundColor = Color::black();
  // A second camera drawn later into the top-right quarter, looking away at nothing.
  Camera* inset = MakeCamera(Vector3{0, 0, 0}, Vector3{0, 180, 0});
  inset->gameObject()->tag = "Untagged";
  inset->clearFlags = CameraClearFlags::SolidColor;
  inset->backgroundColor = Color::green();
  inset->rect = Rect{0.5f, 0.5f, 0.5f, 0.5f};
  inset->depth = 1;
  Image img = Shoot();
  EXPECT_LT(Diff(img.At(kWidth * 3 / 4, kHeight / 4), Color::green()), 0.02f);   // top right: the inset
  EXPECT_LT(Diff(img.At(kWidth / 4, kHeight * 3 / 4), Color::red()), 0.02f);     // elsewhere: the main view
  // Swapping depths puts the full-screen camera last, covering the inset.
  inset->depth = -1;
  img = Shoot();
  EXPECT_LT(Diff(img.At(kWidth * 3 / 4, kHeight / 4), Color::red()), 0.02f);
  // A disabled camera draws nothing.
  main->SetEnabled(false);
  inset->depth = 1;
  img = Shoot();
  EXPECT_LT(Diff(img.At(kWidth / 4, kHeight * 3 / 4), Color::black()), 0.02f);
}

}  // namespace
}  // namespace rtest
