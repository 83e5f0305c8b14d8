/*
 * Start resolves the light, the renderer and one material slot, and Update then carries the
 * light's output into that material every frame. When Start finds no usable slot or emission
 * property it disables the component, which stops the updates.
 */
#include "vehicle/lights/light_emission.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

using namespace engine;

void TROVA_GVM_LightEmission::Start() {
  if (!sharedLight) sharedLight = GetComponent<Light>();
  if (!lightRenderer) lightRenderer = GetComponent<Renderer>();
  Renderer* r = lightRenderer;
  if (!r || materialIndex < 0 || materialIndex >= static_cast<int>(r->sharedMaterials.size()) ||
      !r->sharedMaterials[static_cast<size_t>(materialIndex)]) {
    Debug::LogError("Lamp glass " + gameObject()->name + " has no material " + std::to_string(materialIndex) +
                    " to light; its glow is off");
    SetEnabled(false);
    return;
  }
  // The checks above read sharedMaterials, so a bad index is caught before materials() is asked
  // for the renderer's own copies.
  material = r->materials()[static_cast<size_t>(materialIndex)];
  material->EnableKeyword("_EMISSION");
  if (!material->HasProperty(emissionColorProperty)) {
    SetEnabled(false);
    return;
  }
}

void TROVA_GVM_LightEmission::Update() {
  if (!material) return;
  const Light* l = sharedLight;
  Color c = Color::black();
  if (l && l->isActiveAndEnabled()) {
    const Color tint = noTexture ? l->color : Color::white();
    c = tint * (l->intensity * multiplier);
    // Scaling the tint by the intensity is meant for the colour alone, so alpha is put back to 1.
    c.a = 1;
  }
  targetColor = c;
  if (material->GetColor(emissionColorProperty) != c) material->SetColor(emissionColorProperty, c);
}
