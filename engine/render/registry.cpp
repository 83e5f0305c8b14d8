#include "engine/render/registry.h"

#include <memory>

#include "engine/core/engine.h"

namespace engine {

RenderRegistry& RenderRegistry::Get() {
  Services& s = Engine::Get().services;
  if (auto* r = s.Get<RenderRegistry>()) return *r;
  return s.Set(std::make_shared<RenderRegistry>());
}

}  // namespace engine
