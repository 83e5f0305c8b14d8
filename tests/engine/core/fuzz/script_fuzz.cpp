// libFuzzer target for the script parser (--script FILE): any text. A script it accepts holds only
// what the engine can act on — times at least 0, axis values a float holds, time scales within
// the engine's bounds, lines in time order — and nothing it refuses escapes as an exception.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/time.h"
#include "engine/input/input_script.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto script = engine::InputScript::Parse(std::string_view(reinterpret_cast<const char*>(data), size), error);
  if (!script) {
    Check(error.rfind("line ", 0) == 0);  // every refusal names its line
    return 0;
  }
  double last = 0;
  for (const engine::ScriptLine& l : script->lines) {
    Check(std::isfinite(l.t) && l.t >= 0 && l.t >= last);
    last = l.t;
    Check(std::isfinite(l.value));
    if (l.kind == engine::ScriptLine::Kind::TimeScale) Check(l.value >= 0 && l.value <= engine::Time::kMaxTimeScale);
    if (l.kind == engine::ScriptLine::Kind::Axis || l.kind == engine::ScriptLine::Kind::Press) Check(!l.name.empty());
  }
  return 0;
}
