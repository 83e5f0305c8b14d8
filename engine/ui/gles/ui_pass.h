#pragma once
// The interface's GLES3 pass: draws Dear ImGui draw data (the canvases', or any other draw data
// whose texture ids are the interface font atlas or `const engine::Texture*`) over what is in the
// bound framebuffer, alpha blended, with scissor rectangles. Our own small pass rather than
// ImGui's OpenGL back end, which leaves a GL error behind on GLES.
//
// Linking lr_engine_ui (this half) is enough for canvases to show: every event system made
// afterwards adds this pass to the renderer's overlays, so windows and off-screen pictures draw
// the interface after the 3D scene. GL objects are made on first use in the current context and
// made again when drawing moves to another context.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/gles/gl.h"

struct ImDrawData;

namespace engine {
class Engine;
struct Texture;
}  // namespace engine

namespace engine::ui::gles {

class UiPass {
 public:
  UiPass() = default;
  ~UiPass();
  UiPass(const UiPass&) = delete;
  UiPass& operator=(const UiPass&) = delete;

  // Draws `data` into the bound framebuffer of `width` x `height` pixels. `textures` are the
  // sprite textures the data refers to (kept alive by the caller for the call).
  void Draw(const ImDrawData& data, int width, int height, const std::vector<std::shared_ptr<Texture>>& textures);
  // False when the pass's program failed to build in the current context (logged once).
  bool ok() const { return !failed_; }

 private:
  struct Sprite {
    GLuint id = 0;
    uint64_t version = 0;
    std::weak_ptr<Texture> owner;
  };
  bool Ensure();
  void Forget();
  GLuint SpriteTexture(const std::shared_ptr<Texture>& t);

  const void* context_ = nullptr;  // the context the objects below belong to
  GLuint program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0, atlas_ = 0;
  GLint projLoc_ = -1, texLoc_ = -1, alphaOnlyLoc_ = -1;
  size_t vboBytes_ = 0, iboBytes_ = 0;
  bool failed_ = false;
  int frame_ = 0;
  std::unordered_map<const Texture*, Sprite> sprites_;
};

// Adds the canvases' pass to `engine`'s renderer overlays (done for every new event system).
void InstallUiOverlay(Engine& engine);

}  // namespace engine::ui::gles
