#pragma once
// The renderer's GLSL ES 3.00 programs. The surface program comes in variants chosen by what a
// material needs (lighting, texture, vertex colour, shadow lookup), compiled on first use.
#include <array>
#include <string>

#include "engine/render/gles/gl.h"

namespace engine::gles {

// Vertex attribute slots shared by every program and mesh.
enum Attribute : GLuint { kPosition = 0, kNormal = 1, kUv = 2, kColor = 3, kModel = 4 /* 4..7 */ };

// A software rasteriser runs both sides of a branch on a uniform, so what a scene or quality
// level switches (the fog law, soft shadows) is compiled in rather than chosen per pixel.
enum SurfaceFeature : unsigned {
  kLit = 1,
  kTextured = 2,
  kVertexColor = 4,
  kShadowed = 8,
  kSoftShadows = 16,  // four filtered taps instead of one (with kShadowed)
  kFogLinear = 32,    // at most one of the three fog laws
  kFogExp = 64,
  kFogExp2 = 128,
  // Lights of the object's own beyond the sun: the loops over them are compiled only where they
  // run (an empty loop still costs a software rasteriser its whole body).
  kPixelLights = 256,
  kVertexLights = 512,
  kFeatureCount = 1024,
};

inline constexpr int kMaxPixelLights = 8, kMaxVertexLights = 4;

struct SurfaceProgram {
  GLuint id = 0;
  // Frame and camera.
  GLint viewProj = -1, cameraPos = -1, fogColor = -1, fogParams = -1, ambientSky = -1, ambientGround = -1;
  GLint sunDir = -1, sunColor = -1, shadowMatrix = -1, shadowMap = -1, shadowParams = -1, shadowTexel = -1;
  // Material.
  GLint color = -1, emission = -1, texST = -1, tex = -1, specular = -1;
  // Lights of the object.
  GLint lightCount = -1, lightPos = -1, lightColor = -1, lightDir = -1, lightParams = -1;
  GLint vlightCount = -1, vlightPos = -1, vlightColor = -1, vlightDir = -1, vlightParams = -1;
  // What was last set, to skip repeats within a camera's pass.
  int frameStamp = -1;
  const void* lastLights = nullptr;
};

struct SimpleProgram {
  GLuint id = 0;
  GLint viewProj = -1, invViewProj = -1, color = -1, tex = -1, params = -1, params2 = -1, colorB = -1, colorC = -1;
  GLint extra = -1, extraMatrix = -1;
};

// Compiles and links; 0 with `log` set on failure.
GLuint BuildProgram(const std::string& vs, const std::string& fs, std::string& log);

std::string SurfaceVertexSource(unsigned features);
std::string SurfaceFragmentSource(unsigned features);
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kSkyVertex;
// A triangle over the whole output with `vUv` 0..1 across it: the vertex stage of every pass that
// reads a finished picture (edge smoothing, bloom). Drawn with glDrawArrays(GL_TRIANGLES, 0, 3).
extern const char* const kPictureVertex;
extern const char* const kSkyFragment;
extern const char* const kProjectorVertex;
extern const char* const kProjectorFragment;

}  // namespace engine::gles
