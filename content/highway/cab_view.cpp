#include "content/highway/cab_view.h"

#include <algorithm>

#include "content/art/library.h"
#include "content/art/materials.h"
#include "content/art/vehicle_kit.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "highway/car_camera.h"
#include "highway/gameplay_handler.h"
#include "vehicle/mirror.h"

using namespace engine;
namespace art = content::art;

namespace content {

namespace {

// A mirror's camera: a narrow lens (a flat mirror shows about this much of the road behind), far
// enough out to see the traffic coming up, turned a little away from the bus so its side fills
// only the inner edge of the glass.
constexpr float kMirrorFieldOfView = 28;    // degrees, vertical
constexpr float kMirrorFarPlane = 260;      // m
constexpr float kMirrorToe = 7;             // degrees away from the bus's side

// The cab round the driver's eye `e` (the bus's frame) in a body `halfWidth` m to each side. The
// windscreen stands about 0.6 m ahead of the eye: the parts sit just inside it, placed by the
// angles they fill in the first-person view (65 degrees high): the dashboard's top the lowest
// sixth of the picture, the roof's edge the top tenth, the left pillar a sliver at the left edge.
std::shared_ptr<Mesh> CabMesh(Vector3 e, float halfWidth) {
  const std::string key = "Cab_" + art::Num(e.x) + "_" + art::Num(e.y) + "_" + art::Num(e.z) + "_" + art::Num(halfWidth);
  return art::CachedMesh(key, true, [e, halfWidth](art::MeshBuilder& b) {
    const float in = halfWidth - 0.04f;  // inside the side walls
    // From just beyond the lens's near plane (0.3 m) to just inside the glass.
    const float z0 = e.z + 0.33f, z1 = e.z + 0.56f;
    // Dashboard: a deck from wall to wall below the windscreen, its top 0.17 m below the eye.
    b.Box({0, e.y - 0.42f, (z0 + z1) * 0.5f}, {2 * in, 0.5f, z1 - z0});
    // Roof's edge over the windscreen, its underside 0.27 m above the eye.
    b.Box({0, e.y + 0.37f, (z0 + z1) * 0.5f}, {2 * in, 0.2f, z1 - z0});
    // The windscreen pillars, each from the dashboard to the roof.
    for (float s : {-1.0f, 1.0f}) b.Box({s * (in - 0.07f), e.y + 0.05f, z1 - 0.07f}, {0.14f, 0.54f, 0.14f});
    // The driver's side: the window's sill and the pillar behind the door.
    b.Box({-(in - 0.05f), e.y - 0.33f, e.z - 0.3f}, {0.1f, 0.08f, 1.4f});
    b.Box({-(in - 0.05f), e.y + 0.05f, e.z - 0.95f}, {0.1f, 0.84f, 0.12f});
  });
}

// The glass of a mirror part (its second sub-mesh), in the part's frame.
Bounds GlassBounds(const Mesh& m) {
  const std::vector<int>& glass = m.subMeshCount() > 1 ? m.subMeshes[1] : m.subMeshes[0];
  if (glass.empty()) return m.bounds;
  Vector3 lo = m.vertices[static_cast<size_t>(glass[0])], hi = lo;
  for (int i : glass) {
    lo = Vector3::Min(lo, m.vertices[static_cast<size_t>(i)]);
    hi = Vector3::Max(hi, m.vertices[static_cast<size_t>(i)]);
  }
  return Bounds((lo + hi) * 0.5f, hi - lo);
}

}  // namespace

void CabView::Start() {
  if (const TROVA_ZR_GamePlayHandler* run = TROVA_ZR_GamePlayHandler::Instance(); run && run->player) Fit(*run->player);
}

GameObject* CabView::Fit(GameObject& bus) {
  auto* hood = bus.GetComponentInChildren<TROVA_GVM_HoodCamera>(true);
  if (!hood) return nullptr;
  Transform* root = bus.transform();
  const Vector3 eye = root->InverseTransformPoint(hood->transform()->position());
  float halfWidth = 1.2f;
  for (BoxCollider* b : bus.GetComponentsInChildren<BoxCollider>(true))
    if (!b->isTrigger) {
      halfWidth = 0.5f * b->size.x;
      break;
    }
  GameObject* cab = art::AddPart(bus, "Cab", CabMesh(eye, halfWidth), {art::GetMaterial("Trim")});
  if (auto* r = cab->GetComponent<MeshRenderer>()) r->castShadows = false;

  GameObject* mirrors = GameObject::Create("Mirrors", root);
  for (const char* part : {art::parts::kMirrorLeft, art::parts::kMirrorRight}) {
    Transform* m = root->FindDeep(part);
    auto* filter = m ? m->gameObject()->GetComponent<MeshFilter>() : nullptr;
    if (!filter || !filter->sharedMesh) continue;
    const Bounds glass = GlassBounds(*filter->sharedMesh);
    const bool left = part == art::parts::kMirrorLeft;
    GameObject* g = GameObject::Create(left ? "Mirror Camera L" : "Mirror Camera R", mirrors->transform());
    g->transform()->SetPositionAndRotation(m->TransformPoint(glass.center),
                                           root->rotation() * Quaternion::Euler(0, 180 + (left ? kMirrorToe : -kMirrorToe), 0));
    auto* c = g->AddComponent<Camera>();
    c->fieldOfView = kMirrorFieldOfView;
    c->nearClipPlane = 0.3f;
    c->farClipPlane = kMirrorFarPlane;
    c->depth = 1;  // over the main picture
    c->rect = {0, 0, 0, 0};
    g->AddComponent<TROVA_GVM_Mirror>();
    auto* view = g->AddComponent<MirrorView>();
    view->glass = m;
    view->glassBounds = glass;
    view->inset = left ? MirrorView::kLeftInset : MirrorView::kRightInset;
  }
  mirrors->SetActive(false);  // the chase camera shows them in the first-person view
  if (TROVA_ZR_CarCamera* chase = TROVA_ZR_CarCamera::Instance()) chase->mirrors = mirrors;
  return mirrors;
}

void MirrorView::LateUpdate() {
  auto* own = GetComponent<Camera>();
  const Camera* main = Camera::main();
  if (!own || !main || !glass) return;
  Vector2 lo{1, 1}, hi{0, 0};
  bool seen = true;
  for (int i = 0; i < 8 && seen; ++i) {
    const Vector3 e = glassBounds.extents;
    const Vector3 corner = glassBounds.center + Vector3{i & 1 ? e.x : -e.x, i & 2 ? e.y : -e.y, i & 4 ? e.z : -e.z};
    const Vector3 v = main->WorldToViewportPoint(glass->TransformPoint(corner));
    seen = v.z > main->nearClipPlane;
    lo = Vector2{std::min(lo.x, v.x), std::min(lo.y, v.y)};
    hi = Vector2{std::max(hi.x, v.x), std::max(hi.y, v.y)};
  }
  // The whole glass in the picture: the mirror shows in it. Otherwise (a mirror beyond the edge
  // of a narrower picture) it shows in its inset on its side of the screen.
  const bool whole = seen && lo.x >= 0 && lo.y >= 0 && hi.x <= 1 && hi.y <= 1 && hi.x > lo.x && hi.y > lo.y;
  own->rect = whole ? Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y} : inset;
}

}  // namespace content
