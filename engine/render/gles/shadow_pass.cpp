// The sun's shadow map: one orthographic depth map around the part of the main camera's view
// that lies within the quality level's shadow distance. The box is a sphere's bound, so it keeps
// its size as the camera turns, and its centre moves in whole texels, so shadow edges stand
// still instead of crawling as the camera travels.
#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/gles/forward_renderer.h"
#include "engine/render/quality.h"
#include "engine/render/registry.h"

namespace engine::gles {

namespace {
// Casters up to this far behind the lit volume (towards the sun) still throw shadows into it.
constexpr float kCasterReach = 150;

Camera* ShadowCamera() {
  if (Camera* m = Camera::main()) return m->isActiveAndEnabled() ? m : nullptr;
  for (Camera* c : Camera::allCameras())
    if (c->isActiveAndEnabled()) return c;
  return nullptr;
}
}  // namespace

void ForwardRenderer::ShadowPass(const RenderRegistry& reg, const QualityLevel& q) {
  shadowActive_ = false;
  stats_.shadowCasters = 0;
  if (queue_.mainLight < 0 || q.shadowMapSize <= 0 || q.shadowDistance <= 0 || !shadowProgram_) return;
  const FrameLight& sun = queue_.lights[static_cast<size_t>(queue_.mainLight)];
  if (sun.light->shadows == LightShadows::None || sun.light->shadowStrength <= 0) return;
  Camera* cam = ShadowCamera();
  if (!cam) return;

  // Bounding sphere of the view slice [near, min(far, shadow distance)].
  const float n = std::max(cam->nearClipPlane, 0.01f);
  const float f = std::max(n + 0.1f, std::min(cam->farClipPlane, q.shadowDistance));
  const float aspect = cam->aspect();
  Vector3 centre;
  float radius;
  if (cam->orthographic) {
    const float hx = cam->orthographicSize * aspect, hy = cam->orthographicSize;
    centre = Vector3{0, 0, (n + f) * 0.5f};
    radius = std::sqrt(hx * hx + hy * hy + (f - n) * (f - n) * 0.25f);
  } else {
    const float ty = std::tan(Mathf::Clamp(cam->fieldOfView, 1.0f, 170.0f) * Mathf::Deg2Rad * 0.5f), tx = ty * aspect;
    const float k = tx * tx + ty * ty;
    // The point on the view axis equally far from the near and far corners.
    float z = (k + 1) * (f + n) * 0.5f;
    if (z > f) z = f;
    centre = Vector3{0, 0, z};
    radius = std::max(std::sqrt(k * n * n + (n - z) * (n - z)), std::sqrt(k * f * f + (f - z) * (f - z)));
  }
  radius = std::ceil(radius);  // whole metres: the map's scale only changes in steps
  centre = cam->cameraToWorldMatrix().MultiplyPoint3x4(centre);

  const int size = q.shadowMapSize;
  if (shadowSize_ != size) {
    if (!shadowTex_) {
      glGenTextures(1, &shadowTex_);
      glGenFramebuffers(1, &shadowFbo_);
    }
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    shadowSize_ = size;
  }

  // Light space: looking along the sun's direction, centre snapped to whole texels.
  const Vector3 dir = sun.direction.normalized();
  const Quaternion rot = Quaternion::LookRotation(dir, std::fabs(dir.y) > 0.99f ? Vector3::forward() : Vector3::up());
  const float texel = 2 * radius / static_cast<float>(size);
  Vector3 lc = Quaternion::Inverse(rot) * centre;
  lc.x = std::floor(lc.x / texel) * texel;
  lc.y = std::floor(lc.y / texel) * texel;
  centre = rot * lc;
  const Vector3 eye = centre - dir * (radius + kCasterReach);
  const Matrix4x4 view = Matrix4x4::TRS(eye, rot, Vector3::one()).inverse();
  const Matrix4x4 proj = Matrix4x4::Ortho(-radius, radius, -radius, radius, 0.0f, 2 * radius + kCasterReach);
  const Matrix4x4 lightVP = proj * view;

  // What of the view gets shadows: the camera's volume cut at the shadow distance.
  const Matrix4x4 seenProj = cam->orthographic
                                 ? Matrix4x4::Ortho(-cam->orthographicSize * aspect, cam->orthographicSize * aspect,
                                                    -cam->orthographicSize, cam->orthographicSize, n, f)
                                 : Matrix4x4::Perspective(Mathf::Clamp(cam->fieldOfView, 1.0f, 170.0f), aspect, n, f);
  const Frustum seen = Frustum::FromMatrix(seenProj * cam->worldToCameraMatrix());
  queue_.BuildShadowCasters(reg, Frustum::FromMatrix(lightVP), seen, dir);
  stats_.shadowCasters = static_cast<int>(queue_.shadowCasters.size());

  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, size, size);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearDepthf(1);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);
  // Both faces cast, so open shapes (a road sign, a tree's leaves) still throw a shadow; the
  // slope-scaled offset keeps lit faces from shadowing themselves.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 4.0f);
  glUseProgram(shadowProgram_);
  glUniformMatrix4fv(shadowViewProj_, 1, GL_FALSE, lightVP.m.data());
  UploadInstances(queue_.shadowCasters);
  const int trianglesBefore = stats_.triangles;
  for (const DrawBatch& b : queue_.shadowBatches) {
    const DrawItem& it = queue_.shadowCasters[static_cast<size_t>(b.first)];
    GpuMesh* g = cache_.Get(*it.mesh);
    if (!g) continue;
    glBindVertexArray(g->vao);
    BindInstances(static_cast<size_t>(b.first));
    DrawMesh(*g, it.subMesh, b.count);
  }
  glBindVertexArray(0);
  glDisable(GL_POLYGON_OFFSET_FILL);
  stats_.shadowTriangles = stats_.triangles - trianglesBefore;

  Matrix4x4 bias = Matrix4x4::identity();
  bias(0, 0) = bias(1, 1) = bias(2, 2) = 0.5f;
  bias(0, 3) = bias(1, 3) = bias(2, 3) = 0.5f;
  shadowMatrix_ = bias * lightVP;
  const float fadeStart = q.shadowDistance * 0.8f;
  shadowParams_ = Vector4{texel * 1.5f, Mathf::Clamp01(sun.light->shadowStrength), fadeStart, q.shadowDistance - fadeStart};
  shadowTaps_ = (q.softShadows && sun.light->shadows == LightShadows::Soft) ? 4.0f : 1.0f;
  shadowActive_ = true;
}

}  // namespace engine::gles
