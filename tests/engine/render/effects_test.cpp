// Particles, trails, lens flares, projectors and 3D text: their simulation, and what they add to
// the picture.
#include "engine/render/lens_flare.h"
#include "engine/render/particles.h"
#include "engine/render/projector.h"
#include "engine/render/quality.h"
#include "engine/render/text_mesh.h"
#include "engine/render/trail.h"
#include "tests/engine/render/render_fixture.h"

namespace rtest {
namespace {

class EffectsTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    cam = MakeCamera(Vector3{0, 0, 0});
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::black();
  }
  ParticleSystem* Emitter(Vector3 pos) {
    GameObject* go = GameObject::Create("Smoke");
    go->transform()->SetPosition(pos);
    auto* ps = go->AddComponent<ParticleSystem>();
    return ps;
  }
  float Brightness(const Image& img, float x0, float y0, float x1, float y1) {
    const Color c = img.Average(x0, y0, x1, y1);
    return (c.r + c.g + c.b) / 3;
  }
  Camera* cam = nullptr;
};

TEST_F(EffectsTest, ParticlesComeAtTheirRateAndDieAtTheEndOfTheirLife) {
  ParticleSystem* ps = Emitter(Vector3{0, 0, 5});
  ps->emission.rateOverTime = 50;
  ps->startLifetime = 1;
  ps->startSpeed = 2;
  ps->Clear();
  h.Seconds(0.5);
  EXPECT_NEAR(ps->particleCount(), 25, 1);
  h.Seconds(1.0);
  EXPECT_NEAR(ps->particleCount(), 50, 2);  // as many die each second as are born
  // Every live particle moved along +Z (the cone's axis) at 2 m/s.
  for (int i = 0; i < ps->particleCount(); ++i) {
    const auto& p = ps->particles()[i];
    EXPECT_NEAR(p.velocity.magnitude(), 2, 1e-3f);
    EXPECT_GT(p.velocity.z, 0);
  }
  ps->emission.enabled = false;
  EXPECT_FALSE(ps->isEmitting());
  h.Seconds(1.1);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isPlaying());  // looping: still playing, only silent

  // Bursts come whatever the emission switch says, and a lower quality level thins the rate only.
  ps->Emit(7);
  EXPECT_EQ(ps->particleCount(), 7);
  ps->Clear();
  ps->emission.enabled = true;
  QualitySettings::SetQualityLevel(0);
  h.Seconds(1.0);
  EXPECT_NEAR(ps->particleCount(), 50 * QualitySettings::current().particleRate, 2);
}

TEST_F(EffectsTest, AOneShotSystemStopsPlayingWhenItsLastParticleDies) {
  ParticleSystem* ps = Emitter(Vector3{0, 0, 5});
  ps->looping = false;
  ps->duration = 0.2f;
  ps->startLifetime = 0.5f;
  ps->emission.rateOverTime = 100;
  ps->Play();
  h.Seconds(0.3);
  EXPECT_NEAR(ps->particleCount(), 20, 2);  // emission ends with the cycle
  EXPECT_TRUE(ps->isPlaying());
  h.Seconds(0.5);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
  ps->Play();
  EXPECT_TRUE(ps->isPlaying());
  // The pool never grows past its size.
  ps->maxParticles = 10;
  ps->Emit(50);
  EXPECT_EQ(ps->particleCount(), 10);
}

TEST_F(EffectsTest, ParticlesAreDrawnAsGlowingSquaresFacingTheCamera) {
  ParticleSystem* ps = Emitter(Vector3{0, 0, 6});
  ps->emission.enabled = false;
  ps->startSpeed = 0;
  ps->startSize = 2;
  ps->shape.type = ParticleShape::Point;
  ps->material = std::make_shared<Material>();
  ps->material->blendMode = BlendMode::Additive;
  ps->startColor = ps->startColor2 = Color{1, 0.5f, 0.1f};
  EXPECT_LT(Brightness(view->Render(), 0.45f, 0.45f, 0.55f, 0.55f), 0.01f);
  ps->Emit(1);
  const Image img = view->Render();
  Keep(img, "particle");
  const Color centre = img.At(kWidth / 2, kHeight / 2);
  EXPECT_GT(centre.r, 0.8f);
  EXPECT_NEAR(centre.g / centre.r, 0.5f, 0.05f);
  EXPECT_LT(Brightness(img, 0.0f, 0.0f, 0.1f, 0.1f), 0.01f);  // the corners stay dark
  EXPECT_EQ(view->renderer().stats().particles, 1);
}

TEST_F(EffectsTest, TrailsFollowTheirObjectAndForgetOldPoints) {
  GameObject* go = GameObject::Create("Lamp");
  auto* tr = go->AddComponent<TrailRenderer>();
  tr->time = 0.5f;
  tr->minVertexDistance = 0.1f;
  tr->startWidth = tr->endWidth = 0.5f;
  tr->startColor = tr->endColor = Color::white();
  for (int i = 0; i < 20; ++i) {
    go->transform()->SetPosition(Vector3{-2 + 0.2f * static_cast<float>(i), 0, 6});
    h.Frame();
  }
  // 0.02 s frames: the last 0.5 s hold 25 frames, so every one of the 20 points is still alive.
  EXPECT_EQ(tr->positionCount(), 20);
  EXPECT_NEAR(tr->GetPosition(0).x, -2, 1e-5f);
  const Image img = view->Render();
  Keep(img, "trail");
  // A white band across the middle of the view from x = -2 m to +1.8 m.
  const Vector3 left = cam->WorldToScreenPoint(Vector3{-1.5f, 0, 6});
  EXPECT_GT(img.At(static_cast<int>(left.x), kHeight / 2).r, 0.9f);
  EXPECT_LT(img.At(kWidth / 2, kHeight / 2 - 20).r, 0.1f);
  // Standing still, the old points expire and only the one where it stands is left.
  h.Seconds(0.6);
  EXPECT_EQ(tr->positionCount(), 1);
  // Not emitting, moving lays nothing and the last point goes too.
  tr->emitting = false;
  go->transform()->SetPosition(Vector3{5, 0, 6});
  h.Seconds(0.6);
  EXPECT_EQ(tr->positionCount(), 0);
}

TEST_F(EffectsTest, LensFlaresShowForLampsInViewAndFadeWhenHidden) {
  GameObject* lamp = GameObject::Create("Lamp");
  lamp->transform()->SetPosition(Vector3{0, 0, 10});
  auto* flare = lamp->AddComponent<LensFlare>();
  flare->brightness = 1;
  flare->fadeSpeed = 10;  // per second: 0.1 s from full to nothing
  Image img = view->Render(0.02f);
  Keep(img, "flare");
  EXPECT_GT(Brightness(img, 0.49f, 0.48f, 0.51f, 0.52f), 0.5f);
  EXPECT_NEAR(flare->visibility, 1, 1e-5f);

  // A wall between the camera and the lamp: the answer arrives a frame late, then it fades out.
  Draw("Wall", Primitives::Quad(), Solid(Color::black(), true), Vector3{0, 0, 5}, Vector3{3, 3, 1});
  for (int i = 0; i < 3; ++i) view->Draw(0.02f);
  EXPECT_GT(flare->visibility, 0.0f);
  EXPECT_LT(flare->visibility, 1.0f);
  for (int i = 0; i < 10; ++i) view->Draw(0.02f);
  EXPECT_EQ(flare->visibility, 0.0f);
  EXPECT_LT(Brightness(view->Read(), 0.45f, 0.4f, 0.55f, 0.6f), 0.02f);

  // Quality levels without flares draw none.
  GameObject::Find("Wall")->SetActive(false);
  QualitySettings::SetQualityLevel(0);
  EXPECT_LT(Brightness(view->Render(), 0.45f, 0.4f, 0.55f, 0.6f), 0.02f);
}

TEST_F(EffectsTest, EachLampOfARowGetsItsOwnAnswer) {
  // Seven lamps across the view, a wall in front of every other one; all probes of a pass go in
  // one upload, so a mix-up of queries and probes shows as the wrong lamps fading.
  std::vector<LensFlare*> flares;
  for (int i = 0; i < 7; ++i) {
    const float x = static_cast<float>(i - 3) * 2.0f;
    GameObject* lamp = GameObject::Create("Lamp");
    lamp->transform()->SetPosition(Vector3{x, 0, 12});
    auto* f = lamp->AddComponent<LensFlare>();
    f->fadeSpeed = 0;  // straight to the answer
    flares.push_back(f);
    if (i % 2) Draw("Wall", Primitives::Quad(), Solid(Color::black(), true), Vector3{x * 0.5f, 0, 6}, Vector3{0.6f, 0.6f, 1});
  }
  for (int frame = 0; frame < 3; ++frame) {
    view->Draw(0.02f);
    for (size_t i = 0; i < flares.size(); ++i)
      EXPECT_EQ(flares[i]->visibility, i % 2 ? 0.0f : 1.0f) << "lamp " << i << ", frame " << frame;
  }
  // Dark lamps send no probe at all (a car's lamps by day), and answer at once when lit again.
  for (LensFlare* f : flares) f->brightness = 0;
  view->Draw(0.02f);
  const int dark = view->renderer().stats().drawCalls;
  for (LensFlare* f : flares) EXPECT_EQ(f->visibility, 0.0f);
  for (LensFlare* f : flares) f->brightness = 1;
  view->Draw(0.02f);
  EXPECT_GE(view->renderer().stats().drawCalls, dark + 7) << "seven probes";
  for (size_t i = 0; i < flares.size(); ++i) EXPECT_EQ(flares[i]->visibility, i % 2 ? 0.0f : 1.0f) << "lamp " << i;
}

TEST_F(EffectsTest, ProjectorsLightTheSurfacesInTheirConeOnly) {
  RenderSettings::Get().ambientSkyColor = Color{0.2f, 0.2f, 0.2f};
  RenderSettings::Get().ambientGroundColor = Color{0.2f, 0.2f, 0.2f};
  cam->transform()->SetPosition(Vector3{0, 10, 0});
  cam->transform()->SetEulerAngles(Vector3{90, 0, 0});  // looking straight down
  GameObject* ground = Draw("Ground", Primitives::Cube(), Solid(Color::white()), Vector3{0, -0.5f, 0}, Vector3{40, 1, 40});
  GameObject* pj = GameObject::Create("Head Light Pool");
  pj->transform()->SetPosition(Vector3{0, 4, 0});
  pj->transform()->SetEulerAngles(Vector3{90, 0, 0});
  auto* proj = pj->AddComponent<Projector>();
  proj->fieldOfView = 30;
  proj->farClipPlane = 20;
  proj->material = std::make_shared<Material>();
  proj->material->color = Color{0.6f, 0.6f, 0.6f};
  Image img = view->Render();
  Keep(img, "projector");
  const float lit = Brightness(img, 0.48f, 0.46f, 0.52f, 0.54f), edge = Brightness(img, 0.0f, 0.0f, 0.1f, 0.1f);
  EXPECT_NEAR(edge, 0.2f, 0.02f);
  EXPECT_GT(lit, edge + 0.3f);

  // Layers it ignores stay as they were; a multiplying material darkens instead.
  proj->ignoreLayers = 1 << 3;
  ground->SetLayer(3);
  EXPECT_NEAR(Brightness(view->Render(), 0.48f, 0.46f, 0.52f, 0.54f), 0.2f, 0.02f);
  ground->SetLayer(0);
  proj->ownMaterial()->transparent = true;
  proj->ownMaterial()->blendMode = BlendMode::Multiply;
  proj->ownMaterial()->color = Color{0.25f, 0.25f, 0.25f};
  img = view->Render();
  EXPECT_LT(Brightness(img, 0.48f, 0.46f, 0.52f, 0.54f), 0.1f);
  EXPECT_NEAR(Brightness(img, 0.0f, 0.0f, 0.1f, 0.1f), 0.2f, 0.02f);
}

TEST_F(EffectsTest, TextLabelsLayOutAndShowTheirColour) {
  GameObject* go = GameObject::Create("Speed");
  go->transform()->SetPosition(Vector3{0, 0, 5});
  auto* text = go->AddComponent<TextMesh>();
  text->text = "88";
  text->anchor = TextAnchor::MiddleCenter;
  text->color = Color::yellow();
  text->characterSize = 2;  // 2 m em
  const Vector2 one = text->size();
  ASSERT_GT(one.x, 0.5f) << "no font could be read";
  EXPECT_NEAR(one.y, 2.0f, 0.2f);  // one line is one em
  text->text = "88\n8888";
  const Vector2 two = text->size();
  EXPECT_NEAR(two.x, one.x * 2, 0.05f);
  EXPECT_GT(two.y, one.y * 1.8f);
  EXPECT_EQ(text->mesh()->vertexCount(), 6 * 4);

  text->text = "88";
  const Image img = view->Render();
  Keep(img, "text");
  int yellow = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const Color c = img.At(x, y);
      if (c.r > 0.7f && c.g > 0.7f && c.b < 0.2f) ++yellow;
    }
  EXPECT_GT(yellow, 100);
  // Centred: as much of it left of the middle as right.
  int left = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth / 2; ++x)
      if (img.At(x, y).r > 0.7f) ++left;
  EXPECT_NEAR(static_cast<float>(left) / static_cast<float>(yellow), 0.5f, 0.1f);
}

}  // namespace
}  // namespace rtest
