// Lens flares. Whether a lamp is hidden is asked of the GPU: a few pixels are depth-tested at the
// lamp after the scene is drawn, inside an occlusion query. The answer is read a frame later when
// it is ready (the first time, at once), and the flare's visibility eases towards it. Every
// probe of a pass goes up in one vertex upload.
#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/builtin_textures.h"
#include "engine/render/camera.h"
#include "engine/render/gles/forward_renderer.h"
#include "engine/render/lens_flare.h"
#include "engine/render/light.h"
#include "engine/render/registry.h"

namespace engine::gles {

namespace {
void PutCorner(std::vector<GpuVertex>& out, float x, float y, float z, float u, float v, Color c) {
  GpuVertex g{};
  g.position[0] = x, g.position[1] = y, g.position[2] = z;
  g.normal[2] = -1;
  g.uv[0] = u, g.uv[1] = v;
  for (int k = 0; k < 4; ++k) g.color[k] = static_cast<uint8_t>(Mathf::Clamp01(c[k]) * 255.0f + 0.5f);
  out.push_back(g);
}

void Quad(std::vector<GpuVertex>& v, std::vector<uint16_t>& idx, float cx, float cy, float hx, float hy, float z, Color c) {
  const auto b = static_cast<uint16_t>(v.size());
  PutCorner(v, cx - hx, cy - hy, z, 0, 0, c);
  PutCorner(v, cx - hx, cy + hy, z, 0, 1, c);
  PutCorner(v, cx + hx, cy + hy, z, 1, 1, c);
  PutCorner(v, cx + hx, cy - hy, z, 1, 0, c);
  idx.insert(idx.end(), {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2), b, static_cast<uint16_t>(b + 2),
                         static_cast<uint16_t>(b + 3)});
}

const Material& SpriteMaterial() {
  static const Material m = [] {
    Material d;
    d.name = "Flare";
    d.unlit = true;
    d.transparent = true;
    d.blendMode = BlendMode::Additive;
    d.vertexColors = true;
    return d;
  }();
  return m;
}
}  // namespace

void ForwardRenderer::DrawFlares(const RenderRegistry& reg, const ViewInfo& view, const Camera& cam, int, int, int vw,
                                 int vh, float dt) {
  SurfaceProgram* p = Surface(kVertexColor);
  if (!p) return;
  std::vector<FlareSprite>& sprites = sprites_;
  sprites.clear();
  const Matrix4x4 identity = Matrix4x4::identity();
  const Material& mat = SpriteMaterial();

  // 1. Every source: where it is on screen, and the answer of last frame's probe if it is in.
  std::vector<FlareSource>& sources = flareSources_;
  sources.clear();
  auto add = [&](int id, Vector3 world, const std::shared_ptr<Flare>& asset, float brightness, Color tint, float fadeSpeed,
                 LensFlare* component) {
    const Vector4 clip = view.viewProjection * Vector4{world, 1};
    FlareQuery& q = flareQueries_[{id, cam.GetInstanceID()}];
    q.lastFrame = frame_;
    FlareSource src{&q, &asset, Vector3{}, brightness, tint, fadeSpeed, component, clip.w > 1e-4f, false};
    if (src.onScreen) {
      src.ndc = Vector3{clip.x / clip.w, clip.y / clip.w, clip.z / clip.w};
      src.onScreen = std::fabs(src.ndc.x) <= 1 && std::fabs(src.ndc.y) <= 1 && src.ndc.z <= 1;
    }
    if (!(brightness > 0)) {
      // A dark lamp (a car's head lamp by day) shows nothing: no probe. When it lights up, its
      // first answer is waited for, as for a lamp seen for the first time.
      src.onScreen = false;
      q.pending = false;
      q.known = false;
    } else if (!src.onScreen) {
      q.target = 0;
      q.pending = false;
    } else if (q.pending) {
      GLuint ready = 0;
      glGetQueryObjectuiv(q.query, GL_QUERY_RESULT_AVAILABLE, &ready);
      if (ready) {
        GLuint any = 0;
        glGetQueryObjectuiv(q.query, GL_QUERY_RESULT, &any);
        q.target = any ? 1.0f : 0.0f;
        q.pending = false;
      }
    }
    src.probe = src.onScreen && !q.pending;
    sources.push_back(src);
  };
  for (LensFlare* lf : reg.flares)
    add(lf->GetInstanceID(), lf->transform()->position(), lf->flare, lf->brightness, lf->color, lf->fadeSpeed, lf);
  // A light's own flare, when its object has no LensFlare: as bright as the light, in its colour.
  for (const Light* l : reg.lights) {
    if (!l->flare || l->GetComponent<LensFlare>()) continue;
    add(l->GetInstanceID(), l->transform()->position(), l->flare, std::min(1.0f, l->intensity), l->color, 3, nullptr);
  }

  // 2. The probes: a 4 x 4 pixel square at each lamp, nudged a little towards the camera, all in
  // one buffer, each drawn inside its own occlusion query.
  dynVertices_.clear();
  const float hx = 4.0f / static_cast<float>(vw), hy = 4.0f / static_cast<float>(vh);
  for (const FlareSource& src : sources) {
    if (!src.probe) continue;
    const float z = std::max(-1.0f, src.ndc.z - 1e-4f);
    const Vector3 corners[6] = {{-hx, -hy, 0}, {-hx, hy, 0}, {hx, hy, 0}, {-hx, -hy, 0}, {hx, hy, 0}, {hx, -hy, 0}};
    for (const Vector3& c : corners) PutCorner(dynVertices_, src.ndc.x + c.x, src.ndc.y + c.y, z, 0, 0, Color::white());
  }
  if (!dynVertices_.empty()) {
    glUseProgram(p->id);
    BindFrame(*p);
    glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, identity.m.data());
    p->frameStamp = -1;
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(dynamicVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
    const size_t bytes = dynVertices_.size() * sizeof(GpuVertex);
    if (bytes > dynamicVboBytes_) dynamicVboBytes_ = std::max(bytes, dynamicVboBytes_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dynamicVboBytes_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), dynVertices_.data());
    BindIdentityInstance();
    glDisable(GL_CULL_FACE);
    GLint first = 0;
    for (FlareSource& src : sources) {
      if (!src.probe) continue;
      FlareQuery& q = *src.query;
      if (!q.query) glGenQueries(1, &q.query);
      glBeginQuery(GL_ANY_SAMPLES_PASSED_CONSERVATIVE, q.query);
      glDrawArrays(GL_TRIANGLES, first, 6);
      glEndQuery(GL_ANY_SAMPLES_PASSED_CONSERVATIVE);
      first += 6;
      ++stats_.drawCalls;
      stats_.triangles += 2;
      q.pending = true;
    }
    glBindVertexArray(0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthFunc(GL_LESS);
    // Nothing to fade from yet for a source seen for the first time: wait for its answer.
    for (FlareSource& src : sources) {
      FlareQuery& q = *src.query;
      if (!src.probe || q.known) continue;
      GLuint any = 0;
      glGetQueryObjectuiv(q.query, GL_QUERY_RESULT, &any);
      q.target = any ? 1.0f : 0.0f;
      q.visibility = q.target;
      q.pending = false;
    }
  }

  // 3. Visibility eases towards the answer; visible flares queue their sprites.
  for (const FlareSource& src : sources) {
    FlareQuery& q = *src.query;
    if (!(src.brightness > 0)) {
      if (src.component) {
        src.component->visibility = 0;
        src.component->visibilityKnown = true;
      }
      continue;
    }
    if (!q.known) {
      q.known = true;
      q.visibility = q.target;
    } else if (src.fadeSpeed <= 0) {
      q.visibility = q.target;
    } else {
      q.visibility = Mathf::MoveTowards(q.visibility, q.target, src.fadeSpeed * dt);
    }
    if (src.component) {
      src.component->visibility = q.visibility;
      src.component->visibilityKnown = true;
    }
    if (!src.onScreen || q.visibility <= 0 || src.brightness <= 0) continue;

    const std::shared_ptr<Flare>& flare = *src.asset ? *src.asset : Flare::Default();
    // Pixel position in the viewport, and the line through the centre the ghosts lie on.
    const Vector2 at{(src.ndc.x * 0.5f + 0.5f) * static_cast<float>(vw), (src.ndc.y * 0.5f + 0.5f) * static_cast<float>(vh)};
    const Vector2 centre{static_cast<float>(vw) * 0.5f, static_cast<float>(vh) * 0.5f};
    const float b = src.brightness;
    const float strength = std::min(1.0f, b) * q.visibility;
    for (const Flare::Element& e : flare->elements) {
      const std::shared_ptr<Texture>& tex = e.texture ? e.texture : BuiltinTextures::Glow();
      Color c = src.tint * e.color;
      c = Color{c.r * strength * c.a, c.g * strength * c.a, c.b * strength * c.a, 1};
      sprites.push_back(FlareSprite{tex.get(), &tex, at + (centre - at) * e.position,
                                    e.size * static_cast<float>(vh) * std::sqrt(b) * 0.5f, c});
    }
  }
  if (sprites.empty()) return;
  std::stable_sort(sprites.begin(), sprites.end(), [](const FlareSprite& a, const FlareSprite& b) { return a.key < b.key; });
  const Matrix4x4 pixels = Matrix4x4::Ortho(0, static_cast<float>(vw), 0, static_cast<float>(vh), -1, 1);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  for (size_t i = 0; i < sprites.size();) {
    size_t j = i;
    dynVertices_.clear();
    dynIndices_.clear();
    while (j < sprites.size() && sprites[j].key == sprites[i].key && dynVertices_.size() + 4 < 65532) {
      const FlareSprite& s = sprites[j];
      Quad(dynVertices_, dynIndices_, s.centre.x, s.centre.y, s.half, s.half, 0, s.color);
      ++j;
    }
    // Sprites live in the viewport's pixels and take no fog.
    DrawDynamic(mat, cache_.Get(*sprites[i].texture), true, &pixels);
    i = j;
  }
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
}

}  // namespace engine::gles
