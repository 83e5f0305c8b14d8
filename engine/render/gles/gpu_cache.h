#pragma once
// GPU copies of meshes and textures. An entry is keyed by the CPU object and remembers its
// `version`: a changed mesh (a dent, a skid-mark strip) is uploaded again before its next draw,
// an unchanged one never. Entries hold only weak references, so a mesh that dies takes its GPU
// buffers with it at the next sweep, and a new mesh at the same address is never mistaken for it.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/gles/gl.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine::gles {

struct GpuMesh {
  struct SubMesh {
    GLsizei count = 0;
    uintptr_t offset = 0;  // bytes into the index buffer
  };
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLenum indexType = GL_UNSIGNED_SHORT;
  std::vector<SubMesh> subMeshes;
  uint64_t version = 0;
  size_t vertexBytes = 0, indexBytes = 0;  // allocated sizes, reused when a rewrite fits
  std::weak_ptr<Mesh> owner;
};

struct GpuTexture {
  GLuint id = 0;
  uint64_t version = 0;
  std::weak_ptr<Texture> owner;
};

// Interleaved vertex as the GPU reads it.
struct GpuVertex {
  float position[3];
  float normal[3];
  float uv[2];
  uint8_t color[4];
};

class GpuCache {
 public:
  GpuCache() = default;
  ~GpuCache();
  GpuCache(const GpuCache&) = delete;
  GpuCache& operator=(const GpuCache&) = delete;

  // The mesh's buffers, uploaded now if new or changed. Null for an invalid mesh (logged once).
  GpuMesh* Get(const std::shared_ptr<Mesh>& mesh);
  // The texture object (0 for none), uploaded now if new or changed.
  GLuint Get(const std::shared_ptr<Texture>& texture);
  // Frees what belonged to dead meshes and textures.
  void Sweep();

  int uploadsThisFrame = 0;  // meshes and textures sent to the GPU since the last reset
  size_t meshCount() const { return meshes_.size(); }

 private:
  void Upload(GpuMesh& g, const Mesh& m);
  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  std::unordered_map<const Texture*, GpuTexture> textures_;
  std::vector<GpuVertex> scratchVertices_;
  std::vector<uint8_t> scratchIndices_;
};

// Points the VAO's vertex attributes 0..3 at the bound array buffer laid out as GpuVertex.
void SetVertexLayout();

}  // namespace engine::gles
