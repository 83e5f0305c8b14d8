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

namespace {
// One display and context for the whole process, made on first use and kept: pictures, tests and
// benches make many views, and Mesa neither likes nor needs a driver load and unload for each.
struct Shared {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  std::string error;
  bool tried = false;
};

Shared& Make() {
  static Shared s;
  if (s.tried) return s;
  s.tried = true;
  const char* clientExt = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  EGLDisplay dpy = EGL_NO_DISPLAY;
  if (HasExtension(clientExt, "EGL_MESA_platform_surfaceless") && HasExtension(clientExt, "EGL_EXT_platform_base")) {
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay) dpy = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  }
  if (dpy == EGL_NO_DISPLAY) {
    s.error = "no EGL surfaceless platform (Mesa's EGL_MESA_platform_surfaceless is needed for off-screen pictures)";
    return s;
  }
  EGLint major = 0, minor = 0;
  if (!eglInitialize(dpy, &major, &minor)) {
    s.error = "EGL would not initialise the surfaceless display";
    return s;
  }
  if (!HasExtension(eglQueryString(dpy, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) {
    eglTerminate(dpy);
    s.error = "EGL offers no surfaceless contexts (EGL_KHR_surfaceless_context)";
    return s;
  }
  // No surface will ever be made, but the default asks for window surfaces, which a surfaceless
  // display has none of.
  const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(dpy, configAttribs, &config, 1, &count) || count < 1) {
    eglTerminate(dpy);
    s.error = "no EGL configuration can render OpenGL ES 3";
    return s;
  }
  eglBindAPI(EGL_OPENGL_ES_API);
  const EGLint ctxAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
  EGLContext ctx = eglCreateContext(dpy, config, EGL_NO_CONTEXT, ctxAttribs);
  if (ctx == EGL_NO_CONTEXT) {
    eglTerminate(dpy);
    s.error = "Lane Runner needs OpenGL ES 3.0, which this graphics driver does not offer. Update the graphics "
              "driver, or install Mesa (libgles2, libegl1)";
    return s;
  }
  if (eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx) != EGL_TRUE) {
    s.error = "the OpenGL ES 3.0 context cannot be made current";
    return s;
  }
  if (!gles::ForwardRenderer::CheckContext(s.error)) return s;
  s.display = dpy;
  s.context = ctx;
  return s;
}
}  // namespace

std::unique_ptr<EglContext> EglContext::Create(std::string& error) {
  Shared& s = Make();
  if (s.context == EGL_NO_CONTEXT) {
    error = s.error;
    return nullptr;
  }
  std::unique_ptr<EglContext> out(new EglContext());
  out->display_ = s.display;
  out->context_ = s.context;
  if (!out->MakeCurrent()) {
    error = "the OpenGL ES 3.0 context cannot be made current";
    return nullptr;
  }
  return out;
}

bool EglContext::MakeCurrent() {
  return eglMakeCurrent(static_cast<EGLDisplay>(display_), EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(context_)) == EGL_TRUE;
}

// The shared context stays; each user deletes its own GL objects before letting go.
EglContext::~EglContext() = default;

}  // namespace engine
