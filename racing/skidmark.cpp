#include "racing/skidmark.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"

using namespace engine;

namespace CVLN {

namespace {
constexpr int kVertices = TROVA_Skidmark::MAX_MARKS * 4;
constexpr int kIndices = TROVA_Skidmark::MAX_MARKS * 6;

// Left and right edges of a section across its direction of travel.
void Edges(TROVA_Skidmark::MarkSection& s, Vector3 at, Vector3 dir) {
  s.Posl = at + dir * (TROVA_Skidmark::MARK_WIDTH * 0.5f);
  s.Posr = at - dir * (TROVA_Skidmark::MARK_WIDTH * 0.5f);
  s.Tangent = {dir.x, dir.y, dir.z, 1};
}
}  // namespace

// The mesh exists from Awake so a wheel that starts first can already lay marks.
void TROVA_Skidmark::Awake() {
  mesh_ = std::make_shared<Mesh>();
  mesh_->name = "Skidmarks";
  mesh_->dynamic = true;
  mesh_->vertices.assign(kVertices, Vector3{});
  mesh_->normals.assign(kVertices, Vector3{});
  mesh_->tangents.assign(kVertices, Vector4{});
  mesh_->colors.assign(kVertices, Color(0, 0, 0, 0));
  mesh_->uv.assign(kVertices, Vector2{});
  mesh_->subMeshes = {std::vector<int>(kIndices, 0)};
}

void TROVA_Skidmark::Start() {
  for (MarkSection& s : skidmarks) s = MarkSection{};
  auto* filter = GetComponent<MeshFilter>();
  if (!filter) filter = gameObject()->AddComponent<MeshFilter>();
  filter->sharedMesh = mesh_;
  auto* renderer = GetComponent<MeshRenderer>();
  if (!renderer) renderer = gameObject()->AddComponent<MeshRenderer>();
  renderer->castShadows = false;
  renderer->receiveShadows = false;
  if (skidmarksMaterial) renderer->sharedMaterials = {skidmarksMaterial};
}

int TROVA_Skidmark::AddSkidMark(Vector3 pos, Vector3 normal, float intensity, int lastIndex) {
  if (intensity > 1) intensity = 1;
  if (!(intensity >= 0)) return -1;
  if (lastIndex >= MAX_MARKS) lastIndex = -1;  // not one of ours: start a new trail
  // Index 0 is never tested, so a wheel whose last section was the ring's first always lays anew.
  if (lastIndex > 0 && (pos - skidmarks[static_cast<size_t>(lastIndex)].Pos).sqrMagnitude() < MIN_SQR_DISTANCE)
    return lastIndex;

  MarkSection& s = skidmarks[static_cast<size_t>(markIndex)];
  s.Pos = pos + normal * GROUND_OFFSET;
  s.Normal = normal;
  s.Intensity = static_cast<uint8_t>(intensity * 255.0f);
  s.LastIndex = lastIndex;
  if (lastIndex != -1) {
    MarkSection& last = skidmarks[static_cast<size_t>(lastIndex)];
    const Vector3 dir = Vector3::Cross(s.Pos - last.Pos, normal).normalized();
    Edges(s, s.Pos, dir);
    // A trail's first section learns its direction from its second; its edges stand about its own
    // position, so the trail's first quad spans the ground between the two.
    if (last.LastIndex == -1) Edges(last, last.Pos, dir);
  }
  UpdateSkidmarksMesh();
  const int written = markIndex;
  markIndex = (markIndex + 1) % MAX_MARKS;
  return written;
}

void TROVA_Skidmark::UpdateSkidmarksMesh() {
  if (!mesh_) return;
  const MarkSection& s = skidmarks[static_cast<size_t>(markIndex)];
  if (s.LastIndex == -1) return;
  const MarkSection& p = skidmarks[static_cast<size_t>(s.LastIndex)];
  const size_t v = static_cast<size_t>(markIndex) * 4;
  auto& m = *mesh_;
  m.vertices[v] = p.Posl;
  m.vertices[v + 1] = p.Posr;
  m.vertices[v + 2] = s.Posl;
  m.vertices[v + 3] = s.Posr;
  m.normals[v] = m.normals[v + 1] = p.Normal;
  m.normals[v + 2] = m.normals[v + 3] = s.Normal;
  m.tangents[v] = m.tangents[v + 1] = p.Tangent;
  m.tangents[v + 2] = m.tangents[v + 3] = s.Tangent;
  m.colors[v] = m.colors[v + 1] = Color(0, 0, 0, static_cast<float>(p.Intensity) / 255.0f);
  m.colors[v + 2] = m.colors[v + 3] = Color(0, 0, 0, static_cast<float>(s.Intensity) / 255.0f);
  m.uv[v] = {0, 0};
  m.uv[v + 1] = {1, 0};
  m.uv[v + 2] = {0, 1};
  m.uv[v + 3] = {1, 1};
  auto& t = m.subMeshes[0];
  const int i = markIndex * 4;
  const size_t k = static_cast<size_t>(markIndex) * 6;
  t[k] = i;
  t[k + 1] = i + 2;
  t[k + 2] = i + 1;
  t[k + 3] = i + 2;
  t[k + 4] = i + 3;
  t[k + 5] = i + 1;
  updated = true;
}

void TROVA_Skidmark::ClearSkidmarks() {
  for (MarkSection& s : skidmarks) s = MarkSection{};
  markIndex = 0;
  if (mesh_) {
    std::fill(mesh_->vertices.begin(), mesh_->vertices.end(), Vector3{});
    std::fill(mesh_->normals.begin(), mesh_->normals.end(), Vector3{});
    std::fill(mesh_->tangents.begin(), mesh_->tangents.end(), Vector4{});
    std::fill(mesh_->colors.begin(), mesh_->colors.end(), Color(0, 0, 0, 0));
    std::fill(mesh_->uv.begin(), mesh_->uv.end(), Vector2{});
    std::fill(mesh_->subMeshes[0].begin(), mesh_->subMeshes[0].end(), 0);
  }
  updated = true;
}

// The sections are written straight into the mesh's arrays; here the renderer is told once a
// frame. Bounds are set once, a box of 10 km about the origin, as recomputing them would cost a
// pass over every vertex each frame.
void TROVA_Skidmark::LateUpdate() {
  if (!updated || !mesh_) return;
  updated = false;
  if (!haveSetBounds) {
    mesh_->bounds = Bounds({0, 0, 0}, {10000, 10000, 10000});
    haveSetBounds = true;
  }
  mesh_->MarkChanged();
}

}  // namespace CVLN
