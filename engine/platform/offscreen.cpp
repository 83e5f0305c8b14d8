/*
 * Renders into a framebuffer backed by an RGBA8 renderbuffer and reads the pixels back. Create
 * builds context, target and renderer in that order and gives up at the first failure; Draw fills
 * the target, and Read and SavePng take whatever the last Draw left there.
 */
#include "engine/platform/offscreen.h"

#include "engine/platform/egl_context.h"
#include "engine/render/screen.h"

namespace engine {

std::unique_ptr<OffscreenView> OffscreenView::Create(int w, int h, std::string& error) {
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
    error = "picture size must be 1..16384 pixels a side";
    return nullptr;
  }
  auto ctx = EglContext::Create(error);
  if (!ctx) return nullptr;
  std::unique_ptr<OffscreenView> v(new OffscreenView());
  // Stored before the GL objects are made, so when a later step fails the destructor has a context
  // in which to delete them.
  v->context_ = std::move(ctx);
  v->width_ = w;
  v->height_ = h;
  glGenFramebuffers(1, &v->fbo_);
  glGenRenderbuffers(1, &v->color_);
  glBindRenderbuffer(GL_RENDERBUFFER, v->color_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, v->fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, v->color_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    error = "the off-screen picture cannot be made";
    return nullptr;
  }
  v->renderer_ = std::make_unique<gles::ForwardRenderer>();
  if (!v->renderer_->ready()) {
    error = "the renderer cannot start: " + v->renderer_->error();
    return nullptr;
  }
  // Reached only on success: a failed Create leaves the Screen size alone.
  Screen::SetSize(w, h);
  return v;
}

OffscreenView::~OffscreenView() {
  if (!context_) return;
  context_->MakeCurrent();
  // Reset by hand while the context is current, before the target it drew into goes.
  renderer_.reset();
  glDeleteFramebuffers(1, &fbo_);
  glDeleteRenderbuffers(1, &color_);
}

void OffscreenView::Draw(float dt) {
  context_->MakeCurrent();
  renderer_->Render(fbo_, width_, height_, dt);
  glFinish();
}

Image OffscreenView::Read() const { return ReadImage(fbo_, width_, height_); }

Image OffscreenView::Render(float dt) {
  Draw(dt);
  return Read();
}

bool OffscreenView::SavePng(const std::string& path, std::string& error) { return WritePng(path, Read(), error); }

}  // namespace engine
