#pragma once
// The instrument cluster builder (content/ui/instruments.cpp).
namespace engine {
class Transform;
}
class TROVA_GVM_DashboardInputs;

namespace content {
// The cluster, in a lower corner of `canvas` (content/ui/instruments_layout.h): TROVA_GVM_DashboardInputs with its needles and gauges,
// the instrument tint and the digital speed read-out.
TROVA_GVM_DashboardInputs* BuildInstruments(engine::Transform* canvas);
}  // namespace content
