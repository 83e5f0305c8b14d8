#pragma once
// Scene 0, the start-up loader, and scene 1, the menu that picks a highway run's mode and
// weather (the garage's full menu takes scene 1 over when it lands).
#include "engine/core/scene.h"

namespace content {

void BuildLoader(engine::Scene& scene);
void BuildRunPicker(engine::Scene& scene);

}  // namespace content
