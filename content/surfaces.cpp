#include "content/surfaces.h"

#include <string>

#include "engine/core/resources.h"

namespace content {

void RegisterSurfaces() {
  struct S {
    const char* name;
    float friction, bounce;
  };
  // Friction here is the body-contact friction (a bus scraping a barrier); tyre grip on each
  // surface lives in the ground-material records.
  const S set[] = {{"Asphalt", 0.9f, 0.0f}, {"Grass", 0.6f, 0.0f}, {"Sand", 0.5f, 0.0f},
                   {"Gravel", 0.7f, 0.0f},  {"Kerb", 0.8f, 0.05f}, {"Barrier", 0.3f, 0.1f}};
  for (const S& s : set)
    if (!engine::Resources::Find<engine::PhysicMaterial>(s.name))
      engine::Resources::Register(s.name, std::make_shared<engine::PhysicMaterial>(s.name, s.friction, s.bounce));
}

std::shared_ptr<engine::PhysicMaterial> Surface(std::string_view name) {
  if (!engine::Resources::Find<engine::PhysicMaterial>("Asphalt")) RegisterSurfaces();
  return engine::Resources::Find<engine::PhysicMaterial>(name);
}

}  // namespace content
