#pragma once
// Bloom: the bright part of the finished picture, blurred and added back over it. The picture is
// halved by a filtered copy, its bright part taken at an eighth of the size (each pixel the mean
// of a 4 x 4 block of the half picture), blurred there across and down (nine-tap Gaussian in five
// filtered reads), and added to the output over the full size. So the full-size cost is one
// filtered read and an additive blend a pixel; everything else works on a sixty-fourth of the
// pixels.
#include "engine/render/gles/gl.h"

namespace engine::gles {

class BloomPass {
 public:
  BloomPass() = default;
  ~BloomPass();
  BloomPass(const BloomPass&) = delete;
  BloomPass& operator=(const BloomPass&) = delete;

  // Reads `source` (width x height, a framebuffer with a colour attachment), adds the glow into
  // `output` (outWidth x outHeight). `threshold`: luminance (0..1) above which a pixel glows;
  // `intensity`: how much of the glow is added. Leaves the output framebuffer bound with blending
  // off.
  void Apply(GLuint source, int width, int height, GLuint output, int outWidth, int outHeight, float threshold,
             float intensity);
  // False when its programs did not build (the pass then does nothing).
  bool ready();

 private:
  struct Target {
    GLuint fbo = 0, tex = 0;
    int w = 0, h = 0;
  };
  void Ensure(Target& t, int w, int h);
  void Draw(GLuint program);
  bool built_ = false, ok_ = false;
  GLuint bright_ = 0, blur_ = 0, add_ = 0, vao_ = 0;
  GLint brightTexel_ = -1, brightThreshold_ = -1, blurStep_ = -1, addIntensity_ = -1;
  Target half_, a_, b_;
};

}  // namespace engine::gles
