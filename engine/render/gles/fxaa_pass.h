#pragma once
// Edge smoothing after the picture is drawn, for the quality levels that cannot afford
// multisampling on a software rasteriser (`QualityLevel::fxaa`): FXAA, the fast approximate
// anti-aliasing filter. Each output pixel looks at the luma of its four diagonal neighbours; where
// they differ (an edge), it blends two samples taken along the edge, so stair steps become
// gradients; on flat areas the samples fall on the pixel itself and it passes unchanged. Six
// texture reads a pixel: on llvmpipe about 20-25 ms of CPU time spread over the rasterisers for a
// 1280 x 720 picture. It also does the picture's scaling into the output.
//
// Needs a current GLES 3 context for its whole life.
#include <string>

#include "engine/render/gles/gl.h"

namespace engine::gles {

class FxaaPass {
 public:
  FxaaPass() = default;
  ~FxaaPass();
  FxaaPass(const FxaaPass&) = delete;
  FxaaPass& operator=(const FxaaPass&) = delete;

  // Copies the single-sampled `source` framebuffer's colour (w x h) into its own texture and draws
  // it filtered into `output` at outW x outH. False (nothing drawn) when its program did not
  // build: the caller copies the picture as it is.
  bool Apply(GLuint source, int w, int h, GLuint output, int outW, int outH);
  const std::string& error() const { return error_; }

 private:
  bool Ready();
  GLuint program_ = 0, fbo_ = 0, texture_ = 0, vao_ = 0;
  GLint tex_ = -1, rcpFrame_ = -1;
  int width_ = 0, height_ = 0;
  bool tried_ = false;
  std::string error_;
};

}  // namespace engine::gles
