/*
 * Turns the bright part of a picture into glow through a chain of draws that each cover a whole
 * target. The source is shrunk into half_, thresholded into a_, blurred across into b_ and down
 * again into a_, and finally added to the output. Programs are built on the first use and targets
 * are sized on demand, so the GL context has to be current for those calls and for the destructor.
 * The draws share one vertex array without attributes and read their picture from texture unit 0.
 */
#include "engine/render/gles/bloom_pass.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/render/gles/shaders.h"

namespace engine::gles {

namespace {
// Four filtered reads at the corners of a 4 x 4 block of the half picture: its mean, then what
// of it is brighter than the threshold (by its luminance, keeping its colour): lamps, the sun and
// what is lit near to white glow, a saturated colour in full light does not.
const char* const kBrightFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform sampler2D uTex;
uniform vec2 uTexel;      // one texel of the source
uniform float uThreshold;
out vec4 fragColor;
void main() {
  vec3 c = texture(uTex, vUv + uTexel * vec2(-1.0, -1.0)).rgb + texture(uTex, vUv + uTexel * vec2(1.0, -1.0)).rgb +
           texture(uTex, vUv + uTexel * vec2(-1.0, 1.0)).rgb + texture(uTex, vUv + uTexel * vec2(1.0, 1.0)).rgb;
  c *= 0.25;
  float lum = dot(c, vec3(0.299, 0.587, 0.114));
  float glow = max(lum - uThreshold, 0.0) / max(1.0 - uThreshold, 1e-3);
  fragColor = vec4(c * glow, 1.0);
}
)";

// Nine Gaussian taps (sigma about 2 texels) as five filtered reads along `uStep`.
const char* const kBlurFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform sampler2D uTex;
uniform vec2 uStep;
out vec4 fragColor;
void main() {
  vec3 c = texture(uTex, vUv).rgb * 0.2270270;
  c += (texture(uTex, vUv + uStep * 1.3846154).rgb + texture(uTex, vUv - uStep * 1.3846154).rgb) * 0.3162162;
  c += (texture(uTex, vUv + uStep * 3.2307692).rgb + texture(uTex, vUv - uStep * 3.2307692).rgb) * 0.0702703;
  fragColor = vec4(c, 1.0);
}
)";

// Writes alpha 0, so the one-plus-one blend in Apply leaves the alpha of the output as it was.
const char* const kAddFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform sampler2D uTex;
uniform float uIntensity;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uTex, vUv).rgb * uIntensity, 0.0); }
)";
}  // namespace

// The tests for zero mean that a pass which never ran makes no GL call here.
BloomPass::~BloomPass() {
  for (Target* t : {&half_, &a_, &b_}) {
    if (t->fbo) glDeleteFramebuffers(1, &t->fbo);
    if (t->tex) glDeleteTextures(1, &t->tex);
  }
  for (GLuint p : {bright_, blur_, add_})
    if (p) glDeleteProgram(p);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool BloomPass::ready() {
  if (built_) return ok_;
  // Set before building, so a failure is remembered and logged once instead of being compiled
  // again on every frame.
  built_ = true;
  std::string log;
  bright_ = BuildProgram(kPictureVertex, kBrightFragment, log);
  // Each program is tried only when the one before it was built, so the log is not handed to
  // another build after a failure.
  if (bright_) blur_ = BuildProgram(kPictureVertex, kBlurFragment, log);
  if (blur_) add_ = BuildProgram(kPictureVertex, kAddFragment, log);
  ok_ = bright_ && blur_ && add_;
  if (!ok_) {
    Debug::LogError("Bloom is off: its program did not build (" + log + ")");
    return false;
  }
  brightTexel_ = glGetUniformLocation(bright_, "uTexel");
  brightThreshold_ = glGetUniformLocation(bright_, "uThreshold");
  blurStep_ = glGetUniformLocation(blur_, "uStep");
  addIntensity_ = glGetUniformLocation(add_, "uIntensity");
  // A sampler's unit is stored in its program, so setting it once is enough; glUniform acts on the
  // program in use.
  for (GLuint p : {bright_, blur_, add_}) {
    glUseProgram(p);
    glUniform1i(glGetUniformLocation(p, "uTex"), 0);
  }
  glGenVertexArrays(1, &vao_);
  return true;
}

// Gives the target storage of the asked size, at least 1 x 1, and does nothing when the size is
// unchanged. It leaves the target's framebuffer bound, so Apply calls it before binding its own.
void BloomPass::Ensure(Target& t, int w, int h) {
  w = std::max(1, w);
  h = std::max(1, h);
  if (t.fbo && t.w == w && t.h == h) return;
  if (!t.fbo) {
    glGenFramebuffers(1, &t.fbo);
    glGenTextures(1, &t.tex);
  }
  glBindTexture(GL_TEXTURE_2D, t.tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The default minifying filter expects mipmaps; with a single level the texture would be
  // incomplete and read as black.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Blur taps beyond the border repeat the edge pixel; with the default wrap, glow would leak in
  // from the opposite side.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.tex, 0);
  t.w = w;
  t.h = h;
}

void BloomPass::Draw(GLuint program) {
  glUseProgram(program);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

void BloomPass::Apply(GLuint source, int width, int height, GLuint output, int outWidth, int outHeight, float threshold,
                      float intensity) {
  // Below 8 pixels an eighth of the size would be 0. The size is tested first, so a tiny picture
  // does not start the program build.
  if (width < 8 || height < 8 || !ready()) return;
  Ensure(half_, width / 2, height / 2);
  Ensure(a_, width / 8, height / 8);
  Ensure(b_, width / 8, height / 8);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_FALSE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

  // Half: a filtered copy is the mean of each 2 x 2 block.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, half_.fbo);
  // The source must be single-sampled, because GL refuses to scale while resolving.
  glBlitFramebuffer(0, 0, width, height, 0, 0, half_.w, half_.h, GL_COLOR_BUFFER_BIT, GL_LINEAR);

  glActiveTexture(GL_TEXTURE0);
  glBindFramebuffer(GL_FRAMEBUFFER, a_.fbo);
  glViewport(0, 0, a_.w, a_.h);
  glBindTexture(GL_TEXTURE_2D, half_.tex);
  glUseProgram(bright_);
  // Target pixel 0 has its centre at 2.0 half-picture texels, so the reads fall at 1.0 and 3.0,
  // each on a corner where filtering averages two texels per axis.
  glUniform2f(brightTexel_, 1.0f / static_cast<float>(half_.w), 1.0f / static_cast<float>(half_.h));
  // With a threshold of 0.8, a luminance of 0.9 gives 0.1 / 0.2, so half of the colour is kept.
  glUniform1f(brightThreshold_, threshold);
  Draw(bright_);

  glUseProgram(blur_);
  // a_ and b_ take turns because a texture must not be read while it is drawn into. They have
  // equal sizes, so the viewport set for a_ still fits.
  glBindFramebuffer(GL_FRAMEBUFFER, b_.fbo);
  glBindTexture(GL_TEXTURE_2D, a_.tex);
  glUniform2f(blurStep_, 1.0f / static_cast<float>(a_.w), 0);
  Draw(blur_);
  glBindFramebuffer(GL_FRAMEBUFFER, a_.fbo);
  glBindTexture(GL_TEXTURE_2D, b_.tex);
  glUniform2f(blurStep_, 0, 1.0f / static_cast<float>(b_.h));
  Draw(blur_);

  glBindFramebuffer(GL_FRAMEBUFFER, output);
  glViewport(0, 0, outWidth, outHeight);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  glBindTexture(GL_TEXTURE_2D, a_.tex);
  glUseProgram(add_);
  glUniform1f(addIntensity_, intensity);
  Draw(add_);
  glDisable(GL_BLEND);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindVertexArray(0);
}

}  // namespace engine::gles
