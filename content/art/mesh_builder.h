#pragma once
// Builds the procedural meshes. Faces are flat shaded (each face has its own vertices carrying its
// face normal), which gives the faceted low-poly look and keeps lighting right without smoothing
// groups. Winding follows the renderer: a triangle (a, b, c) faces where (b - a) x (c - a) points;
// the *Facing helpers take an outward direction instead and order the corners to match.
//
// Lengths are metres. Texture coordinates are box mapped from the face normal in metres divided by
// the current tile size, so any tiling texture lies at a real-world scale.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math/color.h"
#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"
#include "engine/render/mesh.h"

namespace content::art {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

// A side view outline: x of each point is the forward coordinate z, y is height. Counter-clockwise
// (interior on the left when walking it) as seen with z to the right and y up.
using Outline = std::vector<Vector2>;

class MeshBuilder {
 public:
  explicit MeshBuilder(int subMeshCount = 1);

  void SetSubMesh(int index);
  int subMesh() const { return sub_; }
  // Vertex colour of everything added from now on; a mesh that never sets one has no colours.
  void SetColor(Color c) {
    color_ = c;
    useColors_ = true;
  }
  // Metres per texture repeat for box-mapped coordinates.
  void SetUvTile(float metres) { uvTile_ = {metres, metres}; }
  // Separate repeats across (u: x or z) and up (v: y, or z on level faces).
  void SetUvTile(float uMetres, float vMetres) { uvTile_ = {uMetres, vMetres}; }
  // Every later point goes through this matrix first (rigid moves and uniform scale only).
  void SetTransform(const engine::Matrix4x4& m) { xf_ = m; }
  void ResetTransform() { xf_ = engine::Matrix4x4::identity(); }

  // -- raw access for smooth surfaces --
  int Vertex(Vector3 p, Vector3 n, Vector2 uv);
  void Indices(int a, int b, int c);

  // -- flat faces --
  void Triangle(Vector3 a, Vector3 b, Vector3 c);
  void Triangle(Vector3 a, Vector3 b, Vector3 c, Vector2 ua, Vector2 ub, Vector2 uc);
  void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d);
  void QuadFacing(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 outward);
  // Quad with explicit texture coordinates per corner.
  void QuadUv(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector2 ua, Vector2 ub, Vector2 uc, Vector2 ud,
              Vector3 outward);
  // A planar simple polygon (convex or not), facing `outward`.
  void Polygon(const std::vector<Vector3>& loop, Vector3 outward);

  // -- closed solids --
  void Box(Vector3 centre, Vector3 size);
  // A box with chamfered edges (bevel in metres), axis aligned.
  void BevelBox(Vector3 centre, Vector3 size, float bevel);
  // A side outline extruded across x (centre `xCentre`, half width `halfWidth`), every edge
  // chamfered by `bevel`.
  void Extrude(const Outline& outline, float halfWidth, float bevel, float xCentre = 0);
  // Cylinder (or frustum) from `a` to `b`, capped at both ends.
  void Cylinder(Vector3 a, Vector3 b, float radius, int segments, bool smooth = false);
  void Frustum(Vector3 a, Vector3 b, float radiusA, float radiusB, int segments, bool smooth = false);
  // A rough faceted ball: an icosahedron split once (or, `split` false, left whole: the same
  // ball in a quarter of the triangles), each corner pushed in or out by up to `jitter` of the
  // radius, the same way for the same seed.
  void Blob(Vector3 centre, Vector3 radii, float jitter, unsigned seed, bool split = true);

  bool empty() const { return vertices_.empty(); }
  // The finished mesh: bounds, tangents, one index list per sub-mesh.
  std::shared_ptr<engine::Mesh> Build(std::string name) const;

 private:
  Vector3 P(Vector3 p) const { return xf_.MultiplyPoint3x4(p); }
  Vector2 BoxUv(Vector3 p, Vector3 n) const;
  void FlatTriangleWorld(Vector3 a, Vector3 b, Vector3 c);
  int Push(Vector3 p, Vector3 n, Vector2 uv);

  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<Vector2> uv_;
  std::vector<Color> colors_;
  Color color_ = Color::white();
  bool useColors_ = false;
  std::vector<std::vector<int>> subs_;
  int sub_ = 0;
  Vector2 uvTile_{1.0f, 1.0f};
  engine::Matrix4x4 xf_ = engine::Matrix4x4::identity();
};

// -- outline helpers --

// Signed area (positive when counter-clockwise).
float SignedArea(const Outline& outline);
// Each edge moved inwards by `distance` (mitred corners).
Outline Inset(const Outline& outline, float distance);
// Triangles of a simple polygon (counter-clockwise), as index triples into it.
std::vector<int> Triangulate(const Outline& outline);
// The outermost forward coordinates of the outline at height y: {rearmost, frontmost}.
// Returns {0, 0} when the height misses the outline.
Vector2 SpanAt(const Outline& outline, float y);

}  // namespace content::art
