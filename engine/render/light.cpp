/*
 * Keeps a light in the render registry's list from enable until disable.
 */
#include "engine/render/light.h"

#include "engine/render/registry.h"

namespace engine {

void Light::OnEnable() { RenderRegistry::Add(RenderRegistry::Get().lights, this); }
void Light::OnDisable() { RenderRegistry::Remove(RenderRegistry::Get().lights, this); }

}  // namespace engine
