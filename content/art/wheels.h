#pragma once
// Wheels: a tyre around a rim whose spokes stand out against a dark disc behind them, so a turning
// wheel visibly turns. The spin axis is local x and the wheel is mirror-symmetric across x = 0,
// so one model serves the left and right side of a vehicle (mirroring a copy changes nothing).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/resources.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace content::art {

enum class RimStyle { Steel8, Star5, Spoke6, Mesh10, Turbine12 };
inline constexpr RimStyle kRimStyles[] = {RimStyle::Steel8, RimStyle::Star5, RimStyle::Spoke6, RimStyle::Mesh10,
                                          RimStyle::Turbine12};

struct WheelSize {
  float radius;  // tyre's outer radius, metres
  float width;   // tread width, metres
};
// 295/80 R22.5, the size of city bus, coach and truck tyres.
inline constexpr WheelSize kBusWheel{0.52f, 0.30f};

const char* RimStyleName(RimStyle style);  // "Steel8", "Star5"...
// Sub-meshes: 0 tyre, 1 rim metal, 2 the dark disc and brake drum behind the spokes.
std::shared_ptr<engine::Mesh> WheelMesh(RimStyle style, WheelSize size);
// Rubber, the style's rim finish, dark.
std::vector<std::shared_ptr<engine::Material>> WheelMaterials(RimStyle style);
// A catalogue wheel at bus size, named "Art/Wheel_<style>": the mesh sits on the template's root.
engine::Template WheelModel(RimStyle style);

}  // namespace content::art
