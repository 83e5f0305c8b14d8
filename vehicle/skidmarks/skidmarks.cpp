#include "vehicle/skidmarks/skidmarks.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"

using namespace engine;

void TROVA_GVM_Skidmarks::Awake() {
  maxMarks = std::max(maxMarks, 1);
  skidmarks.assign(static_cast<size_t>(maxMarks), markSection{});
  auto* filter = GetComponent<MeshFilter>();
  if (!filter) filter = gameObject()->AddComponent<MeshFilter>();
  if (!filter->sharedMesh) {
    filter->sharedMesh = std::make_shared<Mesh>();
    filter->sharedMesh->name = "Skidmarks";
  }
  // The manager's mesh is its own, rewritten in place whenever the ring changes.
  mesh_ = filter->mesh();
  mesh_->dynamic = true;
  if (auto* r = GetComponent<MeshRenderer>()) {
    r->castShadows = false;
    r->receiveShadows = false;
  }
}

void TROVA_GVM_Skidmarks::Start() {
  // Sections are kept in world space: the mesh is drawn from the origin.
  if (transform()->position() != Vector3::zero()) transform()->SetPosition(Vector3::zero());
}

int TROVA_GVM_Skidmarks::AddSkidMark(Vector3 pos, Vector3 normal, float intensity, int lastIndex) {
  intensity = std::min(intensity, 1.0f);
  if (!(intensity >= 0) || skidmarks.empty()) return -1;  // negative (or not a number): the strip ends
  if (lastIndex < 0) lastIndex = -1;
  const int index = numMarks;
  markSection& s = Slot(index);
  s.pos = pos + normal * groundOffset;
  s.normal = normal;
  s.intensity = intensity;
  s.lastIndex = lastIndex;
  if (lastIndex != -1) {
    markSection& p = Slot(lastIndex);
    Vector3 x = Vector3::Cross(s.pos - p.pos, normal).normalized();
    // A wheel that did not move (or moved straight along the normal) gives no sideways
    // direction: the strip keeps the one it had, or stays a line until it moves.
    if (x == Vector3::zero()) x = p.tangent.xyz().normalized();
    s.posl = s.pos + x * (markWidth * 0.5f);
    s.posr = s.pos - x * (markWidth * 0.5f);
    s.tangent = Vector4(x, 1);
    if (p.lastIndex == -1) {
      p.tangent = s.tangent;
      p.posl = s.posl;
      p.posr = s.posr;
    }
  } else {
    s.posl = s.posr = s.pos;
    s.tangent = Vector4(Vector3::zero(), 1);
  }
  updated = true;
  ++numMarks;
  return index;
}

void TROVA_GVM_Skidmarks::LateUpdate() {
  if (updated) UpdateSkidmarksMesh();
}

void TROVA_GVM_Skidmarks::UpdateSkidmarksMesh() {
  updated = false;
  if (!mesh_) return;
  Mesh& m = *mesh_;
  // Cleared, not freed: after the first full ring a rebuild allocates nothing.
  m.vertices.clear();
  m.normals.clear();
  m.tangents.clear();
  m.colors.clear();
  m.uv.clear();
  m.subMeshes.resize(1);
  std::vector<int>& tris = m.subMeshes[0];
  tris.clear();
  const int ring = static_cast<int>(skidmarks.size());
  const int visited = std::min(numMarks, ring);
  for (int i = 0; i < visited; ++i) {
    const markSection& s = skidmarks[static_cast<size_t>(i)];
    // Joined to its predecessor only while that has not been overwritten.
    if (s.lastIndex == -1 || s.lastIndex <= numMarks - ring) continue;
    const markSection& p = Slot(s.lastIndex);
    const int k = m.vertexCount();
    m.vertices.insert(m.vertices.end(), {p.posl, p.posr, s.posl, s.posr});
    m.normals.insert(m.normals.end(), {p.normal, p.normal, s.normal, s.normal});
    m.tangents.insert(m.tangents.end(), {p.tangent, p.tangent, s.tangent, s.tangent});
    m.colors.insert(m.colors.end(),
                    {Color(0, 0, 0, p.intensity), Color(0, 0, 0, p.intensity), Color(0, 0, 0, s.intensity),
                     Color(0, 0, 0, s.intensity)});
    m.uv.insert(m.uv.end(), {Vector2{0, 0}, Vector2{1, 0}, Vector2{0, 1}, Vector2{1, 1}});
    tris.insert(tris.end(), {k, k + 2, k + 1, k + 2, k + 3, k + 1});
  }
  m.RecalculateBounds();
  m.MarkChanged();
}

void TROVA_GVM_Skidmarks::ClearSkidmarks() {
  std::fill(skidmarks.begin(), skidmarks.end(), markSection{});
  numMarks = 0;
  UpdateSkidmarksMesh();
}
