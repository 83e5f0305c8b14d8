#include "content/vehicles/effects.h"

#include <memory>

#include "engine/core/engine.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "vehicle/skidmarks/skidmarks.h"

using namespace engine;

namespace content {

namespace {

// Dark rubber laid over the road: black, as opaque as the vertex alpha says (the slip), lit by
// nothing so it reads the same by day and under head lamps.
std::shared_ptr<Material> SkidMaterial() {
  auto m = std::make_shared<Material>();
  m->name = "Skidmarks";
  m->color = Color(0.02f, 0.02f, 0.02f, 0.85f);
  m->transparent = true;
  m->blendMode = BlendMode::Alpha;
  m->vertexColors = true;
  m->unlit = true;
  m->castShadows = false;
  m->smoothness = 0;
  return m;
}

Template SkidmarksTemplate() {
  Template t;
  t.name = kSkidmarksTemplate;
  t.build = [](GameObject& root) {
    root.AddComponent<MeshFilter>();
    auto* r = root.AddComponent<MeshRenderer>();
    r->sharedMaterials = {SkidMaterial()};
    r->castShadows = false;
    r->receiveShadows = false;
    root.AddComponent<TROVA_GVM_Skidmarks>();
  };
  return t;
}

}  // namespace

void RegisterVehicleEffects() { Resources::RegisterTemplate(SkidmarksTemplate()); }

}  // namespace content
