#include "engine/render/gles/fxaa_pass.h"

#include "engine/core/log.h"
#include "engine/render/gles/shaders.h"

namespace engine::gles {

namespace {

// FXAA in its compact form (the "PC console" variant) with its narrow blend only: the edge's
// direction from the diagonal lumas, and two taps along it at +-1/6 of its length averaged. (The
// full form adds two taps at +-1/2 and keeps the wider blend where it stays in the neighbourhood's
// luma range: a little softer on long shallow edges, a third more of the filter's cost on
// llvmpipe.) On a flat area the direction collapses and both taps land on the pixel itself, so no
// branch is needed (a software rasteriser would run both sides of one anyway).
const char* const kFxaaFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
uniform sampler2D uTex;
uniform vec2 uRcpFrame;  // 1 / the source's size in texels
out vec4 fragColor;
const vec3 kLuma = vec3(0.299, 0.587, 0.114);
const float kReduceMul = 1.0 / 8.0, kReduceMin = 1.0 / 128.0, kSpanMax = 8.0;
void main() {
  // The diagonal neighbours are whole texels: read without filtering (cheaper on a software
  // rasteriser than four-texel blends).
  ivec2 size = textureSize(uTex, 0);
  ivec2 at = clamp(ivec2(vUv * vec2(size)), ivec2(0), size - 1);
  ivec2 last = size - 1;
  float lNW = dot(texelFetch(uTex, clamp(at + ivec2(-1, -1), ivec2(0), last), 0).rgb, kLuma);
  float lNE = dot(texelFetch(uTex, clamp(at + ivec2(1, -1), ivec2(0), last), 0).rgb, kLuma);
  float lSW = dot(texelFetch(uTex, clamp(at + ivec2(-1, 1), ivec2(0), last), 0).rgb, kLuma);
  float lSE = dot(texelFetch(uTex, clamp(at + ivec2(1, 1), ivec2(0), last), 0).rgb, kLuma);
  vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));
  float reduce = max((lNW + lNE + lSW + lSE) * (0.25 * kReduceMul), kReduceMin);
  float rcpMin = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
  dir = clamp(dir * rcpMin, vec2(-kSpanMax), vec2(kSpanMax)) * uRcpFrame;
  fragColor = vec4(0.5 * (texture(uTex, vUv + dir * (1.0 / 3.0 - 0.5)).rgb + texture(uTex, vUv + dir * (2.0 / 3.0 - 0.5)).rgb), 1.0);
}
)";

}  // namespace

FxaaPass::~FxaaPass() {
  if (program_) glDeleteProgram(program_);
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (texture_) glDeleteTextures(1, &texture_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool FxaaPass::Ready() {
  if (tried_) return program_ != 0;
  tried_ = true;
  std::string log;
  program_ = BuildProgram(kPictureVertex, kFxaaFragment, log);
  if (!program_) {
    error_ = "the edge-smoothing program: " + log;
    Debug::LogError("Render: " + error_ + "; pictures are drawn without it");
    return false;
  }
  tex_ = glGetUniformLocation(program_, "uTex");
  rcpFrame_ = glGetUniformLocation(program_, "uRcpFrame");
  glGenFramebuffers(1, &fbo_);
  glGenTextures(1, &texture_);
  glGenVertexArrays(1, &vao_);
  return true;
}

bool FxaaPass::Apply(GLuint source, int w, int h, GLuint output, int outW, int outH) {
  if (!Ready()) return false;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture_);
  if (w != width_ || h != height_) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    width_ = w;
    height_ = h;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
  glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);

  glBindFramebuffer(GL_FRAMEBUFFER, output);
  glViewport(0, 0, outW, outH);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glUseProgram(program_);
  glUniform1i(tex_, 0);
  glUniform2f(rcpFrame_, 1.0f / static_cast<float>(w), 1.0f / static_cast<float>(h));
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  return true;
}

}  // namespace engine::gles
