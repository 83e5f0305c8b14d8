#include "engine/platform/egl_context.h"

#include <cstring>

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "engine/render/gles/forward_renderer.h"

namespace engine {

namespace {
bool HasExtension(const char* list, const char* name) {
  if (!list) return false;
  const size_t n = std::strlen(name);
  for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n)
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
  return false;
}
}  // namespace

std::unique_ptr<EglContext> EglContext::Create(std::string& error) {
  const char* clientExt = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  EGLDisplay dpy = EGL_NO_DISPLAY;
  if (HasExtension(clientExt, "EGL_MESA_platform_surfaceless") && HasExtension(clientExt, "EGL_EXT_platform_base")) {
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay) dpy = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  }
  if (dpy == EGL_NO_DISPLAY) {
    error = "no EGL surfaceless platform (Mesa's EGL_MESA_platform_surfaceless is needed for off-screen pictures)";
    return nullptr;
  }
  EGLint major = 0, minor = 0;
  if (!eglInitialize(dpy, &major, &minor)) {
    error = "EGL would not initialise the surfaceless display";
    return nullptr;
  }
  if (!HasExtension(eglQueryString(dpy, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) {
    eglTerminate(dpy);
    error = "EGL offers no surfaceless contexts (EGL_KHR_surfaceless_context)";
    return nullptr;
  }
  // No surface will ever be made, but the default asks for window surfaces, which a surfaceless
  // display has none of.
  const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(dpy, configAttribs, &config, 1, &count) || count < 1) {
    eglTerminate(dpy);
    error = "no EGL configuration can render OpenGL ES 3";
    return nullptr;
  }
  eglBindAPI(EGL_OPENGL_ES_API);
  const EGLint ctxAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
  EGLContext ctx = eglCreateContext(dpy, config, EGL_NO_CONTEXT, ctxAttribs);
  if (ctx == EGL_NO_CONTEXT) {
    eglTerminate(dpy);
    error = "Lane Runner needs OpenGL ES 3.0, which this graphics driver does not offer. Update the graphics "
            "driver, or install Mesa (libgles2, libegl1)";
    return nullptr;
  }
  std::unique_ptr<EglContext> out(new EglContext());
  out->display_ = dpy;
  out->context_ = ctx;
  if (!out->MakeCurrent()) {
    error = "the OpenGL ES 3.0 context cannot be made current";
    return nullptr;
  }
  if (!gles::ForwardRenderer::CheckContext(error)) return nullptr;
  return out;
}

bool EglContext::MakeCurrent() {
  return eglMakeCurrent(static_cast<EGLDisplay>(display_), EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(context_)) == EGL_TRUE;
}

EglContext::~EglContext() {
  auto dpy = static_cast<EGLDisplay>(display_);
  eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (context_) eglDestroyContext(dpy, static_cast<EGLContext>(context_));
  eglTerminate(dpy);
  eglReleaseThread();
}

}  // namespace engine
