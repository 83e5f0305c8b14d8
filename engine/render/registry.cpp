/*
 * Fetches the lists from the engine's services, so engines share none.
 */
#include "engine/render/registry.h"

#include <memory>

#include "engine/core/engine.h"

namespace engine {

RenderRegistry& RenderRegistry::Get() { return Engine::Get().services.GetOrAdd<RenderRegistry>(); }

}  // namespace engine
