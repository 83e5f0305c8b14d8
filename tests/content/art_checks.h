#pragma once
// Geometry checks shared by the art tests: mesh-space ray casts, closed-surface measures and a
// harness with the art registered.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>
#include <optional>
#include <string>
#include <vector>

#include "content/art/art.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "tests/support/harness.h"

namespace arttest {

using engine::Mesh;
using engine::Vector3;

struct Tri {
  Vector3 a, b, c;
  Vector3 normal() const { return Vector3::Cross(b - a, c - a).normalized(); }
  float area() const { return Vector3::Cross(b - a, c - a).magnitude() * 0.5f; }
  Vector3 centroid() const { return (a + b + c) / 3.0f; }
};

inline std::vector<Tri> Triangles(const Mesh& m, int subMesh = -1) {
  std::vector<Tri> out;
  for (int s = 0; s < m.subMeshCount(); ++s) {
    if (subMesh >= 0 && s != subMesh) continue;
    const auto& idx = m.subMeshes[static_cast<size_t>(s)];
    for (size_t i = 0; i + 2 < idx.size(); i += 3)
      out.push_back({m.vertices[static_cast<size_t>(idx[i])], m.vertices[static_cast<size_t>(idx[i + 1])],
                     m.vertices[static_cast<size_t>(idx[i + 2])]});
  }
  return out;
}

// Volume enclosed, positive when the faces wind outwards.
inline double SignedVolume(const Mesh& m) {
  double v = 0;
  for (const Tri& t : Triangles(m)) v += Vector3::Dot(t.a, Vector3::Cross(t.b, t.c));
  return v / 6.0;
}

// For a closed surface the area-weighted normals cancel; what is left, relative to the total
// area, measures how open the surface is.
inline double Openness(const Mesh& m) {
  Vector3 sum;
  double area = 0;
  for (const Tri& t : Triangles(m)) {
    sum += Vector3::Cross(t.b - t.a, t.c - t.a) * 0.5f;
    area += t.area();
  }
  return area > 0 ? sum.magnitude() / area : 0;
}

// The mesh split into its separate solids: triangles joined through vertices at the same place.
inline std::vector<Mesh> Pieces(const Mesh& m) {
  const auto tris = Triangles(m);
  std::map<std::tuple<long, long, long>, int> weld;
  std::vector<int> parent;
  auto id = [&](Vector3 v) {
    const auto key = std::make_tuple(std::lround(v.x * 1e4), std::lround(v.y * 1e4), std::lround(v.z * 1e4));
    auto [it, fresh] = weld.emplace(key, static_cast<int>(parent.size()));
    if (fresh) parent.push_back(it->second);
    return it->second;
  };
  auto find = [&](int x) {
    while (parent[static_cast<size_t>(x)] != x) x = parent[static_cast<size_t>(x)] = parent[static_cast<size_t>(parent[static_cast<size_t>(x)])];
    return x;
  };
  std::vector<int> corner;
  for (const Tri& t : tris) {
    const int a = id(t.a), b = id(t.b), c = id(t.c);
    parent[static_cast<size_t>(find(b))] = find(a);
    parent[static_cast<size_t>(find(c))] = find(a);
    corner.push_back(a);
  }
  std::map<int, Mesh> groups;
  for (size_t i = 0; i < tris.size(); ++i) {
    Mesh& g = groups[find(corner[i])];
    const int base = g.vertexCount();
    g.vertices.insert(g.vertices.end(), {tris[i].a, tris[i].b, tris[i].c});
    g.subMeshes[0].insert(g.subMeshes[0].end(), {base, base + 1, base + 2});
  }
  std::vector<Mesh> out;
  for (auto& [root, g] : groups) out.push_back(std::move(g));
  return out;
}

// Distance along the ray to the nearest triangle it crosses (either side), if any.
inline std::optional<float> RayHit(const std::vector<Tri>& tris, Vector3 origin, Vector3 dir) {
  std::optional<float> best;
  for (const Tri& t : tris) {
    const Vector3 e1 = t.b - t.a, e2 = t.c - t.a;
    const Vector3 p = Vector3::Cross(dir, e2);
    const float det = Vector3::Dot(e1, p);
    if (std::fabs(det) < 1e-9f) continue;
    const Vector3 s = origin - t.a;
    const float u = Vector3::Dot(s, p) / det;
    if (u < 0 || u > 1) continue;
    const Vector3 q = Vector3::Cross(s, e1);
    const float v = Vector3::Dot(dir, q) / det;
    if (v < 0 || u + v > 1) continue;
    const float d = Vector3::Dot(e2, q) / det;
    if (d > 1e-5f && (!best || d < *best)) best = d;
  }
  return best;
}

// An engine with the art registered (the first time in a process, everything gets generated).
class ArtTest : public ::testing::Test {
 protected:
  ArtTest() { content::art::RegisterArtTemplates(); }
  lrtest::Harness h;

  engine::GameObject* Make(const std::string& templateName) {
    const auto t = engine::Resources::FindTemplate(templateName);
    EXPECT_NE(t, nullptr) << templateName;
    return t ? engine::Instantiate(*t) : nullptr;
  }
};

inline const Mesh* MeshOf(const engine::Transform* t) {
  if (!t) return nullptr;
  const auto* f = t->gameObject()->GetComponent<engine::MeshFilter>();
  return f && f->sharedMesh ? f->sharedMesh.get() : nullptr;
}

// World-space bounds of every renderer under `root`.
inline engine::Bounds WorldBounds(const engine::GameObject& root) {
  engine::Bounds b;
  bool first = true;
  for (auto* r : root.GetComponentsInChildren<engine::MeshRenderer>(true)) {
    const engine::Bounds rb = r->bounds();
    if (first) {
      b = rb;
      first = false;
    } else {
      b.Encapsulate(rb);
    }
  }
  return b;
}

}  // namespace arttest
