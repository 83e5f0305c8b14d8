// Light projectors: every opaque surface the camera sees inside a projector's volume is drawn
// once more with the projector's pattern mapped onto it from the projector's point of view.
#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/builtin_textures.h"
#include "engine/render/gles/forward_renderer.h"
#include "engine/render/projector.h"
#include "engine/render/registry.h"

namespace engine::gles {

// Redraws on top of depth that the opaque surfaces have already written, so it has to run after
// them, with the queue and view_ still describing the same picture.
void ForwardRenderer::DrawProjectors(const RenderRegistry& reg) {
  if (reg.projectors.empty() || !projector_.id || queue_.opaque.empty()) return;
  for (const Projector* pj : reg.projectors) {
    if (!pj->material) continue;
    const Material& m = *pj->material;
    // Added black changes nothing, but multiplying by black darkens, so Multiply is exempt from
    // the skip.
    if (m.color.r <= 0 && m.color.g <= 0 && m.color.b <= 0 && m.blendMode != BlendMode::Multiply) continue;
    const Matrix4x4 vp = pj->viewProjection();
    const Frustum fr = Frustum::FromMatrix(vp);
    projected_.clear();
    for (const DrawItem& it : queue_.opaque) {
      // A set bit excludes its layer: with a mask of 8, layer 3 gives (8 >> 3) & 1 = 1 and is left
      // out.
      if ((pj->ignoreLayers >> it.layer) & 1) continue;
      if (!fr.Intersects(it.bounds)) continue;
      projected_.push_back(it);
    }
    if (projected_.empty()) continue;
    // Brings equal mesh, submesh and flip together so that each run below becomes one instanced
    // draw. The address order itself has no meaning.
    std::sort(projected_.begin(), projected_.end(), [](const DrawItem& a, const DrawItem& b) {
      if (a.mesh->get() != b.mesh->get()) return a.mesh->get() < b.mesh->get();
      if (a.subMesh != b.subMesh) return a.subMesh < b.subMesh;
      return a.flip < b.flip;
    });
    // Has to follow the sort: the draw loop passes positions in projected_ to BindInstances.
    UploadInstances(projected_);

    glUseProgram(projector_.id);
    glUniformMatrix4fv(projector_.viewProj, 1, GL_FALSE, view_.viewProjection.m.data());
    glUniformMatrix4fv(projector_.extraMatrix, 1, GL_FALSE, vp.m.data());
    glUniform4f(projector_.color, m.color.r, m.color.g, m.color.b, m.color.a);
    // Opaque projector materials add light; transparent ones use their blend mode.
    const BlendMode mode = m.transparent ? m.blendMode : BlendMode::Additive;
    // The fragment shader tests this against 0.5 and 1.5 to pick its output form, which must suit
    // the blend function set below.
    const float blend = mode == BlendMode::Alpha ? 0.0f : (mode == BlendMode::Additive ? 1.0f : 2.0f);
    glUniform4f(projector_.params, blend, pj->orthographic ? 1.0f : 0.0f, 1, 0);
    const Vector3 fwd = pj->transform()->forward(), pos = pj->transform()->position();
    glUniform4f(projector_.params2, fwd.x, fwd.y, fwd.z, 0);
    // The colorB slot carries the projector's position here; the shader measures depth along the
    // forward vector from it.
    glUniform4f(projector_.colorB, pos.x, pos.y, pos.z, 0);
    glUniform4f(projector_.extra, pj->nearClipPlane, pj->farClipPlane, 0, 0);
    glUniform1i(projector_.tex, 0);
    glActiveTexture(GL_TEXTURE0);
    const GLuint tex = cache_.Get(m.mainTexture ? m.mainTexture : BuiltinTextures::Spot());
    glBindTexture(GL_TEXTURE_2D, tex);
    // Borders clamp so the pattern never repeats outside its cone.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glEnable(GL_DEPTH_TEST);
    // The same surface is drawn twice, so equal depth must pass; the negative offset pulls it
    // slightly nearer to absorb rounding. With depth writes off, the next projector meets the same
    // depth.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1, -1);
    glEnable(GL_BLEND);
    switch (mode) {
      // All three modes use GL_ZERO, GL_ONE for alpha, which leaves the target's alpha as it was.
      // Additive takes the source at GL_ONE because the shader has already multiplied by pattern
      // alpha.
      case BlendMode::Alpha: glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE); break;
      case BlendMode::Additive: glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE); break;
      case BlendMode::Multiply: glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ZERO, GL_ONE); break;
    }
    // For sorted items A A A B, i = 0 and j = 3 draw three instances, then i moves to 3. A mesh
    // without buffers is skipped, yet i still advances past its run.
    for (size_t i = 0; i < projected_.size();) {
      size_t j = i + 1;
      const DrawItem& a = projected_[i];
      while (j < projected_.size() && projected_[j].mesh->get() == a.mesh->get() && projected_[j].subMesh == a.subMesh &&
             projected_[j].flip == a.flip)
        ++j;
      if (GpuMesh* g = cache_.Get(*a.mesh)) {
        SetCull(a.material->doubleSided, a.flip);
        glBindVertexArray(g->vao);
        BindInstances(i);
        DrawMesh(*g, a.subMesh, static_cast<int>(j - i));
      }
      i = j;
    }
    glBindVertexArray(0);
    // The sampler state belongs to the texture: put repeat back for materials that tile it.
    if (m.mainTexture && m.mainTexture->repeat) {
      glBindTexture(GL_TEXTURE_2D, tex);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

}  // namespace engine::gles
