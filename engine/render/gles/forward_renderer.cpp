/*
 * Draws a frame with OpenGL ES: the enabled cameras are drawn in depth order into an offscreen
 * target, which is then copied to the output, given its glow and covered by the overlays. For each
 * camera a queue turns the scene into draw items, and each item picks a shader variant by its
 * feature bits. Variants are built on first use and kept, and per-camera uniforms go to a program
 * once per camera, tracked by a stamp. Particles, trails and flares share the dynamic arrays, so
 * each fills them right before drawing. The renderer needs its GL context current from
 * construction to destruction.
 */
#include "engine/render/gles/forward_renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/builtin_textures.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/gles/driver_heap.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/post_effects.h"
#include "engine/render/quality.h"
#include "engine/render/registry.h"
#include "engine/render/trail.h"

namespace engine::gles {

// The overlay list is an engine service made on the first request, so passes can be registered
// before a renderer exists.
RenderOverlays& RenderOverlays::Get() { return Engine::Get().services.GetOrAdd<RenderOverlays>(); }

// glGetString gives null without a current context; each missing part is then shown as a question
// mark.
std::string ForwardRenderer::Describe() {
  const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return std::string(v ? v : "?") + " (" + (r ? r : "?") + ")";
}

// Accepts strings such as "OpenGL ES 3.2 Mesa", reading only the major number. A desktop string
// such as "4.6.0" fails on the prefix, and so does "OpenGL ES-CM 1.1"; null is refused too.
bool IsGles3OrLater(const char* v) {
  if (!v) return false;
  const std::string s(v);
  const std::string prefix = "OpenGL ES ";
  if (s.rfind(prefix, 0) != 0 || s.size() <= prefix.size()) return false;
  const char* p = s.c_str() + prefix.size();
  if (*p < '0' || *p > '9') return false;
  return std::atoi(p) >= 3;
}

// Writes to error only when it returns false.
bool ForwardRenderer::CheckContext(std::string& error) {
  const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (IsGles3OrLater(v)) return true;
  error = std::string("Lane Runner needs OpenGL ES 3.0, and this graphics driver offers ") +
          (v ? v : "no OpenGL ES at all") + ". Update the graphics driver, or install Mesa (libgles2, libegl1).";
  return false;
}

// Does not throw when a program fails: the first failure is kept in error_ and construction goes
// on.
ForwardRenderer::ForwardRenderer() {
  // Set before the shader builds below, so the driver's work there already runs under these heap
  // settings.
  KeepDriverHeap();
  std::string log;
  shadowProgram_ = BuildProgram(kShadowVertex, kShadowFragment, log);
  if (!shadowProgram_) error_ = "shadow program: " + log;
  shadowViewProj_ = glGetUniformLocation(shadowProgram_, "uViewProj");
  // A uniform that a program lacks gets location -1, which glUniform calls ignore, so one struct
  // can serve programs with different uniforms.
  auto simple = [&](SimpleProgram& p, const char* vs, const char* fs, const char* what) {
    p.id = BuildProgram(vs, fs, log);
    if (!p.id) {
      if (error_.empty()) error_ = std::string(what) + " program: " + log;
      return;
    }
    p.viewProj = glGetUniformLocation(p.id, "uViewProj");
    p.invViewProj = glGetUniformLocation(p.id, "uInvViewProj");
    p.color = glGetUniformLocation(p.id, "uColor");
    p.colorB = glGetUniformLocation(p.id, "uColorB");
    p.colorC = glGetUniformLocation(p.id, "uColorC");
    p.tex = glGetUniformLocation(p.id, "uTex");
    p.params = glGetUniformLocation(p.id, "uParams");
    p.params2 = glGetUniformLocation(p.id, "uParams2");
    p.extra = glGetUniformLocation(p.id, "uExtra");
    p.extraMatrix = glGetUniformLocation(p.id, "uExtraMatrix");
  };
  simple(sky_, kSkyVertex, kSkyFragment, "sky");
  simple(projector_, kProjectorVertex, kProjectorFragment, "projector");
  // The common surface variants, so a missing feature shows at start-up rather than mid-run.
  for (unsigned f : {0u, unsigned(kLit), unsigned(kLit | kShadowed), unsigned(kLit | kPixelLights | kVertexLights),
                     unsigned(kTextured | kVertexColor)})
    if (!Surface(f) && error_.empty()) error_ = "surface program failed";

  glGenBuffers(1, &instanceVbo_);
  glGenVertexArrays(1, &dynamicVao_);
  glGenBuffers(1, &dynamicVbo_);
  glGenBuffers(1, &dynamicIbo_);
  glBindVertexArray(dynamicVao_);
  glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
  // The vertex array records the buffer bound at this moment, so dynamicVbo_ has to be bound
  // first.
  SetVertexLayout();
  // The index buffer binding belongs to the bound vertex array, so this line must come before the
  // array is unbound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynamicIbo_);
  glBindVertexArray(0);
  glGenVertexArrays(1, &emptyVao_);
}

// GL ignores the name 0 in these deletes, so objects that were never made need no tests.
ForwardRenderer::~ForwardRenderer() {
  for (auto& [f, p] : surfaces_) glDeleteProgram(p.id);
  glDeleteProgram(shadowProgram_);
  glDeleteProgram(sky_.id);
  glDeleteProgram(projector_.id);
  glDeleteBuffers(1, &instanceVbo_);
  glDeleteVertexArrays(1, &dynamicVao_);
  glDeleteVertexArrays(1, &emptyVao_);
  glDeleteBuffers(1, &dynamicVbo_);
  glDeleteBuffers(1, &dynamicIbo_);
  glDeleteFramebuffers(1, &target_.fbo);
  glDeleteRenderbuffers(1, &target_.color);
  glDeleteRenderbuffers(1, &target_.depth);
  glDeleteFramebuffers(1, &resolve_.fbo);
  glDeleteRenderbuffers(1, &resolve_.color);
  glDeleteFramebuffers(1, &shadowFbo_);
  glDeleteTextures(1, &shadowTex_);
  for (auto& [k, q] : flareQueries_) glDeleteQueries(1, &q.query);
}

// Returns the shader variant for a set of feature bits, building it on the first request. A failed
// build stays in the map with id 0, so it is logged once and later requests return null at once. A
// first build also changes the program in use, so callers select theirs afterwards.
SurfaceProgram* ForwardRenderer::Surface(unsigned f) {
  auto it = surfaces_.find(f);
  if (it != surfaces_.end()) return it->second.id ? &it->second : nullptr;
  SurfaceProgram& p = surfaces_[f];
  std::string log;
  p.id = BuildProgram(SurfaceVertexSource(f), SurfaceFragmentSource(f), log);
  if (!p.id) {
    Debug::LogError("Surface program " + std::to_string(f) + " failed: " + log);
    return nullptr;
  }
  auto u = [&](const char* n) { return glGetUniformLocation(p.id, n); };
  p.viewProj = u("uViewProj");
  p.cameraPos = u("uCameraPos");
  p.fogColor = u("uFogColor");
  p.fogParams = u("uFogParams");
  p.ambientSky = u("uAmbientSky");
  p.ambientGround = u("uAmbientGround");
  p.sunDir = u("uSunDir");
  p.sunColor = u("uSunColor");
  p.shadowMatrix = u("uShadowMatrix");
  p.shadowMap = u("uShadowMap");
  p.shadowParams = u("uShadowParams");
  p.color = u("uColor");
  p.emission = u("uEmission");
  p.texST = u("uTexST");
  p.tex = u("uTex");
  p.specular = u("uSpecular");
  p.lightCount = u("uLightCount");
  p.lightPos = u("uLightPos");
  p.lightColor = u("uLightColor");
  p.lightDir = u("uLightDir");
  p.lightParams = u("uLightParams");
  p.vlightCount = u("uVLightCount");
  p.vlightPos = u("uVLightPos");
  p.vlightColor = u("uVLightColor");
  p.vlightDir = u("uVLightDir");
  p.vlightParams = u("uVLightParams");
  glUseProgram(p.id);
  // Fixed units: 0 for the material's texture, 1 for the shadow map. BindMaterial and BindItem
  // bind to the same units.
  if (p.tex >= 0) glUniform1i(p.tex, 0);
  if (p.shadowMap >= 0) glUniform1i(p.shadowMap, 1);
  p.shadowTexel = u("uShadowTexel");
  return &p;
}

// Collects the bits that choose the shader variant. It relies on fogFeature_ and the light sets of
// the current camera, so RenderCamera must have prepared both. For example, a lit textured
// material with one vertex light, no shadows and linear fog gives kLit, kVertexLights, kTextured
// and kFogLinear. lightSet is read only for lit materials.
unsigned ForwardRenderer::FeaturesOf(const Material& m, bool receiveShadows, int lightSet) const {
  unsigned f = 0;
  if (!m.unlit) {
    f |= kLit;
    const LightSet& lights = queue_.lightSets[static_cast<size_t>(lightSet)];
    if (lights.pixelCount > 0) f |= kPixelLights;
    if (lights.vertexCount > 0) f |= kVertexLights;
  }
  if (m.mainTexture) f |= kTextured;
  if (m.vertexColors) f |= kVertexColor;
  if (!m.unlit && receiveShadows && shadowActive_) f |= kShadowed | (shadowTaps_ > 1 ? kSoftShadows : 0u);
  return f | fogFeature_;
}

// Sends the uniforms that stay the same for a whole camera. The stamp makes later calls for the
// same program and camera return at once, so changing these uniforms elsewhere requires resetting
// frameStamp.
void ForwardRenderer::BindFrame(SurfaceProgram& p) {
  if (p.frameStamp == passStamp_) return;
  p.frameStamp = passStamp_;
  // The queue is rebuilt for each camera, so the same light set address can now hold other lights.
  p.lastLights = nullptr;
  const RenderSettings& env = RenderSettings::Get();
  glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, view_.viewProjection.m.data());
  glUniform3f(p.cameraPos, view_.position.x, view_.position.y, view_.position.z);
  // Must match the numbering the shaders expect: 0 no fog, 1 linear, 2 exponential, 3 for the
  // remaining mode.
  const float mode = !env.fog ? 0.0f : (env.fogMode == FogMode::Linear ? 1.0f : env.fogMode == FogMode::Exponential ? 2.0f : 3.0f);
  glUniform4f(p.fogColor, env.fogColor.r, env.fogColor.g, env.fogColor.b, 1);
  glUniform4f(p.fogParams, mode, env.fogDensity, env.fogStartDistance, env.fogEndDistance);
  if (p.ambientSky >= 0) {
    const Color a = env.ambientSkyColor * env.ambientIntensity, g = env.ambientGroundColor * env.ambientIntensity;
    glUniform3f(p.ambientSky, a.r, a.g, a.b);
    glUniform3f(p.ambientGround, g.r, g.g, g.b);
    if (queue_.mainLight >= 0) {
      const FrameLight& s = queue_.lights[static_cast<size_t>(queue_.mainLight)];
      glUniform3f(p.sunDir, s.direction.x, s.direction.y, s.direction.z);
      glUniform3f(p.sunColor, s.color.r, s.color.g, s.color.b);
    } else {
      // Uniforms keep their values between draws, so without a main light the sun has to be set to
      // black or an old one would go on shining.
      glUniform3f(p.sunDir, 0, -1, 0);
      glUniform3f(p.sunColor, 0, 0, 0);
    }
  }
  if (p.shadowMatrix >= 0) {
    glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, shadowMatrix_.m.data());
    glUniform4f(p.shadowParams, shadowParams_.x, shadowParams_.y, shadowParams_.z, shadowParams_.w);
    // The size is raised to at least 1, so a shadow map not yet made does not cause a division by
    // zero.
    glUniform4f(p.shadowTexel, 1.0f / static_cast<float>(std::max(shadowSize_, 1)), shadowTaps_, 0, 0);
  }
}

// The program must already be in use. Unit 0 is left alone when texture is 0, which suits a
// variant that samples no texture.
void ForwardRenderer::BindMaterial(SurfaceProgram& p, const Material& m, GLuint texture) {
  glUniform4f(p.color, m.color.r, m.color.g, m.color.b, m.color.a);
  const Color e = m.emission ? m.emissionColor : Color::black();
  glUniform3f(p.emission, e.r, e.g, e.b);
  glUniform4f(p.texST, m.textureScale.x, m.textureScale.y, m.textureOffset.x, m.textureOffset.y);
  if (p.specular >= 0) {
    const float s = Mathf::Clamp01(m.smoothness);
    // Exponent and strength of the highlight: smoothness 0 gives 2 and 0, 0.5 gives 64 and 0.25, 1
    // gives 2048 and 1.
    glUniform2f(p.specular, std::exp2(1.0f + 10.0f * s), s * s);
  }
  if (texture) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
  }
}

// Sends one light set, packed as four floats per light and property. Variants without light
// uniforms return at once.
void ForwardRenderer::BindLights(SurfaceProgram& p, int setIndex) {
  if (p.lightCount < 0 && p.vlightCount < 0) return;
  const LightSet& set = queue_.lightSets[static_cast<size_t>(setIndex)];
  // Neighbouring draws often share a set; the pointer is enough to tell, as BindFrame forgets it
  // for each new camera.
  if (p.lastLights == &set) return;
  p.lastLights = &set;
  float pos[4 * kMaxPixelLights], col[4 * kMaxPixelLights], dir[4 * kMaxPixelLights], par[4 * kMaxPixelLights];
  auto pack = [&](int slot, const FrameLight& l) {
    const auto k = static_cast<size_t>(slot) * 4;
    const float type = l.type == LightType::Directional ? 0.0f : (l.type == LightType::Point ? 1.0f : 2.0f);
    pos[k] = l.position.x, pos[k + 1] = l.position.y, pos[k + 2] = l.position.z, pos[k + 3] = type;
    col[k] = l.color.r, col[k + 1] = l.color.g, col[k + 2] = l.color.b, col[k + 3] = 1;
    dir[k] = l.direction.x, dir[k + 1] = l.direction.y, dir[k + 2] = l.direction.z, dir[k + 3] = 0;
    // The divisions are done here rather than per pixel: cosines of 0.9 inside and 0.8 outside
    // give a cone factor of 10. The floor keeps a cone with equal angles finite, at 10000.
    par[k] = 1.0f / l.range, par[k + 1] = l.cosOuter, par[k + 2] = 1.0f / std::max(l.cosInner - l.cosOuter, 1e-4f), par[k + 3] = 0;
  };
  if (p.lightCount >= 0) {
    for (int i = 0; i < set.pixelCount; ++i) pack(i, queue_.lights[static_cast<size_t>(set.pixel[static_cast<size_t>(i)])]);
    glUniform1i(p.lightCount, set.pixelCount);
    if (set.pixelCount > 0) {
      glUniform4fv(p.lightPos, set.pixelCount, pos);
      glUniform4fv(p.lightColor, set.pixelCount, col);
      glUniform4fv(p.lightDir, set.pixelCount, dir);
      glUniform4fv(p.lightParams, set.pixelCount, par);
    }
  }
  // The packing arrays are reused; the pixel lights were already copied out by glUniform4fv.
  if (p.vlightCount >= 0) {
    for (int i = 0; i < set.vertexCount; ++i) pack(i, queue_.lights[static_cast<size_t>(set.vertex[static_cast<size_t>(i)])]);
    glUniform1i(p.vlightCount, set.vertexCount);
    if (set.vertexCount > 0) {
      glUniform4fv(p.vlightPos, set.vertexCount, pos);
      glUniform4fv(p.vlightColor, set.vertexCount, col);
      glUniform4fv(p.vlightDir, set.vertexCount, dir);
      glUniform4fv(p.vlightParams, set.vertexCount, par);
    }
  }
}

// Copies the model matrices, 64 bytes each, in item order, so an item's index is also its instance
// index for BindInstances. The next upload replaces them, so each list is uploaded right before
// its draws.
void ForwardRenderer::UploadInstances(const std::vector<DrawItem>& items) {
  instanceData_.resize(items.size() * 16);
  for (size_t i = 0; i < items.size(); ++i) std::memcpy(&instanceData_[i * 16], items[i].model.m.data(), 64);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  // Never less than one matrix, so the buffer always gets real storage.
  const size_t bytes = std::max<size_t>(instanceData_.size() * sizeof(float), 64);
  if (bytes > instanceBytes_) {
    // Growing to at least double keeps reallocations rare while a scene fills up.
    instanceBytes_ = std::max(bytes, instanceBytes_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceBytes_), nullptr, GL_STREAM_DRAW);
  } else {
    // Orphan the old storage so draws still reading it are not waited on.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceBytes_), nullptr, GL_STREAM_DRAW);
  }
  if (!instanceData_.empty())
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instanceData_.size() * sizeof(float)), instanceData_.data());
}

// Points the four matrix columns at instance `first`. OpenGL ES 3.0 has no base instance for
// draws, so the offset goes into the pointers: for first = 3, column 2 starts at byte 3 * 64 + 32
// = 224. The pointers are stored in the bound vertex array, so the mesh's must be bound already.
void ForwardRenderer::BindInstances(size_t first) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  for (GLuint c = 0; c < 4; ++c) {
    glEnableVertexAttribArray(kModel + c);
    glVertexAttribPointer(kModel + c, 4, GL_FLOAT, GL_FALSE, 64, reinterpret_cast<const void*>(first * 64 + c * 16));
    // Advances once per instance instead of once per vertex.
    glVertexAttribDivisor(kModel + c, 1);
  }
}

// With the arrays off, the shader reads these constant values, an identity matrix, so vertices
// already in world or screen space stay where they are. Disabling applies to the bound vertex
// array, so bind that first.
void ForwardRenderer::BindIdentityInstance() {
  for (GLuint c = 0; c < 4; ++c) {
    glDisableVertexAttribArray(kModel + c);
    glVertexAttrib4f(kModel + c, c == 0 ? 1.0f : 0.0f, c == 1 ? 1.0f : 0.0f, c == 2 ? 1.0f : 0.0f, c == 3 ? 1.0f : 0.0f);
  }
}

// Two mirrorings cancel out: a mirrored object seen by a mirrored camera is back to GL_CW.
void ForwardRenderer::SetCull(bool doubleSided, bool flip) {
  if (doubleSided) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
  }
  // Our meshes wind clockwise seen from the front, and the projection keeps handedness, so the
  // front is GL_CW; a mirroring camera or a mirrored object each turn it round.
  glFrontFace((flip != cullFlipped_) ? GL_CCW : GL_CW);
}

// The mode is ignored when blending is switched off.
void ForwardRenderer::SetBlend(bool on, BlendMode mode) {
  if (!on) {
    glDisable(GL_BLEND);
    return;
  }
  glEnable(GL_BLEND);
  switch (mode) {
    // Alpha has its own factors so that coverage adds up: 0.5 over 0.5 gives 0.75.
    case BlendMode::Alpha: glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
    // Additive and multiply blending keep the alpha already in the target.
    case BlendMode::Additive: glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE); break;
    case BlendMode::Multiply: glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ZERO, GL_ONE); break;
  }
}

// Draws from the vertex array the caller has bound. A sub-mesh index out of range, or an empty
// sub-mesh, draws nothing and is not counted.
void ForwardRenderer::DrawMesh(GpuMesh& g, int subMesh, int instances) {
  if (subMesh < 0 || subMesh >= static_cast<int>(g.subMeshes.size())) return;
  const GpuMesh::SubMesh& s = g.subMeshes[static_cast<size_t>(subMesh)];
  if (s.count <= 0) return;
  glDrawElementsInstanced(GL_TRIANGLES, s.count, g.indexType, reinterpret_cast<const void*>(s.offset), instances);
  ++stats_.drawCalls;
  stats_.triangles += s.count / 3 * instances;
  if (instances > 1) ++stats_.instancedBatches;
}

// Makes or resizes the offscreen colour and depth buffers, reusing the same GL names.
void ForwardRenderer::EnsureTarget(int w, int h, int samples) {
  // Compares the requested sample count, not the clamped one; otherwise a driver with a lower
  // limit would cause new storage on every frame.
  if (target_.fbo && target_.width == w && target_.height == h && target_.samples == samples) return;
  if (!target_.fbo) {
    glGenFramebuffers(1, &target_.fbo);
    glGenRenderbuffers(1, &target_.color);
    glGenRenderbuffers(1, &target_.depth);
  }
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  const int s = std::min(samples, static_cast<int>(maxSamples));
  glBindRenderbuffer(GL_RENDERBUFFER, target_.color);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, w, h);
  glBindRenderbuffer(GL_RENDERBUFFER, target_.depth);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH24_STENCIL8, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, target_.fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target_.color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, target_.depth);
  // The size is recorded below even so, which means the message comes once per change of size
  // rather than once per frame.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Debug::LogError("The render target is incomplete (" + std::to_string(w) + "x" + std::to_string(h) + ")");
  target_.width = w;
  target_.height = h;
  target_.samples = samples;
  target_.actualSamples = s;
}

// Draws one frame into `output`. The order matters: shadows before the cameras that read them, the
// picture into the output before the glow is added, and the overlays last.
void ForwardRenderer::Render(GLuint output, int width, int height, float dt) {
  const auto t0 = std::chrono::steady_clock::now();
  stats_ = RenderStats{};
  cache_.uploadsThisFrame = 0;
  ++frame_;
  // Comes after the reset, so a minimised window reports empty statistics instead of old ones.
  if (width <= 0 || height <= 0) return;
  RenderRegistry& reg = RenderRegistry::Get();
  const QualityLevel& q = QualitySettings::current();
  const float scale = Mathf::Clamp(q.resolutionScale, 0.25f, 1.0f);
  // At scale 0.5, 1280 x 720 is drawn as 640 x 360; a tiny window still gets one pixel.
  const int iw = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
  const int ih = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
  // Multisampling only at full scale: a resolve cannot scale at the same time.
  EnsureTarget(iw, ih, iw == width && ih == height ? q.antiAliasing : 0);

  // Cleared once for the whole frame, not per camera, so being seen by one camera is enough.
  for (MeshRenderer* r : reg.meshRenderers) r->isVisible = false;
  for (TrailRenderer* t : reg.trails) t->isVisible = false;
  queue_.CollectLights(reg);
  ShadowPass(reg, q);

  glBindFramebuffer(GL_FRAMEBUFFER, target_.fbo);
  glViewport(0, 0, iw, ih);
  // glClear obeys the scissor and the write masks, and the bloom pass leaves depth writes off, so
  // all of them are reset before clearing.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClearDepthf(1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // Depth order, then enable order (kept in a reused list: no allocation per frame).
  cameras_.assign(reg.cameras.begin(), reg.cameras.end());
  std::stable_sort(cameras_.begin(), cameras_.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  for (Camera* c : cameras_) {
    if (!c->isActiveAndEnabled()) continue;
    RenderCamera(*c, reg, q, dt);
    ++stats_.cameras;
  }
  stats_.uploads = cache_.uploadsThisFrame;
  // Submission ends here; the copy below waits for the GPU to finish the picture.
  stats_.cpuMilliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();

  // Scale the picture into the output. A multisampled picture is resolved into a plain one of
  // the same format first: GL resolves only between equal formats, and a window's own
  // framebuffer may have none of the alpha ours has.
  glDisable(GL_SCISSOR_TEST);
  GLuint source = target_.fbo;
  // Tests the clamped count: if the driver offers no multisampling, the target can be used as it
  // is.
  if (target_.actualSamples > 0) {
    if (!resolve_.fbo) {
      glGenFramebuffers(1, &resolve_.fbo);
      glGenRenderbuffers(1, &resolve_.color);
    }
    if (resolve_.width != iw || resolve_.height != ih) {
      glBindRenderbuffer(GL_RENDERBUFFER, resolve_.color);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, iw, ih);
      glBindFramebuffer(GL_FRAMEBUFFER, resolve_.fbo);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolve_.color);
      resolve_.width = iw;
      resolve_.height = ih;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_.fbo);
    // A resolve needs equal rectangles on both sides; any scaling comes later.
    glBlitFramebuffer(0, 0, iw, ih, 0, 0, iw, ih, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    source = resolve_.fbo;
  }
  // Edge smoothing, where the level asks for it and the picture was not multisampled, draws the
  // picture into the output itself.
  if (!(q.fxaa && target_.actualSamples == 0 && fxaa_.Apply(source, iw, ih, output, width, height))) {
    // The plain copy, also used when edge smoothing is wanted but Apply returns false.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, output);
    // Equal sizes are copied pixel for pixel; filtering is only needed when scaling.
    glBlitFramebuffer(0, 0, iw, ih, 0, 0, width, height, GL_COLOR_BUFFER_BIT, (iw == width && ih == height) ? GL_NEAREST : GL_LINEAR);
  }
  // The glow over the picture, under the interface: added over what was drawn into the output.
  const PostEffects& fx = PostEffects::Get();
  if (fx.bloom && q.bloom) {
    // Reads the picture at drawing size from source, which has been resolved by now, and not the
    // output it adds to.
    bloom_.Apply(source, iw, ih, output, width, height, fx.bloomThreshold, fx.bloomIntensity);
    stats_.bloom = bloom_.ready();
  }
  // Overlays draw at full output size, so the resolution scale does not blur them.
  glBindFramebuffer(GL_FRAMEBUFFER, output);
  glViewport(0, 0, width, height);
  for (auto& pass : RenderOverlays::Get().passes)
    if (pass) pass(width, height);
  glBindVertexArray(0);

  // Housekeeping every 120 frames: cached resources are swept, and queries of flares not seen for
  // over 120 frames are deleted, GL object first and map entry second.
  if (frame_ % 120 == 0) {
    cache_.Sweep();
    for (auto it = flareQueries_.begin(); it != flareQueries_.end();) {
      if (frame_ - it->second.lastFrame > 120) {
        glDeleteQueries(1, &it->second.query);
        it = flareQueries_.erase(it);
      } else {
        ++it;
      }
    }
  }
}

// Draws one camera into its rectangle of the offscreen target. It fills view_, the queue and
// fogFeature_, which the draw methods read, so those methods are valid only after this setup.
void ForwardRenderer::RenderCamera(Camera& cam, const RenderRegistry& reg, const QualityLevel& q, float dt) {
  // A new stamp makes each program fetch its per-camera uniforms again.
  ++passStamp_;
  const float fw = static_cast<float>(target_.width), fh = static_cast<float>(target_.height);
  const Rect r = cam.rect;
  const float x0 = Mathf::Clamp01(r.x), y0 = Mathf::Clamp01(r.y);
  const float x1 = Mathf::Clamp01(r.x + r.width), y1 = Mathf::Clamp01(r.y + r.height);
  // Edges are rounded, not sizes, so adjoining cameras leave no gap: on 1281 pixels, two halves
  // cover 0 to 641 and 641 to 1281.
  const int vx = static_cast<int>(std::lround(x0 * fw)), vy = static_cast<int>(std::lround(y0 * fh));
  const int vw = static_cast<int>(std::lround(x1 * fw)) - vx, vh = static_cast<int>(std::lround(y1 * fh)) - vy;
  if (vw <= 0 || vh <= 0) return;

  view_.view = cam.worldToCameraMatrix();
  // The aspect ratio comes from the rounded pixel size, so shapes are not stretched in a partial
  // view.
  view_.projection = cam.projectionMatrix(static_cast<float>(vw) / static_cast<float>(vh));
  view_.viewProjection = view_.projection * view_.view;
  view_.position = cam.transform()->position();
  view_.forward = cam.transform()->forward();
  view_.frustum = Frustum::FromMatrix(view_.viewProjection);
  view_.cullingMask = cam.cullingMask;
  view_.mirrored = cam.mirrored;
  view_.nearPlane = cam.nearClipPlane;
  view_.farPlane = cam.farClipPlane;
  cullFlipped_ = cam.mirrored;

  queue_.Build(reg, view_, q.pixelLightCount);
  stats_.visibleRenderers += queue_.visibleCount;
  stats_.culledRenderers += queue_.culledCount;

  glViewport(vx, vy, vw, vh);
  glScissor(vx, vy, vw, vh);
  // The viewport does not limit glClear; without the scissor this camera would wipe the pictures
  // of the others.
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  const RenderSettings& env = RenderSettings::Get();
  // Part of the key for shader variants, so it has to be set before the first draw of this camera.
  fogFeature_ = !env.fog ? 0u
                : env.fogMode == FogMode::Linear ? unsigned(kFogLinear)
                : env.fogMode == FogMode::Exponential ? unsigned(kFogExp)
                                                      : unsigned(kFogExp2);
  switch (cam.clearFlags) {
    case CameraClearFlags::Skybox:
      // The horizon colour still fills the background when the sky program could not be built.
      glClearColor(env.skyHorizonColor.r, env.skyHorizonColor.g, env.skyHorizonColor.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::SolidColor:
      glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, cam.backgroundColor.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    // Keeps the colours of earlier cameras, so this one draws on top of them whatever their depth.
    case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClearFlags::Nothing: break;
  }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  // Solid objects come first and fill the depth buffer. The sky then only needs the pixels they
  // left open, the blended effects are tested against finished depth, and flares come last so
  // their probes see the whole scene.
  DrawOpaque();
  if (cam.clearFlags == CameraClearFlags::Skybox) DrawSky(view_, env);
  if (q.projectors) DrawProjectors(reg);
  DrawTransparent();
  DrawParticles(reg, view_, cam.velocity());
  DrawTrails(reg, view_);
  if (q.lensFlares) DrawFlares(reg, view_, cam, vx, vy, vw, vh, dt);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glDisable(GL_POLYGON_OFFSET_FILL);
}

// Sets up program, uniforms, textures and culling for one item and leaves the mesh's vertex array
// bound for BindInstances and DrawMesh. Null means the mesh or the program is not available, and
// the caller skips the item.
GpuMesh* ForwardRenderer::BindItem(const DrawItem& it) {
  GpuMesh* g = cache_.Get(*it.mesh);
  if (!g) return nullptr;
  const Material& m = *it.material;
  const GLuint tex = cache_.Get(m.mainTexture);
  // If the cache has no texture to give, the textured bit is removed, so the shader does not
  // sample whatever is left on unit 0.
  SurfaceProgram* p = Surface(FeaturesOf(m, it.receiveShadows, it.lightSet) & ~(tex ? 0u : unsigned(kTextured)));
  if (!p) return nullptr;
  glUseProgram(p->id);
  BindFrame(*p);
  if (p->shadowMap >= 0) {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
  }
  BindMaterial(*p, m, tex);
  BindLights(*p, it.lightSet);
  SetCull(m.doubleSided, it.flip);
  glBindVertexArray(g->vao);
  return g;
}

// Draws each batch as one instanced call.
void ForwardRenderer::DrawOpaque() {
  const auto& items = queue_.opaque;
  if (items.empty()) return;
  UploadInstances(items);
  SetBlend(false, BlendMode::Alpha);
  glDepthMask(GL_TRUE);
  for (const DrawBatch& b : queue_.opaqueBatches) {
    // The first item sets the state for the entire batch, so a batch may only join items that
    // agree in mesh, sub-mesh, material, lights, shadows and winding.
    const DrawItem& it = items[static_cast<size_t>(b.first)];
    GpuMesh* g = BindItem(it);
    if (!g) continue;
    BindInstances(static_cast<size_t>(b.first));
    DrawMesh(*g, it.subMesh, b.count);
  }
  glBindVertexArray(0);
}

// Each item is a draw of its own, in queue order, because blending depends on what is already
// there.
void ForwardRenderer::DrawTransparent() {
  const auto& items = queue_.transparent;
  if (items.empty()) return;
  UploadInstances(items);
  // Depth is tested but not written, so a see-through surface does not hide blended ones drawn
  // later.
  glDepthMask(GL_FALSE);
  for (size_t i = 0; i < items.size(); ++i) {
    const DrawItem& it = items[i];
    GpuMesh* g = BindItem(it);
    if (!g) continue;
    SetBlend(true, it.material->blendMode);
    BindInstances(i);
    DrawMesh(*g, it.subMesh, 1);
  }
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  SetBlend(false, BlendMode::Alpha);
}

// Fills the background with one triangle that takes no vertex buffer; the inverse matrix lets the
// shader turn screen positions back into world directions.
void ForwardRenderer::DrawSky(const ViewInfo& view, const RenderSettings& env) {
  if (!sky_.id) return;
  glUseProgram(sky_.id);
  const Matrix4x4 inv = view.viewProjection.inverse();
  glUniformMatrix4fv(sky_.invViewProj, 1, GL_FALSE, inv.m.data());
  glUniform4f(sky_.color, env.skyTopColor.r, env.skyTopColor.g, env.skyTopColor.b, 1);
  glUniform4f(sky_.colorB, env.skyHorizonColor.r, env.skyHorizonColor.g, env.skyHorizonColor.b, 1);
  glUniform4f(sky_.colorC, env.skyGroundColor.r, env.skyGroundColor.g, env.skyGroundColor.b, 1);
  bool sun = false;
  Vector3 toSun{0, 1, 0};
  Color sunColor = Color::black();
  if (queue_.mainLight >= 0 && env.sunSize > 0) {
    const FrameLight& l = queue_.lights[static_cast<size_t>(queue_.mainLight)];
    // The light's direction points away from it, so the sun lies the opposite way.
    toSun = -l.direction;
    sunColor = l.color;
    sun = true;
  }
  glUniform4f(sky_.params, std::max(env.skyExponent, 0.01f), Mathf::Clamp(env.sunSize, 0.0f, 0.5f), sun ? 1.0f : 0.0f, 0);
  glUniform4f(sky_.params2, toSun.x, toSun.y, toSun.z, 0);
  glUniform4f(sky_.extra, sunColor.r, sunColor.g, sunColor.b, 1);
  // Cleared depth is 1, so a fragment at depth 1 passes with GL_LEQUAL and would fail with
  // GL_LESS. The usual test is put back below.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  SetBlend(false, BlendMode::Alpha);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
  glBindVertexArray(0);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
}

// Streams the shared dynamic arrays and draws them, unlit, with the camera's matrix or with
// viewProj when given. Empty arrays draw nothing. Indices are 16-bit, so callers split or limit
// their geometry.
void ForwardRenderer::DrawDynamic(const Material& m, GLuint texture, bool blended, const Matrix4x4* viewProj) {
  if (dynVertices_.empty() || dynIndices_.empty()) return;
  SurfaceProgram* p = Surface((texture ? unsigned(kTextured | kVertexColor) : unsigned(kVertexColor)) | fogFeature_);
  if (!p) return;
  glUseProgram(p->id);
  BindFrame(*p);
  BindMaterial(*p, m, texture);
  // Effects are tinted by the material's colour only; emission would add to every pixel.
  glUniform3f(p->emission, 0, 0, 0);
  if (viewProj) {
    glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, viewProj->m.data());
    // Fog mode 0 switches fog off even in a variant built with it.
    glUniform4f(p->fogParams, 0, 0, 0, 0);
    p->frameStamp = -1;  // the next camera draw binds its own again
  }
  glBindVertexArray(dynamicVao_);
  glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
  const size_t vb = dynVertices_.size() * sizeof(GpuVertex), ib = dynIndices_.size() * sizeof(uint16_t);
  // Capacity at least doubles when exceeded: with room for 1000 bytes, a need of 1100 gives 2000.
  if (vb > dynamicVboBytes_) dynamicVboBytes_ = std::max(vb, dynamicVboBytes_ * 2);
  // Fresh storage on every call, since several draws in a frame reuse this buffer and earlier ones
  // may still be reading it.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dynamicVboBytes_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vb), dynVertices_.data());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynamicIbo_);
  if (ib > dynamicIboBytes_) dynamicIboBytes_ = std::max(ib, dynamicIboBytes_ * 2);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(dynamicIboBytes_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ib), dynIndices_.data());
  BindIdentityInstance();
  // Squares and ribbons have to show whichever way they are wound, also under a mirrored camera.
  glDisable(GL_CULL_FACE);
  SetBlend(blended, m.blendMode);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(dynIndices_.size()), GL_UNSIGNED_SHORT, nullptr);
  ++stats_.drawCalls;
  stats_.triangles += static_cast<int>(dynIndices_.size() / 3);
  glBindVertexArray(0);
}

// Returns RGBA bytes with the top row first, while GL delivers the bottom row first. The
// framebuffer must be single-sampled, and it stays bound for reading. A zero size gives an empty
// result without touching GL.
std::vector<uint8_t> ReadPixels(GLuint fbo, int w, int h) {
  std::vector<uint8_t> rows(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  if (rows.empty()) return rows;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::vector<uint8_t> gl(rows.size());
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, gl.data());
  const size_t stride = static_cast<size_t>(w) * 4;
  // With h = 3, output row 0 is taken from GL row 2.
  for (int y = 0; y < h; ++y)
    std::memcpy(&rows[static_cast<size_t>(y) * stride], &gl[static_cast<size_t>(h - 1 - y) * stride], stride);
  return rows;
}

}  // namespace engine::gles
