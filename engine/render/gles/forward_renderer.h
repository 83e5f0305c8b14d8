#pragma once
// The forward renderer on OpenGL ES 3.0. Each frame it draws every enabled camera of the loaded
// scenes in depth order: the sun's shadow map, opaque objects (copies of one mesh and material in
// one instanced draw), the sky gradient, light projectors, transparent objects and 3D text far
// to near, particles and trails, and lens flares. It draws at the quality level's resolution
// scale into its own target and scales the result into the output framebuffer (through the edge
// filter, gles/fxaa_pass.h, where the quality level smooths edges), adds the bloom over it
// (engine/render/post_effects.h), and interface overlays then draw at full size.
//
// Needs a current GLES 3 context for its whole life (the window's or the off-screen one).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math/matrix.h"
#include "engine/render/gles/bloom_pass.h"
#include "engine/render/gles/fxaa_pass.h"
#include "engine/render/gles/gl.h"
#include "engine/render/gles/gpu_cache.h"
#include "engine/render/gles/shaders.h"
#include "engine/render/render_queue.h"

namespace engine {
class Camera;
struct Flare;
class LensFlare;
class ParticleSystem;
struct RenderRegistry;
struct QualityLevel;
struct RenderSettings;
}  // namespace engine

namespace engine::gles {

struct RenderStats {
  int cameras = 0;
  int drawCalls = 0;         // glDraw* calls this frame, every pass included
  int triangles = 0;         // triangles sent, copies and every pass included
  int shadowTriangles = 0;   // the part of `triangles` drawn into the sun's shadow map
  int instancedBatches = 0;  // draws that carried more than one copy
  int visibleRenderers = 0;  // summed over cameras
  int culledRenderers = 0;
  int shadowCasters = 0;
  int particles = 0;
  int uploads = 0;           // meshes and textures sent to the GPU this frame
  bool bloom = false;        // the bloom pass ran (PostEffects, at a quality level that has it)
  // Culling, sorting and command submission of the cameras' passes, up to the copy into the
  // output (which waits for the GPU). On llvmpipe, vertex shading runs inside the draw calls.
  double cpuMilliseconds = 0;
};

// Interface overlays drawn after the cameras on the full-size output (the interface toolkit
// registers its pass here). Called with the output's size in pixels and its framebuffer bound.
struct RenderOverlays {
  std::vector<std::function<void(int width, int height)>> passes;
  static RenderOverlays& Get();
};

class ForwardRenderer {
 public:
  ForwardRenderer();
  ~ForwardRenderer();
  ForwardRenderer(const ForwardRenderer&) = delete;
  ForwardRenderer& operator=(const ForwardRenderer&) = delete;

  // False when a built-in program failed to compile (error() says which and why).
  bool ready() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  // Draws the frame into `output` (0: the window's back buffer) of width x height pixels.
  // `unscaledDelta` (s) paces the fading of lens flares.
  void Render(GLuint output, int width, int height, float unscaledDelta);
  const RenderStats& stats() const { return stats_; }
  GpuCache& cache() { return cache_; }

  // "OpenGL ES 3.2 Mesa 22.3.6 (llvmpipe ...)": what the context is.
  static std::string Describe();
  // True when the current context is OpenGL ES 3.0 or newer; otherwise `error` tells the player
  // what is missing.
  static bool CheckContext(std::string& error);

 private:
  struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0, samples = 0, actualSamples = 0;
  };
  struct FlareSprite {
    const Texture* key;
    const std::shared_ptr<Texture>* texture;
    Vector2 centre;
    float half;  // pixels
    Color color;
  };
  struct FlareQuery {
    GLuint query = 0;
    bool pending = false;
    bool known = false;
    float target = 0, visibility = 0;
    int lastFrame = 0;
  };
  // A flare source of this camera's pass: where it is and whether its probe goes out this frame.
  struct FlareSource {
    FlareQuery* query;
    const std::shared_ptr<Flare>* asset;
    Vector3 ndc;
    float brightness;
    Color tint;
    float fadeSpeed;
    LensFlare* component;  // null for a light's own flare
    bool onScreen, probe;
  };

  void EnsureTarget(int w, int h, int samples);
  void RenderCamera(Camera& camera, const RenderRegistry& reg, const QualityLevel& q, float dt);
  void ShadowPass(const RenderRegistry& reg, const QualityLevel& q);
  void DrawSky(const ViewInfo& view, const RenderSettings& env);
  void DrawOpaque();
  void DrawTransparent();
  void DrawProjectors(const RenderRegistry& reg);
  void DrawParticles(const RenderRegistry& reg, const ViewInfo& view, Vector3 cameraVelocity);
  void DrawTrails(const RenderRegistry& reg, const ViewInfo& view);
  void DrawFlares(const RenderRegistry& reg, const ViewInfo& view, const Camera& camera, int vx, int vy, int vw, int vh,
                  float dt);

  SurfaceProgram* Surface(unsigned features);
  void BindFrame(SurfaceProgram& p);
  void BindMaterial(SurfaceProgram& p, const Material& m, GLuint texture);
  void BindLights(SurfaceProgram& p, int lightSet);
  // Everything one opaque or transparent item draws with: its program and the frame's uniforms,
  // the shadow map, its material and lights, its culling, its mesh's vertex array (blending is
  // the caller's). Null when the item cannot be drawn (no mesh on the GPU, no program).
  GpuMesh* BindItem(const DrawItem& it);
  // The surface program's features for drawing with `m` and the queue's light set `lightSet`.
  unsigned FeaturesOf(const Material& m, bool receiveShadows, int lightSet) const;
  // Uploads 4x4 matrices of `items` (in order) into the instance buffer.
  void UploadInstances(const std::vector<DrawItem>& items);
  void BindInstances(size_t firstInstance);
  void BindIdentityInstance();
  void SetCull(bool doubleSided, bool flip);
  void SetBlend(bool on, BlendMode mode);
  void DrawMesh(GpuMesh& g, int subMesh, int instances);
  // Streams the dynamic vertices and indices (quads, ribbons, sprites) and draws them with
  // `material`; with `viewProj` given they are in that space instead of the camera's, unfogged.
  void DrawDynamic(const Material& m, GLuint texture, bool blended, const Matrix4x4* viewProj = nullptr);

  std::string error_;
  GpuCache cache_;
  RenderQueue queue_;
  RenderStats stats_;
  Target target_, resolve_;
  BloomPass bloom_;
  FxaaPass fxaa_;
  std::unordered_map<unsigned, SurfaceProgram> surfaces_;
  GLuint shadowProgram_ = 0;
  GLint shadowViewProj_ = -1;
  SimpleProgram sky_, projector_;
  GLuint instanceVbo_ = 0;
  size_t instanceBytes_ = 0;
  std::vector<float> instanceData_;
  GLuint dynamicVao_ = 0, dynamicVbo_ = 0, dynamicIbo_ = 0, emptyVao_ = 0;
  size_t dynamicVboBytes_ = 0, dynamicIboBytes_ = 0;
  std::vector<GpuVertex> dynVertices_;
  std::vector<uint16_t> dynIndices_;
  std::vector<int> order_;
  std::vector<DrawItem> projected_;
  std::vector<const ParticleSystem*> systems_;
  std::vector<FlareSprite> sprites_;
  std::vector<FlareSource> flareSources_;
  std::vector<Camera*> cameras_;

  // Shadow map of the main light.
  GLuint shadowFbo_ = 0, shadowTex_ = 0;
  int shadowSize_ = 0;
  bool shadowActive_ = false;
  Matrix4x4 shadowMatrix_;
  Vector4 shadowParams_;
  float shadowTaps_ = 1;
  unsigned fogFeature_ = 0;  // the scene's fog law, as a surface feature

  // Camera pass state.
  ViewInfo view_;
  int passStamp_ = 0;
  int frame_ = 0;
  bool cullFlipped_ = false;  // the camera mirrors
  std::map<std::pair<int, int>, FlareQuery> flareQueries_;  // by (flare, camera) instance ids
};

// True for a GL_VERSION string of OpenGL ES 3.0 or later ("OpenGL ES 3.2 Mesa 22.3.6").
bool IsGles3OrLater(const char* version);

// Reads back `fbo`'s colour as RGBA8 rows, top row first (as image files store them).
std::vector<uint8_t> ReadPixels(GLuint fbo, int width, int height);

}  // namespace engine::gles
