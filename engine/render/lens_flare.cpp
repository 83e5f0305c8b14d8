/*
 * Builds one fallback flare, made on the first request and shared by later callers, and lists lens
 * flares for the renderer while they are enabled.
 */
#include "engine/render/lens_flare.h"

#include "engine/render/registry.h"

namespace engine {

std::shared_ptr<Flare> Flare::Default() {
  static const std::shared_ptr<Flare> f = [] {
    auto d = std::make_shared<Flare>();
    d->name = "Default Flare";
    d->elements = {
        {nullptr, 0.0f, 0.22f, Color{1, 1, 1, 0.6f}},
        {nullptr, 0.0f, 0.05f, Color{1, 1, 1, 1}},
        {nullptr, 0.55f, 0.04f, Color{0.6f, 0.8f, 1, 0.2f}},
        {nullptr, 1.2f, 0.07f, Color{1, 0.8f, 0.5f, 0.14f}},
        {nullptr, 1.7f, 0.03f, Color{0.7f, 1, 0.7f, 0.18f}},
    };
    return d;
  }();
  return f;
}

void LensFlare::OnEnable() {
  // Drops the earlier test result, so a visibility left from before a disable does not count as
  // known.
  visibilityKnown = false;
  RenderRegistry::Add(RenderRegistry::Get().flares, this);
}
void LensFlare::OnDisable() { RenderRegistry::Remove(RenderRegistry::Get().flares, this); }

}  // namespace engine
