/*
 * Builds a row of road pieces and keeps it ahead of the camera by moving pieces from the back to
 * the front. Awake measures one length per template, then CreateRoads places the copies and adds
 * up the row, and Update shifts pieces as the camera passes. Both walks step index through
 * roadLength in the order the pieces were made, so the order of roads has to stay as created. A
 * second component collects the renderers of two objects into lists.
 */
#include "highway/road_pooling.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"

using namespace engine;

void TROVA_ZR_RoadPooling::Awake() {
  if (Camera* c = Camera::main()) reference = c->transform();
  roadLength.clear();
  for (size_t i = 0; i < roadObjects.size(); ++i)
    roadLength.push_back(automaticRoadLength ? GetRoadLength(static_cast<int>(i)) : manualRoadLength);
  // Has to come after the measuring, since the layout reads roadLength.
  CreateRoads();
}

void TROVA_ZR_RoadPooling::OnEnable() { instance_.Claim(*this); }
void TROVA_ZR_RoadPooling::OnDisable() { instance_.Release(*this); }

// Measures a template by making a temporary copy and reading the z size of its renderers' bounds.
// A bad index, an empty template or a copy without renderers gives the manual length.
float TROVA_ZR_RoadPooling::GetRoadLength(int roadIndex) {
  if (roadIndex < 0 || roadIndex >= static_cast<int>(roadObjects.size()) || !roadObjects[static_cast<size_t>(roadIndex)].roadObject)
    return manualRoadLength;
  GameObject* copy = Instantiate(*roadObjects[static_cast<size_t>(roadIndex)].roadObject, Vector3::zero(), Quaternion::identity());
  const std::vector<Renderer*> renderers = copy->GetComponentsInChildren<Renderer>(true);
  float length = manualRoadLength;
  if (!renderers.empty()) {
    // The first renderer starts the box whatever its layer; the others extend it when they are on
    // the asphalt layer.
    Bounds b = renderers.front()->bounds();
    const int asphalt = asphaltLayer.value;
    for (Renderer* r : renderers) {
      if (r->gameObject() == copy) continue;
      // Compares the whole mask with a single layer bit, so the mask must name exactly one layer:
      // 256 matches layer 8, while a mask of two layers matches none.
      if (asphalt != 0 && asphalt == (1 << r->gameObject()->layer())) b.Encapsulate(r->bounds());
    }
    length = b.size().z;
  } else {
    Debug::LogWarning("Road template '" + copy->name + "' has no renderer to measure; using the manual length");
  }
  DestroyImmediate(copy);
  return length;
}

void TROVA_ZR_RoadPooling::CreateRoads() {
  GameObject* all = GameObject::Create("All Roads");
  const int n = static_cast<int>(roadObjects.size());
  if (n == 0) return;
  for (int k = 0; k < roadAmountInPool; ++k) {
    for (const RoadObjects& r : roadObjects) {
      if (!r.roadObject) continue;
      GameObject* copy = Instantiate(*r.roadObject, Vector3::zero(), Quaternion::identity());
      roads.emplace_back(copy);
      copy->transform()->SetParent(all->transform(), true);
    }
  }
  // Lay the row: each piece follows the one before by that one's own length.
  index = 0;
  rowLength_ = 0;
  float z = 0;
  for (size_t i = 0; i < roads.size(); ++i) {
    Transform* t = roads[i]->transform();
    const float len = roadLength[static_cast<size_t>(index)];
    if (i == 0) {
      z = t->position().z;
    } else {
      // With lengths 60 and 40 and two copies of the set, the pieces start at 0, 60, 100 and 160,
      // and the row is 200 long.
      const float prev = roadLength[static_cast<size_t>((index + n - 1) % n)];
      z += prev;
    }
    t->SetPosition({0, t->position().y, z});
    rowLength_ += len;
    index = (index + 1) % n;
  }
  index = 0;
}

void TROVA_ZR_RoadPooling::Update() {
  if (animateNow) AnimateRoads();
}

void TROVA_ZR_RoadPooling::AnimateRoads() {
  // An empty length list has to stop here, because the index below is taken modulo its size.
  if (!reference || roadLength.empty()) return;
  const int n = static_cast<int>(roadLength.size());
  const float camZ = reference->position().z;
  index = 0;
  for (const auto& h : roads) {
    if (GameObject* piece = h) {
      Transform* t = piece->transform();
      // The margin is two of the piece's own lengths: a 60 m piece at z = 0 moves once the camera
      // is beyond 120.
      const float len = roadLength[static_cast<size_t>(index)];
      // A piece jumps by the length of the whole row, so pieces of different lengths keep tiling
      // without gaps or overlaps.
      if (camZ > t->position().z + 2 * len) {
        const Vector3 p = t->position();
        t->SetPosition({0, p.y, p.z + rowLength_});
      }
    }
    index = (index + 1) % n;
  }
}

TROVA_ZR_SetLightmapsManually* TROVA_ZR_SetLightmapsManually::Instance() {
  // Made inside a scene builder it wakes only later: it holds the accessor from the start.
  if (!_instance) _instance.Claim(*GameObject::Create("SetLightmaps")->AddComponent<TROVA_ZR_SetLightmapsManually>());
  return _instance.get();
}

// Each call replaces both lists, so they describe the latest pair.
void TROVA_ZR_SetLightmapsManually::AlignLightmaps(GameObject& reference, GameObject& target) {
  referenceRenderers.clear();
  targetRenderers.clear();
  for (Renderer* r : reference.GetComponentsInChildren<Renderer>()) referenceRenderers.emplace_back(r);
  for (Renderer* r : target.GetComponentsInChildren<Renderer>()) targetRenderers.emplace_back(r);
}
