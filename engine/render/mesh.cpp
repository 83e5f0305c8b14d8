/*
 * Rebuilds a mesh's derived data from its vertices and index lists, and picks which level of
 * detail to draw. Normals and tangents are summed per triangle into the corner vertices and then
 * normalised, so vertices shared by triangles come out smooth. Tangents are built from the normals
 * and uv, so those must be up to date first.
 */
#include "engine/render/mesh.h"

#include <cmath>

namespace engine {

// The last matching level wins, which relies on the finest-first order. With levels at 0.5 and
// 0.2, a height of 0.3 picks the first, 0.1 the second, and exactly 0.5 keeps the mesh itself. The
// result refers to the argument or to an entry of its `lods`, so it lasts only as long as they do.
const std::shared_ptr<Mesh>& MeshForScreenHeight(const std::shared_ptr<Mesh>& mesh, float screenHeight) {
  const std::shared_ptr<Mesh>* chosen = &mesh;
  for (const MeshLod& lod : mesh->lods)
    if (lod.mesh && screenHeight < lod.screenHeight) chosen = &lod.mesh;
  return *chosen;
}

std::vector<int> Mesh::allTriangles() const {
  std::vector<int> out;
  for (const auto& s : subMeshes) out.insert(out.end(), s.begin(), s.end());
  return out;
}

void Mesh::SetTriangles(std::vector<int> indices, int subMesh) {
  if (subMesh < 0) return;
  // Slots skipped over by a high index become empty sub-meshes.
  if (static_cast<size_t>(subMesh) >= subMeshes.size()) subMeshes.resize(static_cast<size_t>(subMesh) + 1);
  subMeshes[static_cast<size_t>(subMesh)] = std::move(indices);
  MarkChanged();
}

void Mesh::Clear() {
  vertices.clear();
  normals.clear();
  tangents.clear();
  colors.clear();
  uv.clear();
  // One empty sub-mesh stays, because triangles() reads the front of the list.
  subMeshes.assign(1, {});
  bounds = Bounds{};
  MarkChanged();
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds = Bounds{};
    return;
  }
  Vector3 lo = vertices.front(), hi = vertices.front();
  for (const Vector3& v : vertices) {
    lo = Vector3::Min(lo, v);
    hi = Vector3::Max(hi, v);
  }
  bounds.SetMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vector3{});
  for (const auto& s : subMeshes) {
    // One or two leftover indices at the end are ignored.
    for (size_t i = 0; i + 2 < s.size(); i += 3) {
      const auto a = static_cast<size_t>(s[i]), b = static_cast<size_t>(s[i + 1]), c = static_cast<size_t>(s[i + 2]);
      if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
      // Clockwise seen from the front, as the renderer expects: (b - a) x (c - a) points outwards.
      const Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
      // The cross product is left unnormalised: its length is twice the triangle's area, which
      // gives larger triangles more weight.
      normals[a] += n;
      normals[b] += n;
      normals[c] += n;
    }
  }
  for (Vector3& n : normals) n = n.normalized();
  MarkChanged();
}

void Mesh::RecalculateTangents() {
  tangents.assign(vertices.size(), Vector4{1, 0, 0, 1});
  if (uv.size() != vertices.size() || normals.size() != vertices.size()) return;
  std::vector<Vector3> tan(vertices.size());
  for (const auto& s : subMeshes) {
    for (size_t i = 0; i + 2 < s.size(); i += 3) {
      const auto a = static_cast<size_t>(s[i]), b = static_cast<size_t>(s[i + 1]), c = static_cast<size_t>(s[i + 2]);
      if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
      const Vector3 e1 = vertices[b] - vertices[a], e2 = vertices[c] - vertices[a];
      const Vector2 d1 = uv[b] - uv[a], d2 = uv[c] - uv[a];
      const float det = d1.x * d2.y - d2.x * d1.y;
      // Triangles with next to no area in uv space give no direction, and dividing by their
      // determinant would blow up.
      if (std::fabs(det) < 1e-12f) continue;
      const Vector3 t = (e1 * d2.y - e2 * d1.y) / det;
      tan[a] += t;
      tan[b] += t;
      tan[c] += t;
    }
  }
  for (size_t i = 0; i < vertices.size(); ++i) {
    const Vector3 n = normals[i];
    // Removes the part along the normal, so the tangent lies in the surface. Where nothing
    // remains, the default set above stays.
    const Vector3 t = (tan[i] - n * Vector3::Dot(n, tan[i])).normalized();
    if (t.sqrMagnitude() > 0) tangents[i] = Vector4{t, 1};
  }
  MarkChanged();
}

bool Mesh::IsValid() const {
  const size_t n = vertices.size();
  auto ok = [n](size_t s) { return s == 0 || s == n; };
  if (!ok(normals.size()) || !ok(tangents.size()) || !ok(colors.size()) || !ok(uv.size())) return false;
  for (const auto& s : subMeshes) {
    if (s.size() % 3 != 0) return false;
    for (int i : s)
      if (i < 0 || static_cast<size_t>(i) >= n) return false;
  }
  return true;
}

}  // namespace engine
