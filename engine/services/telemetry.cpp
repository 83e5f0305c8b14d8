/*
 * Writes one CSV row per physics step from the values of a single registered source. SetSource
 * matches the source's columns to the header by name, and WriteRow, called through the
 * physicsStepped subscription, asks the source for its values and prints them in header order. The
 * file, the source and the buffers reused between rows live in one TelemetryState in the engine's
 * services.
 */
#include "engine/services/telemetry.h"

#include <cmath>
#include <memory>

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

namespace {
struct TelemetryState {
  std::FILE* file = nullptr;
  std::vector<std::string> header;        // without "t"
  std::vector<std::string> sourceColumns;
  std::vector<int> map;                   // header column -> source column, -1 when absent
  const Object* owner = nullptr;
  bool hasOwner = false;
  // Watched instead of the raw owner pointer, so a destroyed owner stops the rows before its
  // callback can run.
  std::weak_ptr<const void> ownerAlive;
  Telemetry::Fill fill;
  std::vector<double> values;
  std::string line;
  int rows = 0;
  int subscription = 0;
  ~TelemetryState() {
    if (file) std::fclose(file);
  }
};

TelemetryState& TheTelemetry() { return Engine::Get().services.GetOrAdd<TelemetryState>(); }

void WriteRow() {
  TelemetryState& s = TheTelemetry();
  if (!s.file || !s.fill || (s.hasOwner && s.ownerAlive.expired())) return;
  // Whatever the callback leaves unset stays NaN and prints as an empty cell.
  s.values.assign(s.sourceColumns.size(), std::nan(""));
  s.fill(s.values);
  s.line.clear();
  fmt::format_to(std::back_inserter(s.line), "{:.4f}", Engine::Get().time.fixedTime);
  for (int idx : s.map) {
    s.line += ',';
    // The callback may resize the vector, hence the bounds check. Narrowing to float keeps the
    // text short: 0.1f held as a double would print as 0.10000000149011612.
    if (idx >= 0 && idx < static_cast<int>(s.values.size()) && std::isfinite(s.values[static_cast<size_t>(idx)]))
      fmt::format_to(std::back_inserter(s.line), "{}", static_cast<float>(s.values[static_cast<size_t>(idx)]));
  }
  s.line += '\n';
  std::fputs(s.line.c_str(), s.file);
  ++s.rows;
}
}  // namespace

bool Telemetry::Open(const std::string& path) {
  TelemetryState& s = TheTelemetry();
  if (s.file) std::fclose(s.file);
  s.file = std::fopen(path.c_str(), "w");
  if (!s.file) {
    Debug::LogError("Cannot write telemetry to " + path);
    return false;
  }
  // The kept id stops a second Open from adding another handler, which would write each row twice.
  // Close leaves the handler in place, and WriteRow returns early without a file.
  if (!s.subscription) s.subscription = Engine::Get().physicsStepped.Add([] { WriteRow(); });
  return true;
}

void Telemetry::Close() {
  TelemetryState& s = TheTelemetry();
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
}

bool Telemetry::active() { return TheTelemetry().file != nullptr; }

void Telemetry::SetSource(const Object* owner, std::vector<std::string> columns, Fill fill) {
  TelemetryState& s = TheTelemetry();
  if (s.header.empty()) {
    s.header = columns;
    if (s.file) {
      std::string h = "t";
      for (const auto& c : s.header) h += "," + c;
      h += '\n';
      std::fputs(h.c_str(), s.file);
    }
  }
  s.sourceColumns = std::move(columns);
  // With header a,b and a source offering only b, the map is {-1, 0}: a stays empty and b takes
  // value 0. If a source repeats a name, its last column wins.
  s.map.assign(s.header.size(), -1);
  for (size_t i = 0; i < s.header.size(); ++i)
    for (size_t j = 0; j < s.sourceColumns.size(); ++j)
      if (s.header[i] == s.sourceColumns[j]) s.map[i] = static_cast<int>(j);
  s.owner = owner;
  s.hasOwner = owner != nullptr;
  s.ownerAlive = owner ? owner->lifeToken() : std::weak_ptr<const void>{};
  s.fill = std::move(fill);
}

void Telemetry::RemoveSource(const Object* owner) {
  TelemetryState& s = TheTelemetry();
  if (s.owner != owner) return;
  s.owner = nullptr;
  s.fill = nullptr;
}

int Telemetry::rowsWritten() { return TheTelemetry().rows; }

}  // namespace engine
