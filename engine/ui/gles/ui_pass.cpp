/*
 * Renders Dear ImGui draw lists with one small GLES3 program. A static initialiser hands
 * InstallUiOverlay to the event system; the overlay it adds builds the interface's draw data on
 * each call and passes it to Draw. Draw first has Ensure make the GL objects for the current
 * context, then saves the GL state, uploads and draws list after list, and restores the state.
 * Sprite textures are uploaded on first use, cached by address and freed once their owners are
 * gone. Drawing needs a current GL context.
 */
#include "engine/ui/gles/ui_pass.h"

#include <EGL/egl.h>
#include <SDL.h>

#include <cstddef>
#include <string>

#include <imgui.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/gles/forward_renderer.h"
#include "engine/render/material.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/ui_font.h"

// Linking lr_engine_ui pulls this object in by this symbol (see CMakeLists.txt), so the
// installer below is always registered where the GL half is linked.
extern "C" {
int lr_ui_gles_pass_anchor = 0;
}

namespace engine::ui::gles {

namespace {
[[maybe_unused]] const bool kRegistered = (EventSystem::SetOverlayInstaller(&InstallUiOverlay), true);

// Off-screen pictures run on a bare EGL context; windows on SDL's (GLX or EGL).
const void* CurrentContext() {
  // Used only as an identity to compare, so EGL and SDL handles can share one type; the result is
  // null when neither reports a current context.
  if (EGLContext c = eglGetCurrentContext(); c != EGL_NO_CONTEXT) return c;
  return SDL_GL_GetCurrentContext();
}

// The attribute locations 0, 1 and 2 are the indices SetAttributes fills, so change both together.
// The version directive must stay the first thing in the string.
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uProj;
out vec2 vUV;
out vec4 vColor;
void main() {
  vUV = aUV;
  vColor = aColor;
  gl_Position = uProj * vec4(aPos, 0.0, 1.0);
}
)";

// The font atlas holds coverage in its one channel; sprites are RGBA.
const char* kFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uTex;
uniform int uAlphaOnly;
in vec2 vUV;
in vec4 vColor;
out vec4 fragColor;
void main() {
  vec4 t = texture(uTex, vUV);
  if (uAlphaOnly != 0) t = vec4(1.0, 1.0, 1.0, t.r);
  fragColor = vColor * t;
}
)";

// Returns 0 on failure, with the shader deleted and the driver's message, cut to 1023 characters,
// in `log`; on success the caller owns the shader.
GLuint Compile(GLenum type, const char* src, std::string& log) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[1024] = {};
    glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
    log = buf;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Lets a draw start at a vertex other than the first, since GLES 3.0 has no base-vertex draw call:
// with a 20-byte vertex, offset 1000 starts reading at byte 20000. Each pointer captures the
// buffer bound to GL_ARRAY_BUFFER and is stored in the bound vertex array, so both must be bound
// first.
void SetAttributes(size_t vertexOffset) {
  const auto stride = static_cast<GLsizei>(sizeof(ImDrawVert));
  const auto base = vertexOffset * sizeof(ImDrawVert);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(ImDrawVert, pos)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(ImDrawVert, uv)));
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(base + offsetof(ImDrawVert, col)));
}

// The state this pass changes, put back afterwards so the renderer finds what it left.
struct SavedState {
  GLint program = 0, texture = 0, activeTexture = 0, arrayBuffer = 0, vao = 0;
  GLint blendSrcRgb = 0, blendDstRgb = 0, blendSrcAlpha = 0, blendDstAlpha = 0, blendEqRgb = 0, blendEqAlpha = 0;
  GLint scissor[4] = {}, viewport[4] = {};
  GLboolean blend = 0, cull = 0, depth = 0, stencil = 0, scissorTest = 0, depthMask = 0;

  void Save() {
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    // A 2D binding belongs to a texture unit, so the active unit is noted first and unit 0, the
    // one this pass draws with, is selected before its binding is read.
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
    glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb);
    glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha);
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &blendEqRgb);
    glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &blendEqAlpha);
    glGetIntegerv(GL_SCISSOR_BOX, scissor);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    blend = glIsEnabled(GL_BLEND);
    cull = glIsEnabled(GL_CULL_FACE);
    depth = glIsEnabled(GL_DEPTH_TEST);
    stencil = glIsEnabled(GL_STENCIL_TEST);
    scissorTest = glIsEnabled(GL_SCISSOR_TEST);
  }
  static void Enable(GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); }
  // The texture goes back while unit 0 is still active, and only then the earlier unit. The index
  // buffer binding needs no field of its own: it is part of the vertex array, so rebinding that
  // brings it back.
  void Restore() const {
    glUseProgram(static_cast<GLuint>(program));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glActiveTexture(static_cast<GLenum>(activeTexture));
    glBindVertexArray(static_cast<GLuint>(vao));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
    glBlendEquationSeparate(static_cast<GLenum>(blendEqRgb), static_cast<GLenum>(blendEqAlpha));
    glBlendFuncSeparate(static_cast<GLenum>(blendSrcRgb), static_cast<GLenum>(blendDstRgb), static_cast<GLenum>(blendSrcAlpha),
                        static_cast<GLenum>(blendDstAlpha));
    glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glDepthMask(depthMask);
    Enable(GL_BLEND, blend);
    Enable(GL_CULL_FACE, cull);
    Enable(GL_DEPTH_TEST, depth);
    Enable(GL_STENCIL_TEST, stencil);
    Enable(GL_SCISSOR_TEST, scissorTest);
  }
};
}  // namespace

UiPass::~UiPass() {
  // Only the context that owns the objects can free them; a context already gone took them along.
  if (!context_ || CurrentContext() != context_) return;
  for (auto& [key, s] : sprites_) glDeleteTextures(1, &s.id);
  glDeleteTextures(1, &atlas_);
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ibo_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(program_);
}

// Zeroes the names without deleting them: they belong to another context, and the same numbers
// could name unrelated objects in the current one. Clearing `program_` makes Ensure build again,
// and clearing `failed_` gives the new context its own attempt.
void UiPass::Forget() {
  program_ = vao_ = vbo_ = ibo_ = atlas_ = 0;
  vboBytes_ = iboBytes_ = 0;
  sprites_.clear();
  failed_ = false;
}

bool UiPass::Ensure() {
  const void* ctx = CurrentContext();
  if (ctx != context_) {
    Forget();  // a new context: the old names mean nothing here
    context_ = ctx;
  }
  // A failed build is not tried again in this context, which also keeps the error from being
  // logged on each frame; a nonzero `program_` marks everything below as built.
  if (failed_) return false;
  if (program_) return true;

  std::string log;
  const GLuint vs = Compile(GL_VERTEX_SHADER, kVertex, log);
  const GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, kFragment, log) : 0;
  if (!vs || !fs) {
    Debug::LogError("interface pass: shader does not compile: " + log);
    if (vs) glDeleteShader(vs);
    failed_ = true;
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint linked = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &linked);
  if (!linked) {
    char buf[1024] = {};
    glGetProgramInfoLog(program_, sizeof buf, nullptr, buf);
    Debug::LogError(std::string("interface pass: program does not link: ") + buf);
    glDeleteProgram(program_);
    program_ = 0;
    failed_ = true;
    return false;
  }
  projLoc_ = glGetUniformLocation(program_, "uProj");
  texLoc_ = glGetUniformLocation(program_, "uTex");
  alphaOnlyLoc_ = glGetUniformLocation(program_, "uAlphaOnly");

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  SetAttributes(0);
  glBindVertexArray(0);

  const UiFont& font = UiFont::Get();
  glGenTextures(1, &atlas_);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  // The atlas has one byte per pixel, so a row may not be a multiple of 4 bytes, GL's default row
  // alignment; with that default such rows would be read skewed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.atlasWidth(), font.atlasHeight(), 0, GL_RED, GL_UNSIGNED_BYTE, font.atlasPixels());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  return true;
}

GLuint UiPass::SpriteTexture(const std::shared_ptr<Texture>& t) {
  Sprite& s = sprites_[t.get()];
  // The owner check catches a new texture allocated at a freed one's address, which could carry
  // the same version number.
  if (s.id && s.version == t->version && s.owner.lock() == t) return s.id;
  const auto bytes = static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4;
  // glTexImage2D reads width x height x 4 bytes, so a shorter vector would be read past its end. A
  // new entry left here has no owner, so Draw's sweep drops it later; returning 0 makes Draw skip
  // the command.
  if (t->width <= 0 || t->height <= 0 || t->pixels.size() != bytes) return 0;
  if (!s.id) glGenTextures(1, &s.id);
  glBindTexture(GL_TEXTURE_2D, s.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t->pixels.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  const GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  if (t->mipmaps) {
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  }
  s.version = t->version;
  s.owner = t;
  return s.id;
}

void UiPass::Draw(const ImDrawData& data, int width, int height, const std::vector<std::shared_ptr<Texture>>& textures) {
  if (data.CmdListsCount == 0 || width <= 0 || height <= 0 || data.DisplaySize.x <= 0 || data.DisplaySize.y <= 0) return;
  if (!Ensure()) return;
  SavedState saved;
  saved.Save();

  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // Alpha has its own factors so that coverage adds up in the framebuffer: alpha 0.5 over an
  // opaque 1 gives 0.5 + 1 x 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_FALSE);
  glViewport(0, 0, width, height);

  // ImGui's pixels (origin top-left, y down) to clip space.
  const float l = data.DisplayPos.x, r = data.DisplayPos.x + data.DisplaySize.x;
  const float t = data.DisplayPos.y, b = data.DisplayPos.y + data.DisplaySize.y;
  // Stored column by column, as GL expects. For an 800 x 600 display at (0, 0), x 0 and 800 map to
  // -1 and 1, and y 0 and 600 to 1 and -1, which flips the axis.
  const float proj[16] = {2 / (r - l), 0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, -1, 0, (r + l) / (l - r), (t + b) / (b - t), 0, 1};
  const float sx = static_cast<float>(width) / data.DisplaySize.x, sy = static_cast<float>(height) / data.DisplaySize.y;

  glUseProgram(program_);
  glUniformMatrix4fv(projLoc_, 1, GL_FALSE, proj);
  glUniform1i(texLoc_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  const void* atlasId = UiFont::Get().atlasTextureId();

  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    const auto vbytes = static_cast<size_t>(list.VtxBuffer.Size) * sizeof(ImDrawVert);
    const auto ibytes = static_cast<size_t>(list.IdxBuffer.Size) * sizeof(ImDrawIdx);
    // The buffers only grow, to twice the need: 10000 bytes allocate 20000, so a later list of
    // 15000 fits. Each list overwrites from byte 0, which works because GL runs the draws already
    // issued against the older contents.
    if (vbytes > vboBytes_) {
      vboBytes_ = vbytes * 2;
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes_), nullptr, GL_STREAM_DRAW);
    }
    if (ibytes > iboBytes_) {
      iboBytes_ = ibytes * 2;
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(iboBytes_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), list.VtxBuffer.Data);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), list.IdxBuffer.Data);
    unsigned boundOffset = 0;
    // The previous list may have left the pointers at another offset.
    SetAttributes(0);
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      if (cmd.UserCallback) {
        // ImDrawCallback_ResetRenderState is a marker value, not a function, so it must not be
        // called.
        if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(&list, &cmd);
        continue;
      }
      if (cmd.ElemCount == 0) continue;
      const float x0 = (cmd.ClipRect.x - l) * sx, y0 = (cmd.ClipRect.y - t) * sy;
      const float x1 = (cmd.ClipRect.z - l) * sx, y1 = (cmd.ClipRect.w - t) * sy;
      if (x1 <= x0 || y1 <= y0) continue;
      // GL counts rows from the bottom: at height 600 and scale 1, a clip from y 100 to 150
      // becomes a box at y 450, 50 high.
      glScissor(static_cast<GLint>(x0), static_cast<GLint>(static_cast<float>(height) - y1), static_cast<GLsizei>(x1 - x0),
                static_cast<GLsizei>(y1 - y0));
      GLuint tex = 0;
      const bool alphaOnly = cmd.TextureId == atlasId;
      if (alphaOnly) {
        tex = atlas_;
      } else {
        // The id is only compared by address, not dereferenced; the match supplies the shared
        // pointer that SpriteTexture needs to track the owner.
        for (const auto& sprite : textures)
          if (sprite.get() == cmd.TextureId) tex = SpriteTexture(sprite);
      }
      if (!tex) continue;  // a texture nobody handed us: skip rather than draw garbage
      glBindTexture(GL_TEXTURE_2D, tex);
      glUniform1i(alphaOnlyLoc_, alphaOnly ? 1 : 0);
      if (cmd.VtxOffset != boundOffset) {
        SetAttributes(cmd.VtxOffset);
        boundOffset = cmd.VtxOffset;
      }
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(cmd.IdxOffset * sizeof(ImDrawIdx)));
    }
  }
  SetAttributes(0);
  saved.Restore();

  // Now and then, free the textures of sprites that are gone.
  if (++frame_ % 120 == 0) {
    // The names can be deleted here because Ensure has checked in this same call that they belong
    // to the current context. Deleting name 0 does nothing, so entries that never got a texture
    // can go too.
    for (auto it = sprites_.begin(); it != sprites_.end();) {
      if (it->second.owner.expired()) {
        glDeleteTextures(1, &it->second.id);
        it = sprites_.erase(it);
      } else {
        ++it;
      }
    }
  }
}

void InstallUiOverlay(Engine&) {
  auto pass = std::make_shared<UiPass>();
  // The lambda's shared pointer keeps the pass alive as long as the overlay list holds it. Without
  // an event system nothing is drawn; `textures()` is read after Build and passed along with its
  // data.
  engine::gles::RenderOverlays::Get().passes.push_back([pass](int width, int height) {
    EventSystem* events = EventSystem::Find();
    if (!events) return;
    UiDrawer& drawer = events->drawer();
    const ImDrawData& data = drawer.Build(*events);
    pass->Draw(data, width, height, drawer.textures());
  });
}

}  // namespace engine::ui::gles
