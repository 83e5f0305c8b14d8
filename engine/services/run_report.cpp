/*
 * Collects what the game reports during a run and assembles it into one JSON object on request.
 * All calls share a RunReportState kept in the engine's services and made on first use. Plain
 * values and texts are stored as given, while sections and live figures are stored as callbacks
 * that run when the report is built.
 */
#include "engine/services/run_report.h"

#include "engine/core/engine.h"

namespace engine {

RunReportState& RunReport::State() {
  return Engine::Get().services.GetOrAdd<RunReportState>();
}

void RunReport::Set(std::string_view key, nlohmann::json value) { State().figures[std::string(key)] = std::move(value); }

const nlohmann::json* RunReport::Get(std::string_view key) {
  const auto& f = State().figures;
  auto it = f.find(std::string(key));
  return it == f.end() ? nullptr : &*it;
}

void RunReport::SetText(std::string_view objectName, std::string_view text) {
  State().texts[std::string(objectName)] = std::string(text);
}

void RunReport::AddSection(std::string_view name, std::function<nlohmann::json()> fill) {
  State().sections[std::string(name)] = std::move(fill);
}

void RunReport::AddFigures(std::string_view source, std::function<nlohmann::json()> fill) {
  State().liveFigures[std::string(source)] = std::move(fill);
}

void RunReport::RemoveFigures(std::string_view source) {
  auto& live = State().liveFigures;
  auto it = live.find(source);
  if (it == live.end()) return;
  // The source is asked one last time before it is erased; the keys of an object answer become
  // plain figures, and any other answer is dropped.
  const nlohmann::json last = it->second ? it->second() : nlohmann::json();
  live.erase(it);
  if (last.is_object())
    for (const auto& [k, v] : last.items()) Set(k, v);
}

// Later steps win on equal keys: live figures replace set ones, "texts" replaces a figure of that
// name, and a section replaces whatever is there.
nlohmann::json RunReport::Build() {
  const auto& s = State();
  nlohmann::json out = s.figures;
  for (const auto& [source, fill] : s.liveFigures) {
    const nlohmann::json now = fill ? fill() : nlohmann::json();
    if (now.is_object())
      for (const auto& [k, v] : now.items()) out[k] = v;
  }
  nlohmann::json texts = nlohmann::json::object();
  for (const auto& [k, v] : s.texts) texts[k] = v;
  out["texts"] = std::move(texts);
  for (const auto& [name, fill] : s.sections) out[name] = fill ? fill() : nlohmann::json();
  return out;
}

}  // namespace engine
