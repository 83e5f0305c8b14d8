/*
 * Builds each mesh once, in a static local filled on the first call, and hands out that same
 * pointer afterwards. The cube and quad are put together from Face; the plane and sphere lay out a
 * vertex grid and index its cells. Finish comes last because it works from the completed arrays.
 */
#include "engine/render/primitives.h"

#include <cmath>

#include "engine/core/math/mathf.h"

namespace engine::Primitives {

namespace {
// A face with outward normal n = u x v; corners wind so that (b - a) x (c - a) = n.
void Face(Mesh& m, Vector3 c, Vector3 u, Vector3 v) {
  // u and v are half edges, so the face spans 2u by 2v; edges of 0.5 give a cross product only
  // 0.25 long.
  const Vector3 n = Vector3::Cross(u, v).normalized();
  // Taken before the corners are added: the cube's second face gets 4 and so indices 4, 5, 6 and
  // 4, 6, 7.
  const int b = m.vertexCount();
  const Vector3 corners[4] = {c - u - v, c + u - v, c + u + v, c - u + v};
  const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    m.vertices.push_back(corners[i]);
    m.normals.push_back(n);
    m.uv.push_back(uvs[i]);
  }
  m.subMeshes[0].insert(m.subMeshes[0].end(), {b, b + 1, b + 2, b, b + 2, b + 3});
}

std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> m) {
  m->RecalculateBounds();
  m->RecalculateTangents();
  return m;
}
}  // namespace

const std::shared_ptr<Mesh>& Cube() {
  static const std::shared_ptr<Mesh> mesh = [] {
    auto m = std::make_shared<Mesh>();
    m->name = "Cube";
    const float h = 0.5f;
    const Vector3 X{h, 0, 0}, Y{0, h, 0}, Z{0, 0, h};
    Face(*m, X, Y, Z);
    Face(*m, -X, Z, Y);
    Face(*m, Y, Z, X);
    Face(*m, -Y, X, Z);
    Face(*m, Z, X, Y);
    Face(*m, -Z, Y, X);
    return Finish(m);
  }();
  return mesh;
}

const std::shared_ptr<Mesh>& Quad() {
  static const std::shared_ptr<Mesh> mesh = [] {
    auto m = std::make_shared<Mesh>();
    m->name = "Quad";
    // Up x right is -Z. With the first edge running up, Face's coordinates would lie sideways, so
    // they are replaced before Finish.
    Face(*m, Vector3{}, Vector3{0, 0.5f, 0}, Vector3{0.5f, 0, 0});
    // Texture coordinates run with x right and y up as seen by the viewer.
    m->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    return Finish(m);
  }();
  return mesh;
}

const std::shared_ptr<Mesh>& Plane() {
  static const std::shared_ptr<Mesh> mesh = [] {
    auto m = std::make_shared<Mesh>();
    m->name = "Plane";
    const int n = 10;
    for (int z = 0; z <= n; ++z)
      for (int x = 0; x <= n; ++x) {
        m->vertices.push_back(Vector3{static_cast<float>(x) - 5, 0, static_cast<float>(z) - 5});
        m->normals.push_back(Vector3::up());
        m->uv.push_back(Vector2{static_cast<float>(x) / n, static_cast<float>(z) / n});
      }
    auto& idx = m->subMeshes[0];
    for (int z = 0; z < n; ++z)
      for (int x = 0; x < n; ++x) {
        // A row holds n + 1 = 11 vertices: cell x = 2, z = 1 has corners 13, 14, 24 and 25.
        const int a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
        // (c - a) x (b - a) = +Z x +X = +Y: up.
        idx.insert(idx.end(), {a, c, d, a, d, b});
      }
    return Finish(m);
  }();
  return mesh;
}

const std::shared_ptr<Mesh>& Sphere() {
  static const std::shared_ptr<Mesh> mesh = [] {
    auto m = std::make_shared<Mesh>();
    m->name = "Sphere";
    const int rings = 12, segs = 24;
    for (int r = 0; r <= rings; ++r) {
      const float phi = static_cast<float>(r) / rings * Mathf::PI;
      // The last column repeats the first one's positions with u = 1 instead of 0, so the texture
      // does not run backwards across the seam.
      for (int s = 0; s <= segs; ++s) {
        const float th = static_cast<float>(s) / segs * 2 * Mathf::PI;
        const Vector3 n{std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th)};
        m->vertices.push_back(n * 0.5f);
        m->normals.push_back(n);
        m->uv.push_back(Vector2{static_cast<float>(s) / segs, 1 - static_cast<float>(r) / rings});
      }
    }
    auto& idx = m->subMeshes[0];
    for (int r = 0; r < rings; ++r)
      for (int s = 0; s < segs; ++s) {
        const int a = r * (segs + 1) + s, b = a + 1, c = a + segs + 1, d = c + 1;
        // At the poles a ring shrinks to a point, leaving one triangle of each cell without area.
        idx.insert(idx.end(), {a, b, d, a, d, c});
      }
    return Finish(m);
  }();
  return mesh;
}

}  // namespace engine::Primitives
