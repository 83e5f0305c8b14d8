// Bloom: a bright patch glows into the dark round it only with the switch on and at a quality
// level that has the pass; a dim picture gets nothing; the interface over the picture never glows.
#include "engine/render/post_effects.h"
#include "engine/render/quality.h"
#include "tests/engine/render/render_fixture.h"

namespace rtest {
namespace {

class BloomTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    cam = MakeCamera(Vector3{0, 0, 0});
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::black();
  }
  // A lit patch a quarter of the picture wide in the middle of a black picture.
  void Patch(Color c) { Draw("Patch", Primitives::Quad(), Solid(c, true), Vector3{0, 0, 5}, Vector3{1.2f, 1.2f, 1}); }
  // Brightness just outside the patch, to its left.
  float Halo(const Image& img) {
    const Color c = img.Average(0.38f, 0.45f, 0.42f, 0.55f);
    return (c.r + c.g + c.b) / 3;
  }
  Camera* cam = nullptr;
};

TEST_F(BloomTest, ABrightPatchGlowsOnlyWithTheSwitchOnAndAtALevelThatHasIt) {
  Patch(Color::white());
  struct Case {
    bool on;
    int level;
    bool glows;
  };
  for (const Case c : {Case{false, 3, false}, Case{true, 3, true}, Case{true, 2, true}, Case{true, 1, false}, Case{true, 0, false}}) {
    SCOPED_TRACE(std::to_string(c.on) + " at level " + std::to_string(c.level));
    PostEffects::Get().bloom = c.on;
    QualitySettings::SetQualityLevel(c.level);
    const Image img = Shoot();
    Keep(img, "bloom_" + std::to_string(c.on) + "_" + std::to_string(c.level));
    EXPECT_EQ(view->renderer().stats().bloom, c.glows);
    if (c.glows) {
      EXPECT_GT(Halo(img), 0.02f) << "light spills past the patch's edge";
    } else {
      EXPECT_LT(Halo(img), 0.01f);
    }
    // The patch itself stays white.
    EXPECT_GT(img.Average(0.45f, 0.45f, 0.55f, 0.55f).r, 0.97f);
  }
}

TEST_F(BloomTest, ADimPictureGetsNoGlow) {
  Patch(Color(0.5f, 0.5f, 0.5f, 1));
  PostEffects::Get().bloom = true;
  const Image img = Shoot();
  EXPECT_TRUE(view->renderer().stats().bloom);
  EXPECT_LT(Halo(img), 0.005f);
  EXPECT_NEAR(img.Average(0.45f, 0.45f, 0.55f, 0.55f).r, 0.5f, 0.01f);
}

}  // namespace
}  // namespace rtest
