#pragma once
// Off-screen pictures of the running scenes through the real renderer: `--headless --screenshot`,
// the render tests and bench_render. Needs no display.
//
//   auto view = OffscreenView::Create(320, 180, error);   // after the Engine exists
//   engine::Image img = view->Render();                   // every enabled camera, as a window would
#include <memory>
#include <string>

#include "engine/render/gles/forward_renderer.h"
#include "engine/render/gles/image.h"

namespace engine {

class EglContext;

class OffscreenView {
 public:
  // Makes the context and a width x height target, and sets the Screen size to match. Null with
  // `error` set when this machine cannot render GLES 3 off screen.
  static std::unique_ptr<OffscreenView> Create(int width, int height, std::string& error);
  ~OffscreenView();
  OffscreenView(const OffscreenView&) = delete;
  OffscreenView& operator=(const OffscreenView&) = delete;

  // Draws one frame (`unscaledDelta` s paces flare fades) and waits for the GPU to finish it.
  void Draw(float unscaledDelta = 1.0f / 60.0f);
  // Draw, then read the picture back.
  Image Render(float unscaledDelta = 1.0f / 60.0f);
  // The picture of the last Draw.
  Image Read() const;
  bool SavePng(const std::string& path, std::string& error);

  gles::ForwardRenderer& renderer() { return *renderer_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  OffscreenView() = default;
  std::unique_ptr<EglContext> context_;
  std::unique_ptr<gles::ForwardRenderer> renderer_;
  unsigned fbo_ = 0, color_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace engine
