/*
 * Looks up the active scene's settings afresh on each call.
 */
#include "engine/render/environment.h"

#include "engine/core/engine.h"

namespace engine {

RenderSettings& RenderSettings::Get() { return Engine::Get().activeScene().System<RenderSettings>(); }

}  // namespace engine
