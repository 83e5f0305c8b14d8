// Lens flares. Whether a lamp is hidden is asked of the GPU: a few pixels are depth-tested at the
// lamp after the scene is drawn, inside an occlusion query. The answer is read a frame later when
// it is ready (the first time, at once), and the flare's visibility eases towards it.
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

  // One flare source: tests whether it is hidden, eases its visibility and queues its sprites.
  auto source = [&](int id, Vector3 world, const std::shared_ptr<Flare>& asset, float brightness, Color tint,
                    float fadeSpeed) -> float {
    const Vector4 clip = view.viewProjection * Vector4{world, 1};
    FlareQuery& q = flareQueries_[{id, cam.GetInstanceID()}];
    q.lastFrame = frame_;
    bool onScreen = clip.w > 1e-4f;
    Vector3 ndc;
    if (onScreen) {
      ndc = Vector3{clip.x / clip.w, clip.y / clip.w, clip.z / clip.w};
      onScreen = std::fabs(ndc.x) <= 1 && std::fabs(ndc.y) <= 1 && ndc.z <= 1;
    }
    if (!onScreen) {
      q.target = 0;
      q.pending = false;
    } else {
      if (q.pending) {
        GLuint ready = 0;
        glGetQueryObjectuiv(q.query, GL_QUERY_RESULT_AVAILABLE, &ready);
        if (ready) {
          GLuint any = 0;
          glGetQueryObjectuiv(q.query, GL_QUERY_RESULT, &any);
          q.target = any ? 1.0f : 0.0f;
          q.pending = false;
        }
      }
      if (!q.pending) {
        if (!q.query) glGenQueries(1, &q.query);
        // A 4 x 4 pixel probe at the lamp, nudged a little towards the camera.
        dynVertices_.clear();
        dynIndices_.clear();
        const float hx = 4.0f / static_cast<float>(vw), hy = 4.0f / static_cast<float>(vh);
        Quad(dynVertices_, dynIndices_, ndc.x, ndc.y, hx, hy, std::max(-1.0f, ndc.z - 1e-4f), Color::white());
        glUseProgram(p->id);
        BindFrame(*p);
        glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, identity.m.data());
        p->frameStamp = -1;
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glBeginQuery(GL_ANY_SAMPLES_PASSED_CONSERVATIVE, q.query);
        glBindVertexArray(dynamicVao_);
        glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dynVertices_.size() * sizeof(GpuVertex)), dynVertices_.data(), GL_STREAM_DRAW);
        dynamicVboBytes_ = 0;
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynamicIbo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(dynIndices_.size() * sizeof(uint16_t)), dynIndices_.data(), GL_STREAM_DRAW);
        dynamicIboBytes_ = 0;
        BindIdentityInstance();
        glDisable(GL_CULL_FACE);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        ++stats_.drawCalls;
        glEndQuery(GL_ANY_SAMPLES_PASSED_CONSERVATIVE);
        glBindVertexArray(0);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthFunc(GL_LESS);
        q.pending = true;
        if (!q.known) {
          // Nothing to fade from yet: wait for this answer.
          GLuint any = 0;
          glGetQueryObjectuiv(q.query, GL_QUERY_RESULT, &any);
          q.target = any ? 1.0f : 0.0f;
          q.visibility = q.target;
          q.pending = false;
        }
      }
    }
    if (!q.known) {
      q.known = true;
      q.visibility = q.target;
    } else if (fadeSpeed <= 0) {
      q.visibility = q.target;
    } else {
      q.visibility = Mathf::MoveTowards(q.visibility, q.target, fadeSpeed * dt);
    }
    if (!onScreen || q.visibility <= 0 || brightness <= 0) return q.visibility;

    const std::shared_ptr<Flare>& flare = asset ? asset : Flare::Default();
    // Pixel position in the viewport, and the line through the centre the ghosts lie on.
    const Vector2 at{(ndc.x * 0.5f + 0.5f) * static_cast<float>(vw), (ndc.y * 0.5f + 0.5f) * static_cast<float>(vh)};
    const Vector2 centre{static_cast<float>(vw) * 0.5f, static_cast<float>(vh) * 0.5f};
    const float b = brightness;
    const float strength = std::min(1.0f, b) * q.visibility;
    for (const Flare::Element& e : flare->elements) {
      const std::shared_ptr<Texture>& tex = e.texture ? e.texture : BuiltinTextures::Glow();
      Color c = tint * e.color;
      c = Color{c.r * strength * c.a, c.g * strength * c.a, c.b * strength * c.a, 1};
      sprites.push_back(FlareSprite{tex.get(), &tex, at + (centre - at) * e.position,
                               e.size * static_cast<float>(vh) * std::sqrt(b) * 0.5f, c});
    }
    return q.visibility;
  };

  for (LensFlare* lf : reg.flares) {
    lf->visibility = source(lf->GetInstanceID(), lf->transform()->position(), lf->flare, lf->brightness, lf->color,
                            lf->fadeSpeed);
    lf->visibilityKnown = true;
  }
  // A light's own flare, when its object has no LensFlare: as bright as the light, in its colour.
  for (const Light* l : reg.lights) {
    if (!l->flare || l->GetComponent<LensFlare>()) continue;
    source(l->GetInstanceID(), l->transform()->position(), l->flare, std::min(1.0f, l->intensity), l->color, 3);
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
