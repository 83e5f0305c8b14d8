#pragma once
// Scene 8, the livery showroom: the seven player buses on the garage's turntable, one at a time,
// with a button per bus, the five livery colours and the way back to the menu (TROVA_something).
#include "engine/core/scene.h"

namespace content {

void BuildLiveryShowroom(engine::Scene& scene);

}  // namespace content
