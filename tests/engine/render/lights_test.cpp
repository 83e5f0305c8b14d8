// Point, spot and directional lights on a white wall: where they reach, what switches them off,
// and the per-vertex path for lights past the per-pixel budget.
#include "engine/render/lens_flare.h"
#include "engine/render/quality.h"
#include "tests/engine/render/render_fixture.h"

namespace rtest {
namespace {

class LightsTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    RenderSettings& env = RenderSettings::Get();
    env.ambientSkyColor = env.ambientGroundColor = Color::black();
    cam = MakeCamera(Vector3{0, 0, -6});
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::black();
    // A 10 m wall of 10 x 10 cells facing the camera, at z = 0.
    wall = Draw("Wall", Primitives::Plane(), Solid(Color::white()), Vector3{0, 0, 0}, Vector3::one(), Vector3{-90, 0, 0});
  }
  Light* Lamp(LightType type, Vector3 pos, Vector3 euler, float range) {
    GameObject* go = GameObject::Create("Lamp");
    go->transform()->SetPosition(pos);
    go->transform()->SetEulerAngles(euler);
    Light* l = go->AddComponent<Light>();
    l->type = type;
    l->range = range;
    return l;
  }
  // Brightness of the wall at a point on it (metres from its centre).
  float At(const Image& img, float x, float y) const {
    const Vector3 s = cam->WorldToScreenPoint(Vector3{x, y, 0});
    const Color c = img.At(static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y));
    return (c.r + c.g + c.b) / 3;
  }
  Camera* cam = nullptr;
  GameObject* wall = nullptr;
};

TEST_F(LightsTest, EachKindReachesWhereItShouldAndNoFurther) {
  struct Case {
    const char* what;
    LightType type;
    Vector3 position, euler;
    float range, spotAngle;
    float centre, side;  // expected brightness at the wall's centre and 3 m to the right
  };
  const Case cases[] = {
      // 1 m in front, 4 m range: the centre is lit by (1 - 1/16)^2, 3 m aside is out of reach.
      {"point", LightType::Point, {0, 0, -1}, {0, 0, 0}, 4, 30, 0.88f, 0.0f},
      // A 40 degree spot from 4 m: 3 m aside is outside its cone though in range.
      {"spot", LightType::Spot, {0, 0, -4}, {0, 0, 0}, 20, 40, 0.92f, 0.0f},
      // The sun shining straight at the wall lights all of it fully.
      {"directional", LightType::Directional, {0, 50, 0}, {0, 0, 0}, 1, 30, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    Light* l = Lamp(c.type, c.position, c.euler, c.range);
    l->spotAngle = c.spotAngle;
    const Image img = view->Render();
    Keep(img, std::string("light_") + c.what);
    EXPECT_NEAR(At(img, 0, 0), c.centre, 0.05f) << c.what;
    EXPECT_NEAR(At(img, 3, 0), c.side, 0.05f) << c.what;
    Destroy(l->gameObject());
    h.Frame();
  }
}

TEST_F(LightsTest, SwitchedOffBlackOrMaskedLightsLightNothing) {
  Light* l = Lamp(LightType::Point, {0, 0, -1}, {}, 4);
  ASSERT_GT(At(view->Render(), 0, 0), 0.8f);
  struct Case {
    const char* what;
    void (*apply)(Light&, GameObject&);
    void (*undo)(Light&, GameObject&);
  };
  const Case cases[] = {
      {"disabled", [](Light& x, GameObject&) { x.SetEnabled(false); }, [](Light& x, GameObject&) { x.SetEnabled(true); }},
      {"zero intensity", [](Light& x, GameObject&) { x.intensity = 0; }, [](Light& x, GameObject&) { x.intensity = 1; }},
      {"black", [](Light& x, GameObject&) { x.color = Color::black(); }, [](Light& x, GameObject&) { x.color = Color::white(); }},
      {"culling mask", [](Light& x, GameObject& w) { x.cullingMask = ~(1 << 4), w.SetLayer(4); },
       [](Light& x, GameObject& w) { x.cullingMask = -1, w.SetLayer(0); }},
  };
  for (const Case& c : cases) {
    c.apply(*l, *wall);
    EXPECT_LT(At(view->Render(), 0, 0), 0.02f) << c.what;
    c.undo(*l, *wall);
    EXPECT_GT(At(view->Render(), 0, 0), 0.8f) << "after " << c.what;
  }
}

TEST_F(LightsTest, LightsBeyondThePixelBudgetStillShineFromTheVertices) {
  // Two lamps left and right; a budget of one per-pixel light sends the dimmer one per vertex.
  Light* left = Lamp(LightType::Point, {-2, 0, -1}, {}, 3);
  Light* right = Lamp(LightType::Point, {2, 0, -1}, {}, 3);
  right->intensity = 0.8f;
  QualitySettings::mutableCurrent().pixelLightCount = 1;
  Image img = view->Render();
  EXPECT_GT(At(img, -2, 0), 0.6f);
  EXPECT_GT(At(img, 2, 0), 0.3f);
  // Forced per vertex, the brighter one goes there too; forced per pixel wins a slot back.
  left->renderMode = LightRenderMode::ForceVertex;
  right->renderMode = LightRenderMode::ForcePixel;
  img = view->Render();
  EXPECT_GT(At(img, -2, 0), 0.3f);
  EXPECT_NEAR(At(img, 2, 0), 0.8f * std::pow(1 - 1.0f / 9, 2.0f), 0.05f);  // exactly the per-pixel value
  // With no per-pixel budget at all, both are per-vertex and still light the wall.
  QualitySettings::mutableCurrent().pixelLightCount = 0;
  right->renderMode = LightRenderMode::Auto;
  img = view->Render();
  EXPECT_GT(At(img, -2, 0), 0.3f);
  EXPECT_GT(At(img, 2, 0), 0.2f);
}

TEST_F(LightsTest, ALightsOwnFlareShowsWithoutALensFlare) {
  Light* l = Lamp(LightType::Point, {0, 0, -2}, {}, 0.5f);  // too short to light the wall
  EXPECT_LT(At(view->Render(), 0, 0), 0.02f);
  l->flare = Flare::Default();
  EXPECT_GT(At(view->Render(), 0, 0), 0.3f);
  // A LensFlare on the same object takes over: switched to zero brightness, nothing shows.
  l->gameObject()->AddComponent<LensFlare>()->brightness = 0;
  EXPECT_LT(At(view->Render(), 0, 0), 0.02f);
}

}  // namespace
}  // namespace rtest
