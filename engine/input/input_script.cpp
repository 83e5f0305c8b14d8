/*
 * Reads a timed input script and plays it back against the engine. Load hands the file's text to
 * Parse, which checks each line through ParseLine, stops at the first bad one and sorts the rest
 * by time. ScriptPlayer::Advance then moves its own clock and passes each due line to Apply, which
 * drives the scripted backend, the press handler or the time scale. Validation happens entirely
 * before playback, so Apply can use a line's fields unchecked.
 */
#include "engine/input/input_script.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/input/input.h"

namespace engine {

namespace {
// Returns false so that callers can set the error and leave in one statement.
bool Fail(std::string& error, int line, const std::string& why) {
  error = "line " + std::to_string(line) + ": " + why;
  return false;
}

// The type test comes first because get<double> throws on a value that is not a number.
bool FiniteNumber(const nlohmann::json& j) { return j.is_number() && std::isfinite(j.get<double>()); }
// A number a float holds (1e39 does not).
bool FloatNumber(const nlohmann::json& j) {
  // Compared as double, before any narrowing to float.
  return FiniteNumber(j) && std::fabs(j.get<double>()) <= static_cast<double>(std::numeric_limits<float>::max());
}

bool KnownAxis(const std::string& name) {
  // Built once, from the default axes, not from those the running engine holds.
  static const std::vector<AxisDefinition> axes = InputState::DefaultAxes();
  return std::any_of(axes.begin(), axes.end(), [&](const AxisDefinition& a) { return a.name == name; });
}

// The first of "axis", "key", "press" and "timeScale" found decides the kind, and `only` then
// rejects leftovers: a line with both "axis" and "press" fails on "press" as an unexpected field.
// On failure `out` may be partly filled, so the caller must drop it.
bool ParseLine(const nlohmann::json& j, int n, ScriptLine& out, std::string& error) {
  if (!j.is_object()) return Fail(error, n, "not a JSON object");
  if (!j.contains("t") || !FiniteNumber(j["t"]) || j["t"].get<double>() < 0)
    return Fail(error, n, "needs \"t\", a time in seconds of at least 0");
  out.lineNumber = n;
  out.t = j["t"].get<double>();
  // Accepts "t" and the listed fields, so a misspelt or surplus field is an error rather than
  // silently ignored.
  auto only = [&](std::initializer_list<const char*> keys) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool ok = it.key() == "t";
      for (const char* k : keys) ok = ok || it.key() == k;
      if (!ok) return Fail(error, n, "unexpected field \"" + it.key() + "\"");
    }
    return true;
  };
  if (j.contains("axis")) {
    if (!j["axis"].is_string() || j["axis"].get<std::string>().empty()) return Fail(error, n, "\"axis\" must name an axis");
    // A misspelt axis ("vertical") would be set and never read: the run would drive without it.
    if (!KnownAxis(j["axis"].get<std::string>())) return Fail(error, n, "unknown axis \"" + j["axis"].get<std::string>() + "\"");
    if (!j.contains("value") || !FloatNumber(j["value"])) return Fail(error, n, "an axis line needs a finite \"value\"");
    out.kind = ScriptLine::Kind::Axis;
    out.name = j["axis"].get<std::string>();
    out.value = j["value"].get<float>();
    return only({"axis", "value"});
  }
  if (j.contains("key")) {
    if (!j["key"].is_string()) return Fail(error, n, "\"key\" must name a key");
    const auto key = KeyFromName(j["key"].get<std::string>());
    // "None" is a name KeyFromName accepts, but KeyIn never reports that key as held, so such a
    // line would have no effect.
    if (!key || *key == KeyCode::None) return Fail(error, n, "unknown key \"" + j["key"].get<std::string>() + "\"");
    if (!j.contains("down") || !j["down"].is_boolean()) return Fail(error, n, "a key line needs \"down\": true or false");
    out.kind = ScriptLine::Kind::Key;
    out.key = *key;
    out.down = j["down"].get<bool>();
    return only({"key", "down"});
  }
  if (j.contains("press")) {
    if (!j["press"].is_string() || j["press"].get<std::string>().empty())
      return Fail(error, n, "\"press\" must name an object");
    out.kind = ScriptLine::Kind::Press;
    out.name = j["press"].get<std::string>();
    return only({"press"});
  }
  if (j.contains("timeScale")) {
    // The range is checked on the double, before the value is narrowed to float below.
    if (!FiniteNumber(j["timeScale"]) || j["timeScale"].get<double>() < 0 ||
        j["timeScale"].get<double>() > static_cast<double>(Time::kMaxTimeScale))
      return Fail(error, n, fmt::format("\"timeScale\" must be a number from 0 to {}", Time::kMaxTimeScale));
    out.kind = ScriptLine::Kind::TimeScale;
    out.value = j["timeScale"].get<float>();
    return only({"timeScale"});
  }
  return Fail(error, n, "needs one of \"axis\", \"key\", \"press\" or \"timeScale\"");
}
}  // namespace

std::optional<InputScript> InputScript::Parse(std::string_view text, std::string& error) {
  InputScript script;
  int n = 0;
  size_t pos = 0;
  // Runs with `<=` so that a last line without a newline is still read; setting pos to size + 1
  // ends the loop. Empty text makes one pass and gives a script without lines.
  while (pos <= text.size()) {
    const size_t end = text.find('\n', pos);
    std::string_view raw = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    // Counts blank and comment lines too, so that error messages match the line numbers in the
    // file.
    ++n;
    pos = end == std::string_view::npos ? text.size() + 1 : end + 1;
    while (!raw.empty() && (raw.back() == '\r' || raw.back() == ' ' || raw.back() == '\t')) raw.remove_suffix(1);
    while (!raw.empty() && (raw.front() == ' ' || raw.front() == '\t')) raw.remove_prefix(1);
    if (raw.empty() || raw.front() == '#') continue;
    std::string why;
    const std::optional<nlohmann::json> j = ParseJsonText(raw, why);
    if (!j) {
      Fail(error, n, "not valid JSON (" + why + ")");
      return std::nullopt;
    }
    ScriptLine line;
    if (!ParseLine(*j, n, line, error)) return std::nullopt;
    script.lines.push_back(std::move(line));
  }
  // Stability matters: a key's down and up lines at the same `t` must be applied in the order
  // written.
  std::stable_sort(script.lines.begin(), script.lines.end(), [](const ScriptLine& a, const ScriptLine& b) { return a.t < b.t; });
  return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string& error) {
  // A folder opens as a stream that reads as empty: the run would go on with no inputs at all.
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    error = path + " is a folder, not a script";
    return std::nullopt;
  }
  // Binary mode leaves line endings as they are; Parse strips the '\r'.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  return Parse(ss.str(), error);
}

void ScriptPlayer::Apply(const ScriptLine& line) {
  // Null under any other backend. Axis and key lines then do nothing, while presses and time scale
  // changes still work.
  ScriptedInput* in = Input::scripted();
  switch (line.kind) {
    case ScriptLine::Kind::Axis:
      if (in) in->SetAxis(line.name, line.value);
      break;
    case ScriptLine::Kind::Key:
      if (in) in->SetKey(line.key, line.down);
      break;
    case ScriptLine::Kind::TimeScale:
      Time::SetTimeScale(line.value);
      break;
    case ScriptLine::Kind::Press: {
      // A missing or unresponsive target gives a warning only, and playback goes on.
      GameObject* target = GameObject::Find(line.name);
      if (!target) {
        Debug::LogWarning("script line " + std::to_string(line.lineNumber) + ": no active object named '" + line.name + "' to press");
      } else if (!Input::Press(*target)) {
        Debug::LogWarning("script line " + std::to_string(line.lineNumber) + ": '" + line.name + "' took no press");
      }
      break;
    }
  }
}

// Moves the clock first, then applies the lines now due. The 1e-9 margin absorbs rounding: ten
// steps of 0.1 add up to slightly less than 1, yet a line at 1 is still due.
void ScriptPlayer::Advance(Engine& engine) {
  // Move the clock by what the previous frame took.
  const TimeState& t = engine.time;
  // The first call only records a starting point, and a repeated call within the same frame adds
  // no time.
  if (lastFrame_ >= 0 && t.frameCount != lastFrame_) {
    const double game = t.time - lastTime_;
    // Game time is used if any passed. If none did, real time counts only at time scale 0: paused
    // with the clock at 4, half a real second brings it to 4.5.
    clock_ += game > 0 ? game : (t.timeScale > 0 ? 0.0 : t.realtime - lastReal_);
  }
  lastFrame_ = t.frameCount;
  lastTime_ = t.time;
  lastReal_ = t.realtime;
  while (next_ < script_.lines.size() && script_.lines[next_].t <= clock_ + 1e-9) Apply(script_.lines[next_++]);
}

}  // namespace engine
