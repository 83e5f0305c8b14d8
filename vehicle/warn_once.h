#pragma once
// Warnings the vehicle's parts give once an engine: a missing template, clip or pairing would
// otherwise repeat for every vehicle or every frame. Keyed by the text; a new engine starts clean.
#include <string_view>

namespace vehicle_log {
void WarnOnce(std::string_view message);
}  // namespace vehicle_log
