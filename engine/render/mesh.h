#pragma once
// Triangle meshes on the CPU side. Game code may read and rewrite vertices (dents, skid marks);
// every change bumps `version` so the renderer re-uploads only what changed. A renderer that
// deforms a shared mesh takes its own copy first (MeshFilter::mesh()).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math/bounds.h"
#include "engine/core/math/color.h"
#include "engine/core/math/vector.h"

namespace engine {

class Mesh;

// A coarser stand-in for a mesh, drawn while the object covers less than `screenHeight` of the
// picture's height (see Mesh::lods).
struct MeshLod {
  std::shared_ptr<Mesh> mesh;
  float screenHeight = 0;
};

class Mesh {
 public:
  std::string name;
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector4> tangents;
  std::vector<Color> colors;
  std::vector<Vector2> uv;
  // One index list per sub-mesh; sub-mesh i is drawn with the renderer's material i.
  std::vector<std::vector<int>> subMeshes{{}};
  Bounds bounds;
  bool dynamic = false;  // rewritten often: kept in a streaming buffer
  uint64_t version = 1;
  // Levels of detail: coarser stand-ins, finest first, each with the same sub-meshes as this mesh
  // (one may be empty: that part is left out at that distance). A camera draws the last whose
  // `screenHeight` is above the share of its picture's height the object covers; none, this mesh.
  // The object's size is its mesh bounds' diagonal times its largest scale, so a spinning wheel
  // keeps its level. A copy made for deforming (MeshFilter::mesh()) keeps the undeformed levels.
  std::vector<MeshLod> lods;
  // Drawn into shadow maps in this mesh's place: a coarse shape with the same outline, since a
  // shadow map texel is centimetres wide. Null: the mesh itself.
  std::shared_ptr<Mesh> shadowCaster;

  int vertexCount() const { return static_cast<int>(vertices.size()); }
  int subMeshCount() const { return static_cast<int>(subMeshes.size()); }
  // Sub-mesh 0's indices, or all of them concatenated.
  const std::vector<int>& triangles() const { return subMeshes.front(); }
  std::vector<int> allTriangles() const;
  void SetTriangles(std::vector<int> indices, int subMesh = 0);
  void Clear();

  void RecalculateBounds();
  // Smooth normals from the triangles (area weighted).
  void RecalculateNormals();
  void RecalculateTangents();
  void MarkChanged() { ++version; }
  // True when every index of every sub-mesh points at a vertex and every attribute list is
  // either empty or as long as `vertices`.
  bool IsValid() const;

  std::shared_ptr<Mesh> Clone() const { return std::make_shared<Mesh>(*this); }
};

// What to draw of `mesh` for an object covering `screenHeight` of the picture's height: the mesh
// itself or one of its levels of detail.
const std::shared_ptr<Mesh>& MeshForScreenHeight(const std::shared_ptr<Mesh>& mesh, float screenHeight);

}  // namespace engine
