#pragma once
// The end-of-run summary that `--report FILE.json` writes: figures the game sets as it runs
// (distance, score, end reason...), the texts on screen that matter, and sections other parts of
// the engine provide (every preference key, for one).
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

struct RunReportState {
  nlohmann::json figures = nlohmann::json::object();
  std::map<std::string, std::string, std::less<>> texts;
  std::map<std::string, std::function<nlohmann::json()>, std::less<>> sections;
  std::map<std::string, std::function<nlohmann::json()>, std::less<>> liveFigures;
};

class RunReport {
 public:
  static void Set(std::string_view key, nlohmann::json value);
  static const nlohmann::json* Get(std::string_view key);
  static void SetText(std::string_view objectName, std::string_view text);
  // A section filled when the report is written (for example "prefs").
  static void AddSection(std::string_view name, std::function<nlohmann::json()> fill);
  // Figures read when the report is written, merged at the top level (a run's distance and score,
  // say). Removing the source keeps what it said last, so a run that ended before the report is
  // written still reports.
  static void AddFigures(std::string_view source, std::function<nlohmann::json()> fill);
  static void RemoveFigures(std::string_view source);
  // Figures at the top level, then "texts" and the sections.
  static nlohmann::json Build();

 private:
  static RunReportState& State();
};

}  // namespace engine
