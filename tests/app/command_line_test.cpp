// The command line as a typo writes it: each mistake is refused before the run starts, with a
// message naming it and exit status 2, and leaves no file behind (no save, no report). And what
// `--seconds` counts: game time, not the frames a paused game stands still for.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/game_process.h"
#include "tests/engine/prefs/prefs_test_util.h"

namespace fs = std::filesystem;
using apptest::Ended;
using apptest::RunGame;
using nlohmann::json;

namespace {

// Every file below `dir`, as paths relative to it.
std::vector<std::string> FilesBelow(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (!e.is_directory()) out.push_back(fs::relative(e.path(), dir).string());
  return out;
}

}  // namespace

TEST(BadCommandLines, EachIsRefusedBeforeTheRunWithItsReasonAndWritesNothing) {
  struct Case {
    const char* what;
    std::vector<std::string> flags;  // "{dir}" stands for the case's scratch folder
    std::string said;
  };
  const Case cases[] = {
      {"a bus the catalogue does not have", {"--scene", "2", "--bus", "42"}, "--bus 42: HighwayDay offers buses 0 to 6"},
      {"a bus the race proving ground does not have", {"--scene", "race-proving-ground", "--bus", "8"},
       "--bus 8: race-proving-ground offers buses 0 to 7"},
      {"a script that is a folder", {"--script", "{dir}/scripts"}, "--script {dir}/scripts: {dir}/scripts is a folder, not a script"},
      {"a script axis the game has not", {"--script", "{dir}/typo.jsonl"}, "--script {dir}/typo.jsonl: line 2: unknown axis \"vertical\""},
      {"an empty save name", {"--prefs", ""}, "--prefs needs a file name, not an empty one"},
      {"an empty report name", {"--report", ""}, "--report needs a file name, not an empty one"},
      {"a preference kind that does not exist", {"--pref", "Currency:bool=1"},
       "--pref Currency:bool=1: unknown kind \"bool\" (KEY:int=, KEY:float= or KEY:string= say the kind)"},
      {"a report into a missing folder", {"--report", "{dir}/missing/report.json"},
       "--report {dir}/missing/report.json: there is no folder {dir}/missing"},
      {"a report onto a folder", {"--report", "{dir}/scripts"}, "--report {dir}/scripts: is a folder, not a file"},
      {"a screenshot into a missing folder", {"--screenshot", "{dir}/missing/last.png"},
       "--screenshot {dir}/missing/last.png: there is no folder {dir}/missing"},
      {"telemetry into a missing folder", {"--telemetry", "{dir}/missing/t.csv"},
       "--telemetry {dir}/missing/t.csv: there is no folder {dir}/missing"},
      {"a scene that does not exist", {"--scene", "moon"}, "no scene 'moon'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prefstest::ScratchDir dir;
    const std::string d = dir.path().string();
    fs::create_directories(dir / "scripts");
    fs::create_directories(dir / "home");
    prefstest::WriteFile(dir / "typo.jsonl", "{\"t\": 0.5, \"axis\": \"Horizontal\", \"value\": 0}\n{\"t\": 1, \"axis\": \"vertical\", \"value\": 1}\n");
    const auto before = FilesBelow(dir.path());

    // The user's own save folder is the case's: a run that fell back on it would leave a save there.
    std::vector<std::string> args{"--headless", "--seconds", "5"};
    for (std::string f : c.flags) {
      for (size_t at; (at = f.find("{dir}")) != std::string::npos;) f.replace(at, 5, d);
      args.push_back(f);
    }
    const Ended e = RunGame({args, {"XDG_DATA_HOME=" + (dir / "home").string()}});

    ASSERT_FALSE(e.hung);
    EXPECT_EQ(e.exit, 2) << e.err;
    std::string said = c.said;
    for (size_t at; (at = said.find("{dir}")) != std::string::npos;) said.replace(at, 5, d);
    EXPECT_EQ(apptest::LinesWith(e.err, "lanerunner: " + said), 1) << "said: " << said << "\n" << e.err;
    EXPECT_EQ(FilesBelow(dir.path()), before) << "a refused run wrote a file";
    EXPECT_TRUE(e.out.empty()) << e.out;
  }
}

// Two real seconds of pause in the middle of a 4 s run: the run still lasts 4 s of game time
// (frames at 60 a second: 4 s running and 2 s standing), and its report says so.
TEST(RunLength, SecondsCountGameTimeNotPausedFrames) {
  prefstest::ScratchDir dir;
  prefstest::WriteFile(dir / "pause.jsonl", "{\"t\": 1, \"timeScale\": 0}\n{\"t\": 3, \"timeScale\": 1}\n");
  const Ended e = RunGame({{"--headless", "--prefs", (dir / "prefs.db").string(), "--scene", "proving-ground", "--seconds", "4",
                            "--script", (dir / "pause.jsonl").string(), "--report", "-"}});
  ASSERT_EQ(e.exit, 0) << e.err;
  const json r = json::parse(e.out);
  EXPECT_NEAR(r["seconds"].get<double>(), 4, 0.02);
  EXPECT_NEAR(r["frames"].get<double>(), 6 * 60, 2);
  EXPECT_NEAR(r["physicsSteps"].get<double>(), 4 / 0.02, 2);
  EXPECT_EQ(r["stoppedBy"], "seconds");
}

// A headless game paused with nothing left in its script to resume it could only wait for ever:
// it ends there, says so, and keeps its progress.
TEST(RunLength, APausedRunWithNothingLeftToResumeItEnds) {
  prefstest::ScratchDir dir;
  prefstest::WriteFile(dir / "pause.jsonl", "{\"t\": 1.5, \"timeScale\": 0}\n");
  apptest::Launch launch{{"--headless", "--prefs", (dir / "prefs.db").string(), "--scene", "proving-ground", "--seconds", "1000",
                          "--script", (dir / "pause.jsonl").string(), "--report", "-"}};
  launch.timeoutSeconds = 30;
  const Ended e = RunGame(launch);
  ASSERT_FALSE(e.hung);
  ASSERT_EQ(e.exit, 0) << e.err;
  const json r = json::parse(e.out);
  EXPECT_NEAR(r["seconds"].get<double>(), 1.5, 0.02);
  EXPECT_EQ(r["stoppedBy"], "paused");
  EXPECT_EQ(r["saved"], true);
  EXPECT_EQ(apptest::LinesWith(e.err, "The game stands paused and the script has nothing left to resume it"), 1) << e.err;
}
