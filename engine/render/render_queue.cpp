#include "engine/render/render_queue.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/registry.h"
#include "engine/render/text_mesh.h"

namespace engine {

namespace {
float Determinant3(const Matrix4x4& m) {
  return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) - m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
         m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
}

bool SphereTouchesBox(Vector3 c, float r, const Bounds& b) {
  return (b.ClosestPoint(c) - c).sqrMagnitude() <= r * r;
}

// Opaque order: queue, then everything that must match for two items to share one draw.
bool OpaqueBefore(const DrawItem& a, const DrawItem& b) {
  if (a.material->renderQueue != b.material->renderQueue) return a.material->renderQueue < b.material->renderQueue;
  if (a.material != b.material) return a.material < b.material;
  if (a.mesh->get() != b.mesh->get()) return a.mesh->get() < b.mesh->get();
  if (a.subMesh != b.subMesh) return a.subMesh < b.subMesh;
  if (a.flip != b.flip) return a.flip < b.flip;
  if (a.receiveShadows != b.receiveShadows) return a.receiveShadows < b.receiveShadows;
  if (a.lightSet != b.lightSet) return a.lightSet < b.lightSet;
  return a.distance < b.distance;  // near first within a batch: the depth test rejects more
}

// The largest factor by which `m` stretches a length.
float MaxScale(const Matrix4x4& m) {
  float s = 0;
  for (int c = 0; c < 3; ++c) s = std::max(s, m(0, c) * m(0, c) + m(1, c) * m(1, c) + m(2, c) * m(2, c));
  return std::sqrt(s);
}

bool SameBatch(const DrawItem& a, const DrawItem& b) {
  return a.material == b.material && a.mesh->get() == b.mesh->get() && a.subMesh == b.subMesh && a.flip == b.flip &&
         a.receiveShadows == b.receiveShadows && a.lightSet == b.lightSet;
}
}  // namespace

float ScreenHeight(const ViewInfo& view, const Mesh& mesh, const Matrix4x4& model, float distance) {
  const float size = 2 * mesh.bounds.extents.magnitude() * MaxScale(model);
  // The picture spans 2 / P11 in view-space height: at `distance` for a perspective view (whose
  // clip w is the depth), everywhere for an orthographic one.
  const float p11 = std::fabs(view.projection(1, 1));
  const bool perspective = view.projection(3, 3) == 0;
  return size * p11 * 0.5f / (perspective ? std::max(distance, 1e-3f) : 1.0f);
}

void RenderQueue::CollectLights(const RenderRegistry& reg) {
  lights.clear();
  mainLight = -1;
  float best = -1;
  for (const Light* l : reg.lights) {
    if (!(l->intensity > 0) || (l->color.r <= 0 && l->color.g <= 0 && l->color.b <= 0)) continue;
    FrameLight f;
    f.light = l;
    f.type = l->type;
    f.position = l->transform()->position();
    f.direction = l->transform()->forward();
    f.color = l->color * l->intensity;
    f.range = std::max(l->range, 1e-3f);
    const float half = Mathf::Clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f * Mathf::Deg2Rad;
    f.cosOuter = std::cos(half);
    // The inner, fully lit cone is four fifths of the outer one, giving a soft rim.
    f.cosInner = std::cos(half * 0.8f);
    f.luminance = l->luminance();
    f.cullingMask = l->cullingMask;
    lights.push_back(f);
    if (l->type == LightType::Directional) {
      // Shadow casting suns win over brighter ones that cast nothing.
      const float score = f.luminance + (l->shadows != LightShadows::None ? 1000.0f : 0.0f);
      if (score > best) {
        best = score;
        mainLight = static_cast<int>(lights.size()) - 1;
      }
    }
  }
}

int RenderQueue::SelectLights(const Bounds& b, int layer, int pixelLights, Vector3 eye) {
  candidates_.clear();
  for (size_t i = 0; i < lights.size(); ++i) {
    if (static_cast<int>(i) == mainLight) continue;
    const FrameLight& f = lights[i];
    if (!((f.cullingMask >> layer) & 1)) continue;
    float score = f.luminance;
    if (f.type != LightType::Directional) {
      if (!SphereTouchesBox(f.position, f.range, b)) continue;
      const float d = (b.ClosestPoint(f.position) - f.position).magnitude() / f.range;
      // Near the camera a light covers more of the picture: on a long object (a road piece) the
      // lamps close by win the per-pixel slots over brighter ones far down the road.
      const float seen = f.range / (f.range + 0.25f * (f.position - eye).magnitude());
      score = f.luminance * (1 - d * d) * seen;
    }
    const LightRenderMode mode = f.light->renderMode;
    candidates_.push_back(Candidate{static_cast<int>(i), score, mode == LightRenderMode::ForceVertex,
                                    mode == LightRenderMode::ForcePixel});
  }
  if (candidates_.empty()) return 0;
  std::sort(candidates_.begin(), candidates_.end(), [](const Candidate& a, const Candidate& c) {
    if (a.forcePixel != c.forcePixel) return a.forcePixel;
    if (a.score != c.score) return a.score > c.score;
    return a.index < c.index;
  });
  LightSet s;
  const int budget = std::min(pixelLights, LightSet::kMaxPixel);
  for (const Candidate& c : candidates_) {
    const bool pixel = !c.vertexOnly && (c.forcePixel || s.pixelCount < budget) && s.pixelCount < LightSet::kMaxPixel;
    if (pixel) {
      s.pixel[s.pixelCount++] = static_cast<int16_t>(c.index);
    } else if (s.vertexCount < LightSet::kMaxVertex) {
      s.vertex[s.vertexCount++] = static_cast<int16_t>(c.index);
    }
  }
  // Keep index order inside each group so equal sets compare equal whatever the scores did.
  std::sort(s.pixel.begin(), s.pixel.begin() + s.pixelCount);
  std::sort(s.vertex.begin(), s.vertex.begin() + s.vertexCount);
  // Neighbours usually share a set (a car's parts): look back a little before adding one.
  const int n = static_cast<int>(lightSets.size());
  for (int i = n - 1; i >= std::max(0, n - 16); --i)
    if (lightSets[static_cast<size_t>(i)] == s) return i;
  lightSets.push_back(s);
  return n;
}

void RenderQueue::Add(const std::shared_ptr<Mesh>& full, const std::shared_ptr<Material>* materials, int materialCount,
                      const Matrix4x4& model, const Bounds& b, int layer, bool receive, bool cast,
                      const ViewInfo& view, int pixelLights) {
  const float distance = (b.center - view.position).magnitude();
  const std::shared_ptr<Mesh>& mesh =
      full->lods.empty() ? full : MeshForScreenHeight(full, ScreenHeight(view, *full, model, distance));
  const int subs = mesh->subMeshCount();
  int lightSet = -1;  // chosen once per object, on first need
  for (int s = 0; s < subs; ++s) {
    if (mesh->subMeshes[static_cast<size_t>(s)].empty()) continue;
    // Like the engine the game was made for: extra sub-meshes reuse the last material.
    Material* m = materialCount <= 0 ? nullptr : materials[std::min(s, materialCount - 1)].get();
    if (!m) continue;
    if (lightSet < 0) lightSet = m->unlit ? 0 : SelectLights(b, layer, pixelLights, view.position);
    DrawItem it;
    it.mesh = &mesh;
    it.subMesh = s;
    it.material = m;
    it.model = model;
    it.bounds = b;
    it.distance = distance;
    it.layer = layer;
    it.lightSet = m->unlit ? 0 : lightSet;
    it.flip = Determinant3(model) < 0;
    it.receiveShadows = receive && !m->unlit;
    it.castShadows = cast && m->castShadows;
    (m->transparent ? transparent : opaque).push_back(it);
  }
}

void RenderQueue::Build(const RenderRegistry& reg, const ViewInfo& view, int pixelLights) {
  lightSets.clear();
  lightSets.emplace_back();
  opaque.clear();
  transparent.clear();
  opaqueBatches.clear();
  visibleCount = culledCount = 0;

  for (MeshRenderer* r : reg.meshRenderers) {
    const MeshFilter* f = r->GetComponent<MeshFilter>();
    if (!f || !f->sharedMesh || f->sharedMesh->vertices.empty() || r->sharedMaterials.empty()) continue;
    const int layer = r->gameObject()->layer();
    const Bounds b = r->bounds();
    if (!((view.cullingMask >> layer) & 1) || !view.frustum.Intersects(b)) {
      ++culledCount;
      continue;
    }
    ++visibleCount;
    r->isVisible = true;
    Add(f->sharedMesh, r->sharedMaterials.data(), static_cast<int>(r->sharedMaterials.size()), r->transform()->localToWorldMatrix(), b, layer, r->receiveShadows,
        r->castShadows, view, pixelLights);
  }
  for (TextMesh* t : reg.texts) {
    const std::shared_ptr<Mesh>& mesh = t->mesh();
    if (mesh->vertices.empty()) continue;
    const int layer = t->gameObject()->layer();
    const Matrix4x4& model = t->transform()->localToWorldMatrix();
    Bounds b(model.MultiplyPoint3x4(mesh->bounds.center), Vector3{});
    for (int i = 0; i < 8; ++i) {
      const Vector3 e = mesh->bounds.extents;
      b.Encapsulate(model.MultiplyPoint3x4(mesh->bounds.center +
                                           Vector3{(i & 1) ? e.x : -e.x, (i & 2) ? e.y : -e.y, (i & 4) ? e.z : -e.z}));
    }
    if (!((view.cullingMask >> layer) & 1) || !view.frustum.Intersects(b)) {
      ++culledCount;
      continue;
    }
    ++visibleCount;
    Add(mesh, &t->material(), 1, model, b, layer, false, false, view, 0);
  }

  std::sort(opaque.begin(), opaque.end(), OpaqueBefore);
  Batch(opaque, opaqueBatches);
  // Batches near to far (each by its nearest copy, which sorts first in it): what is drawn first
  // hides what lies behind it from the depth test, so covered pixels are never shaded. On a
  // software rasteriser that is most of a frame's cost.
  std::stable_sort(opaqueBatches.begin(), opaqueBatches.end(), [this](const DrawBatch& a, const DrawBatch& b) {
    const DrawItem& x = opaque[static_cast<size_t>(a.first)];
    const DrawItem& y = opaque[static_cast<size_t>(b.first)];
    if (x.material->renderQueue != y.material->renderQueue) return x.material->renderQueue < y.material->renderQueue;
    return x.distance < y.distance;
  });
  // Transparent: far to near so each blends over what is behind it; queue first.
  std::stable_sort(transparent.begin(), transparent.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.material->renderQueue != b.material->renderQueue) return a.material->renderQueue < b.material->renderQueue;
    return a.distance > b.distance;
  });
}

namespace {
// Whether a caster's shadow can fall inside `seen` (the part of the view that gets shadows). Its
// shadow is the box swept along the light's direction `dir` (unit), down to `floor` (the lowest
// receiver; below it there is nothing to fall on) or without end when the light does not shine
// downwards. The sweep lies wholly outside a plane when both of its ends do.
bool ShadowCanReach(const Frustum& seen, Vector3 dir, const Bounds& b, float floor) {
  const bool endless = !(dir.y < -1e-4f);
  const float reach = endless ? 0 : std::max(0.0f, b.max().y - floor) / -dir.y;
  const Vector3 far = b.center + dir * reach;
  for (const Plane& p : seen.planes) {
    const float r = b.extents.x * std::fabs(p.normal.x) + b.extents.y * std::fabs(p.normal.y) +
                    b.extents.z * std::fabs(p.normal.z);
    if (p.SignedDistance(b.center) + r >= 0) continue;
    if (endless ? Vector3::Dot(p.normal, dir) <= 0 : p.SignedDistance(far) + r < 0) return false;
  }
  return true;
}
}  // namespace

void RenderQueue::BuildShadowCasters(const RenderRegistry& reg, const Frustum& volume, const Frustum& seen, Vector3 dir) {
  shadowCasters.clear();
  shadowBatches.clear();
  dir = dir.normalized();
  // The lowest surface in view that takes shadows: a shadow that has passed below it lands nowhere.
  float floor = std::numeric_limits<float>::infinity();
  for (MeshRenderer* r : reg.meshRenderers) {
    if (!r->receiveShadows) continue;
    const MeshFilter* f = r->GetComponent<MeshFilter>();
    if (!f || !f->sharedMesh || f->sharedMesh->vertices.empty()) continue;
    const Bounds b = r->bounds();
    if (b.min().y < floor && seen.Intersects(b)) floor = b.min().y;
  }
  if (floor == std::numeric_limits<float>::infinity()) return;  // nothing in view takes a shadow
  for (MeshRenderer* r : reg.meshRenderers) {
    if (!r->castShadows) continue;
    const MeshFilter* f = r->GetComponent<MeshFilter>();
    if (!f || !f->sharedMesh || f->sharedMesh->vertices.empty() || r->sharedMaterials.empty()) continue;
    const Bounds b = r->bounds();
    if (!volume.Intersects(b) || !ShadowCanReach(seen, dir, b, floor)) continue;
    const std::shared_ptr<Mesh>& caster = f->sharedMesh->shadowCaster ? f->sharedMesh->shadowCaster : f->sharedMesh;
    const Mesh& mesh = *caster;
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
      if (mesh.subMeshes[static_cast<size_t>(s)].empty()) continue;
      const auto& mats = r->sharedMaterials;
      Material* m = mats[static_cast<size_t>(std::min<int>(s, static_cast<int>(mats.size()) - 1))].get();
      if (!m || !m->castShadows || m->transparent) continue;
      DrawItem it;
      it.mesh = &caster;
      it.subMesh = s;
      // Depth only: every caster shares one stand-in material so that copies batch together.
      it.material = nullptr;
      it.model = r->transform()->localToWorldMatrix();
      it.bounds = b;
      it.flip = Determinant3(it.model) < 0;
      it.castShadows = true;
      shadowCasters.push_back(it);
    }
  }
  std::sort(shadowCasters.begin(), shadowCasters.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.mesh->get() != b.mesh->get()) return a.mesh->get() < b.mesh->get();
    if (a.subMesh != b.subMesh) return a.subMesh < b.subMesh;
    return a.flip < b.flip;
  });
  for (int i = 0; i < static_cast<int>(shadowCasters.size());) {
    int j = i + 1;
    const DrawItem& a = shadowCasters[static_cast<size_t>(i)];
    while (j < static_cast<int>(shadowCasters.size())) {
      const DrawItem& b = shadowCasters[static_cast<size_t>(j)];
      if (b.mesh->get() != a.mesh->get() || b.subMesh != a.subMesh || b.flip != a.flip) break;
      ++j;
    }
    shadowBatches.push_back(DrawBatch{i, j - i});
    i = j;
  }
}

void RenderQueue::Batch(std::vector<DrawItem>& items, std::vector<DrawBatch>& batches) {
  for (int i = 0; i < static_cast<int>(items.size());) {
    int j = i + 1;
    while (j < static_cast<int>(items.size()) && SameBatch(items[static_cast<size_t>(i)], items[static_cast<size_t>(j)])) ++j;
    batches.push_back(DrawBatch{i, j - i});
    i = j;
  }
}

}  // namespace engine
