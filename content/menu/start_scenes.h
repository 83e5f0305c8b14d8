#pragma once
// Scene 0, the start-up loader: the loading picture for three seconds, then the main menu.
#include "engine/core/scene.h"

namespace content {

void BuildLoader(engine::Scene& scene);

}  // namespace content
