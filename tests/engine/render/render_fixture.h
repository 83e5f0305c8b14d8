#pragma once
// Small scenes drawn off screen through the real renderer (EGL surfaceless; no display needed).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <fmt/format.h>

#include "engine/core/game_object.h"
#include "engine/platform/offscreen.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "tests/support/harness.h"

namespace rtest {

using namespace engine;

inline std::shared_ptr<Material> Solid(Color c, bool unlit = false) {
  auto m = std::make_shared<Material>();
  m->color = c;
  m->unlit = unlit;
  m->smoothness = 0;  // no highlight: lit colours are then exactly ambient plus diffuse
  return m;
}

inline GameObject* Draw(const char* name, const std::shared_ptr<Mesh>& mesh, std::shared_ptr<Material> m, Vector3 pos,
                        Vector3 scale = Vector3::one(), Vector3 euler = Vector3{}) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetPosition(pos);
  go->transform()->SetLocalScale(scale);
  go->transform()->SetEulerAngles(euler);
  go->AddComponent<MeshFilter>()->sharedMesh = mesh;
  go->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(m));
  return go;
}

inline Camera* MakeCamera(Vector3 pos, Vector3 euler = Vector3{}) {
  GameObject* go = GameObject::Create("Main Camera");
  go->tag = "MainCamera";
  go->transform()->SetPosition(pos);
  go->transform()->SetEulerAngles(euler);
  return go->AddComponent<Camera>();
}

inline Light* Sun(Vector3 euler, float intensity = 1, LightShadows shadows = LightShadows::Soft) {
  GameObject* go = GameObject::Create("Sun");
  go->transform()->SetEulerAngles(euler);
  Light* l = go->AddComponent<Light>();
  l->type = LightType::Directional;
  l->intensity = intensity;
  l->shadows = shadows;
  return l;
}

// Per-channel distance of two colours, ignoring alpha.
inline float Diff(Color a, Color b) {
  return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

inline std::string Show(Color c) { return fmt::format("({:.3f}, {:.3f}, {:.3f})", c.r, c.g, c.b); }

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    view = OffscreenView::Create(kWidth, kHeight, error);
    ASSERT_TRUE(view) << error;
  }
  // Whatever a test drew, GL must not have refused any of it.
  void TearDown() override {
    if (!view) return;
    GLenum e = glGetError();
    EXPECT_EQ(e, static_cast<GLenum>(GL_NO_ERROR)) << "GL error 0x" << std::hex << e;
    while (e != GL_NO_ERROR) e = glGetError();
  }
  // Builds the scene, then renders one frame after a frame of updates.
  Image Shoot() {
    h.Frame();
    return view->Render();
  }
  // Writes the picture next to the test binary for a look when LR_KEEP_PICTURES is set.
  void Keep(const Image& img, const std::string& name) {
    if (!std::getenv("LR_KEEP_PICTURES")) return;
    std::string e;
    WritePng(fmt::format("{}.png", name), img, e);
  }

  static constexpr int kWidth = 160, kHeight = 90;
  lrtest::Harness h;
  std::unique_ptr<OffscreenView> view;
};

}  // namespace rtest
