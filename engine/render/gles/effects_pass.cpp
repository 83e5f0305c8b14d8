// Particles and trails: geometry rebuilt on the CPU every frame (camera-facing squares and
// ribbons) into reused arrays and streamed to one buffer.
#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/builtin_textures.h"
#include "engine/render/gles/forward_renderer.h"
#include "engine/render/particles.h"
#include "engine/render/registry.h"
#include "engine/render/trail.h"

namespace engine::gles {

namespace {
// The most corners one streamed draw can index with 16-bit indices.
constexpr size_t kMaxDynamicVertices = 65532;

// Appends one vertex. Colour channels are clamped and rounded to bytes, so 0.5 becomes 128 and
// values above 1 become 255.
void PutVertex(std::vector<GpuVertex>& out, Vector3 p, Vector3 n, Vector2 uv, Color c) {
  GpuVertex v;
  v.position[0] = p.x, v.position[1] = p.y, v.position[2] = p.z;
  v.normal[0] = n.x, v.normal[1] = n.y, v.normal[2] = n.z;
  v.uv[0] = uv.x, v.uv[1] = uv.y;
  for (int k = 0; k < 4; ++k) v.color[k] = static_cast<uint8_t>(Mathf::Clamp01(c[k]) * 255.0f + 0.5f);
  out.push_back(v);
}

// Stands in for effects without a material of their own. It is built on first use and shared by
// reference from then on.
const Material& DefaultEffectMaterial() {
  static const Material m = [] {
    Material d;
    d.name = "Default Effect";
    d.unlit = true;
    d.transparent = true;
    d.vertexColors = true;
    return d;
  }();
  return m;
}
}  // namespace

// Draws every system that has live particles, farthest system first, with one streamed draw per
// system. Systems are ordered by their own position only, so two that overlap are not interleaved
// particle by particle.
void ForwardRenderer::DrawParticles(const RenderRegistry& reg, const ViewInfo& view, Vector3 cameraVelocity) {
  systems_.clear();
  for (const ParticleSystem* ps : reg.particleSystems)
    if (ps->particleCount() > 0) systems_.push_back(ps);
  if (systems_.empty()) return;
  std::sort(systems_.begin(), systems_.end(), [&](const ParticleSystem* a, const ParticleSystem* b) {
    return (a->transform()->position() - view.position).sqrMagnitude() > (b->transform()->position() - view.position).sqrMagnitude();
  });
  // Camera axes in the world, for squares that face the viewer.
  const Matrix4x4 camToWorld = view.view.inverse();
  const Vector3 right = camToWorld.MultiplyVector(Vector3::right()).normalized();
  const Vector3 up = camToWorld.MultiplyVector(Vector3::up()).normalized();
  const Vector3 back = -view.forward;
  glEnable(GL_DEPTH_TEST);
  // Particles are hidden by the scene but write no depth, so a near one cannot cut away another
  // drawn after it.
  glDepthMask(GL_FALSE);
  for (const ParticleSystem* ps : systems_) {
    const Material& m = ps->material ? *ps->material : DefaultEffectMaterial();
    dynVertices_.clear();
    dynIndices_.clear();
    // Four corners each allow 16383 particles, whose highest index is 65531; any beyond that are
    // left out of the draw.
    const int n = std::min(ps->particleCount(), static_cast<int>(kMaxDynamicVertices / 4));
    order_.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) order_[static_cast<size_t>(i)] = i;
    const ParticleSystem::Particle* pts = ps->particles();
    // Only alpha blending depends on the order here, so the other modes skip the cost of sorting.
    if (m.blendMode == BlendMode::Alpha) {
      // Far to near, so nearer puffs cover farther ones.
      std::sort(order_.begin(), order_.end(), [&](int a, int b) {
        return Vector3::Dot(ps->WorldPosition(pts[a]) - view.position, view.forward) >
               Vector3::Dot(ps->WorldPosition(pts[b]) - view.position, view.forward);
      });
    }
    const Vector3 scale = ps->simulationSpace == ParticleSpace::Local ? ps->transform()->lossyScale() : Vector3::one();
    // One size needs one factor, so the three axes are averaged without their signs: a scale of
    // (1, -2, 3) doubles the size.
    const float sizeScale = (std::fabs(scale.x) + std::fabs(scale.y) + std::fabs(scale.z)) / 3.0f;
    const ParticleSystem::Renderer& how = ps->renderer;
    const bool stretch = how.renderMode == ParticleRenderMode::Stretch;
    const Vector3 cameraMotion = cameraVelocity * how.cameraVelocityScale;
    for (int k : order_) {
      const ParticleSystem::Particle& p = pts[k];
      const Vector3 c = ps->WorldPosition(p);
      const float size = ps->CurrentSize(p) * sizeScale;
      if (stretch) {
        // A streak from the particle back along its motion as the camera sees it.
        const Vector3 motion = ps->WorldVelocity(p) - cameraMotion;
        const float speed = motion.magnitude();
        // A particle that hardly moves has no usable direction, and dividing by its speed would
        // blow up, so its streak follows the camera's up axis.
        const Vector3 along = speed > 1e-4f ? motion / speed : up;
        // For example, size 0.1 with length scale 2, and speed 10 with velocity scale 0.05, give
        // 0.2 + 0.5 = 0.7.
        const float length = size * how.lengthScale + speed * how.velocityScale;
        const Vector3 tail = c - along * length;
        // The sphere sits at the middle of the streak; adding the size to its radius covers the
        // width as well.
        if (!view.frustum.IntersectsSphere(c - along * (0.5f * length), 0.5f * length + size)) continue;
        // Perpendicular to both the streak and the line to the eye, so the flat side faces the
        // viewer. The product vanishes when the streak points at the eye, and the camera's right
        // axis is used then.
        Vector3 side = Vector3::Cross(along, view.position - c);
        const float sl = side.magnitude();
        side = (sl > 1e-6f ? side / sl : right) * (0.5f * size);
        const Color col = ps->CurrentColor(p);
        const Vector3 n = (view.position - c).normalized();
        const auto b = static_cast<uint16_t>(dynVertices_.size());
        // Wound as a camera-facing square is, with its up the streak's tail.
        PutVertex(dynVertices_, c - side, n, {0, 0}, col);
        PutVertex(dynVertices_, tail - side, n, {0, 1}, col);
        PutVertex(dynVertices_, tail + side, n, {1, 1}, col);
        PutVertex(dynVertices_, c + side, n, {1, 0}, col);
        dynIndices_.insert(dynIndices_.end(), {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2), b,
                                               static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3)});
        continue;
      }
      // The corner of a rotated square lies about 0.71 of its size from the centre, so a radius of
      // one size covers any rotation.
      if (!view.frustum.IntersectsSphere(c, size)) continue;
      const float h = size * 0.5f;
      const float rad = p.rotation * Mathf::Deg2Rad;
      const float cs = std::cos(rad), sn = std::sin(rad);
      // Half-axes of the square turned by the particle's rotation: at 90 degrees ax points up and
      // ay points left.
      const Vector3 ax = (right * cs + up * sn) * h, ay = (up * cs - right * sn) * h;
      const Color col = ps->CurrentColor(p);
      const auto b = static_cast<uint16_t>(dynVertices_.size());
      PutVertex(dynVertices_, c - ax - ay, back, {0, 0}, col);
      PutVertex(dynVertices_, c - ax + ay, back, {0, 1}, col);
      PutVertex(dynVertices_, c + ax + ay, back, {1, 1}, col);
      PutVertex(dynVertices_, c + ax - ay, back, {1, 0}, col);
      dynIndices_.insert(dynIndices_.end(), {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2), b,
                                             static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3)});
    }
    // Counted from the vertices, so culled particles are not included.
    stats_.particles += static_cast<int>(dynVertices_.size() / 4);
    const GLuint tex = cache_.Get(m.mainTexture ? m.mainTexture : BuiltinTextures::SoftDisc());
    DrawDynamic(m, tex, true);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Builds a ribbon for each visible trail, two vertices per point, always turned towards the
// viewer. Each trail is a draw of its own.
void ForwardRenderer::DrawTrails(const RenderRegistry& reg, const ViewInfo& view) {
  if (reg.trails.empty()) return;
  const float now = Time::time();
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  for (TrailRenderer* tr : reg.trails) {
    const int count = tr->positionCount();
    // The lifetime is a divisor further down, so zero or less has to be skipped here.
    if (count < 1 || tr->time <= 0) continue;
    if (!((view.cullingMask >> tr->gameObject()->layer()) & 1) || !view.frustum.Intersects(tr->bounds())) continue;
    // Render clears this once per frame, so it ends up true if at least one camera drew the trail.
    tr->isVisible = true;
    const Material* mp = tr->sharedMaterial().get();
    const Material& m = mp ? *mp : DefaultEffectMaterial();
    dynVertices_.clear();
    dynIndices_.clear();
    // Oldest first, then the object itself when it has moved on from the newest point.
    const Vector3 head = tr->transform()->position();
    // The threshold is a squared distance: the head is added once it is more than 0.0001 units
    // from the newest point.
    const bool withHead = tr->emitting && (head - tr->GetPosition(count - 1)).sqrMagnitude() > 1e-8f;
    const int n = std::min(count + (withHead ? 1 : 0), static_cast<int>(kMaxDynamicVertices / 2));
    // When there are too many points the oldest are dropped: 40001 points keep 32766 and skip
    // 7235.
    const int skip = count + (withHead ? 1 : 0) - n;
    auto pointAt = [&](int i) { return i < count ? tr->GetPosition(i) : head; };
    auto ageAt = [&](int i) { return i < count ? now - tr->GetPointTime(i) : 0.0f; };
    // A single point has no direction and makes no segment.
    if (n < 2) continue;
    for (int i = skip; i < skip + n; ++i) {
      const Vector3 p = pointAt(i);
      // Neighbours are clamped to the drawn range, so inner points use the direction across both
      // sides and the ends use their only segment.
      const Vector3 prev = pointAt(std::max(skip, i - 1)), next = pointAt(std::min(skip + n - 1, i + 1));
      const Vector3 along = (next - prev).normalized();
      Vector3 side = Vector3::Cross(along, view.position - p).normalized();
      // Seen exactly end-on the ribbon has no sideways direction, so the world's up axis supplies
      // one.
      if (side.sqrMagnitude() == 0) side = Vector3::Cross(along, Vector3::up()).normalized();
      // t runs from 0 at the object to 1 where points die.
      const float t = Mathf::Clamp01(ageAt(i) / tr->time);
      // Half the width at this age: from 1 down to 0, at t = 0.25, it is 0.375 to each side of the
      // point.
      const float w = (tr->startWidth + (tr->endWidth - tr->startWidth) * t) * 0.5f;
      const Color c = Color::Lerp(tr->startColor, tr->endColor, t);
      const Vector3 nrm = (view.position - p).normalized();
      PutVertex(dynVertices_, p - side * w, nrm, {t, 0}, c);
      PutVertex(dynVertices_, p + side * w, nrm, {t, 1}, c);
    }
    // Point i owns vertices 2i and 2i + 1, so each segment joins its pair to the next with two
    // triangles.
    for (int i = 0; i + 1 < n; ++i) {
      const auto a = static_cast<uint16_t>(i * 2);
      dynIndices_.insert(dynIndices_.end(), {a, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + 3), a,
                                             static_cast<uint16_t>(a + 3), static_cast<uint16_t>(a + 2)});
    }
    DrawDynamic(m, cache_.Get(m.mainTexture), true);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

}  // namespace engine::gles
