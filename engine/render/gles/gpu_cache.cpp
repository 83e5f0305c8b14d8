/*
 * Builds GL buffers and textures from CPU objects on first use, and again when the cached version
 * or owner no longer matches. A mesh lookup packs vertices and indices through Upload into scratch
 * vectors reused from mesh to mesh; a texture lookup sends its pixels directly. A lookup that
 * finds its entry current makes no GL call. Sweep and the destructor give the GL names back, so
 * like the uploads they need the context current.
 */
#include "engine/render/gles/gpu_cache.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/math/mathf.h"
#include "engine/render/gles/shaders.h"

namespace engine::gles {

// Each pointer call records the array buffer bound at that moment into the bound VAO, so both have
// to be bound before this runs.
void SetVertexLayout() {
  const auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
  glEnableVertexAttribArray(kPosition);
  glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(GpuVertex, position)));
  glEnableVertexAttribArray(kNormal);
  glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(GpuVertex, normal)));
  glEnableVertexAttribArray(kUv);
  glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(GpuVertex, uv)));
  glEnableVertexAttribArray(kColor);
  // Normalised bytes: 255 reaches the shader as 1.0 and 128 as about 0.502.
  glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(offsetof(GpuVertex, color)));
}

GpuCache::~GpuCache() {
  for (auto& [k, g] : meshes_) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
  }
  for (auto& [k, t] : textures_) glDeleteTextures(1, &t.id);
}

GpuMesh* GpuCache::Get(const std::shared_ptr<Mesh>& mesh) {
  if (!mesh) return nullptr;
  auto [it, fresh] = meshes_.try_emplace(mesh.get());
  GpuMesh& g = it->second;
  // An entry whose owner died belongs to an old mesh that lived at this address.
  const bool stale = !fresh && g.owner.lock() != mesh;
  if (fresh || stale || g.version != mesh->version) {
    if (!mesh->IsValid()) {
      if (fresh || g.version != mesh->version)
        Debug::LogError("Mesh '" + mesh->name + "' has indices or attributes that do not match its vertices; not drawn");
      // Recording the broken version and its owner makes the next lookup skip this branch; the
      // cleared submesh list then gives null at the end without another log line.
      g.version = mesh->version;
      g.owner = mesh;
      g.subMeshes.clear();
      return nullptr;
    }
    if (!g.vao) {
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ibo);
    }
    g.owner = mesh;
    Upload(g, *mesh);
    ++uploadsThisFrame;
  }
  // The pointer survives later insertions, since unordered_map nodes do not move, but not the
  // Sweep that erases this entry.
  return g.subMeshes.empty() ? nullptr : &g;
}

void GpuCache::Upload(GpuMesh& g, const Mesh& m) {
  const size_t n = m.vertices.size();
  scratchVertices_.resize(n);
  // A stream whose length differs from the vertex count is ignored whole, and defaults stand in:
  // up normal, zero UV, white.
  const bool hasN = m.normals.size() == n, hasUv = m.uv.size() == n, hasC = m.colors.size() == n;
  for (size_t i = 0; i < n; ++i) {
    GpuVertex& v = scratchVertices_[i];
    const Vector3 p = m.vertices[i];
    v.position[0] = p.x;
    v.position[1] = p.y;
    v.position[2] = p.z;
    const Vector3 nn = hasN ? m.normals[i] : Vector3{0, 1, 0};
    v.normal[0] = nn.x;
    v.normal[1] = nn.y;
    v.normal[2] = nn.z;
    const Vector2 uv = hasUv ? m.uv[i] : Vector2{};
    v.uv[0] = uv.x;
    v.uv[1] = uv.y;
    const Color c = hasC ? m.colors[i] : Color::white();
    // Adding 0.5 rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128.
    for (int k = 0; k < 4; ++k) v.color[k] = static_cast<uint8_t>(Mathf::Clamp01(c[k]) * 255.0f + 0.5f);
  }
  // Up to 65535 vertices the highest index is 65534, which fits 16 bits and stays clear of 65535,
  // the primitive restart value.
  const bool wide = n > 65535;
  const size_t isz = wide ? 4 : 2;
  size_t total = 0;
  for (const auto& s : m.subMeshes) total += s.size();
  scratchIndices_.resize(total * isz);
  g.subMeshes.clear();
  size_t at = 0;
  for (const auto& s : m.subMeshes) {
    g.subMeshes.push_back(GpuMesh::SubMesh{static_cast<GLsizei>(s.size()), at * isz});
    for (int idx : s) {
      if (wide) {
        const auto v = static_cast<uint32_t>(idx);
        std::memcpy(&scratchIndices_[at * 4], &v, 4);
      } else {
        const auto v = static_cast<uint16_t>(idx);
        std::memcpy(&scratchIndices_[at * 2], &v, 2);
      }
      ++at;
    }
  }
  g.indexType = wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;

  // The VAO is bound first because it stores the element buffer binding; with another VAO bound,
  // the index buffer would be attached to that one.
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  const size_t vbytes = std::max<size_t>(n * sizeof(GpuVertex), 1);
  const GLenum usage = m.dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
  // A dynamic mesh that shrinks keeps its larger allocation: 1000 vertices of 36 bytes reserve
  // 36000, and a rewrite with 800 fills only 28800 of them.
  if (m.dynamic && vbytes <= g.vertexBytes) {
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(n * sizeof(GpuVertex)), scratchVertices_.data());
  } else {
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vbytes), n ? scratchVertices_.data() : nullptr, usage);
    g.vertexBytes = vbytes;
  }
  SetVertexLayout();
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  const size_t ibytes = std::max<size_t>(scratchIndices_.size(), 1);
  if (m.dynamic && ibytes <= g.indexBytes) {
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(scratchIndices_.size()), scratchIndices_.data());
  } else {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ibytes), total ? scratchIndices_.data() : nullptr, usage);
    g.indexBytes = ibytes;
  }
  glBindVertexArray(0);
  g.version = m.version;
}

GLuint GpuCache::Get(const std::shared_ptr<Texture>& tex) {
  // A 2 x 2 texture needs 16 bytes; with fewer, glTexImage2D would read past the end of the
  // vector.
  if (!tex || tex->width <= 0 || tex->height <= 0 ||
      tex->pixels.size() < static_cast<size_t>(tex->width) * static_cast<size_t>(tex->height) * 4)
    return 0;
  auto [it, fresh] = textures_.try_emplace(tex.get());
  GpuTexture& g = it->second;
  const bool stale = !fresh && g.owner.lock() != tex;
  if (fresh || stale || g.version != tex->version) {
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width, tex->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, tex->pixels.data());
    const GLint wrap = tex->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (tex->mipmaps) {
      // Needs level 0 in place. Without the full chain, the mipmap filter set next would leave the
      // texture incomplete.
      glGenerateMipmap(GL_TEXTURE_2D);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    g.version = tex->version;
    g.owner = tex;
    ++uploadsThisFrame;
  }
  return g.id;
}

void GpuCache::Sweep() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.owner.expired()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.owner.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine::gles
