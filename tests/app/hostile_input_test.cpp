// What a modder, a typo or a broken download can put in front of the game: numbers no type holds
// in a script, on the command line and in every asset; a clock asked to run a billion times fast
// or in microsecond steps; a settings asset that is missing, malformed or of the wrong shape; a
// ground list of a hundred thousand surfaces. Each is refused with a message naming its file (and
// line or field), said once; the game neither crashes nor hangs.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/app/game_process.h"
#include "tests/engine/prefs/prefs_test_util.h"

using apptest::Ended;
using apptest::RunGame;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// A copy of the shipped assets to spoil, read by the game through LANERUNNER_CONTENT.
fs::path CopyContent(const fs::path& to) {
  fs::create_directories(to);
  fs::copy(fs::path(LR_CONTENT_SOURCE) / "assets", to / "assets", fs::copy_options::recursive);
  return to;
}

std::string Asset(const fs::path& content, const std::string& name) {
  return (content / "assets" / (name + ".json")).string();
}

// Replaces the first `from` in an asset's text with `to`.
void Spoil(const fs::path& content, const std::string& name, const std::string& from, const std::string& to) {
  std::string text = prefstest::ReadFile(Asset(content, name));
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from << " is not in " << name;
  text.replace(at, from.size(), to);
  prefstest::WriteFile(Asset(content, name), text);
}

constexpr const char* kSettings = "GVM Assets/GVM_Settings";
constexpr const char* kGround = "GVM Assets/GVM_GroundMaterials";
constexpr const char* kCars = "ZR_Assets/ZR_PlayerCars";
constexpr const char* kProperties = "ZR_Assets/ZR_LaneRunnerProperties";

}  // namespace

TEST(HostileInputs, EachIsRefusedNamingItsFileAndTheGameNeitherCrashesNorHangs) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& content)> spoil;  // on the copy of the assets
    std::string script;                                  // a script file's text, when the case has one
    std::vector<std::string> flags;
    int exit;                        // 2: refused before the run; 0: the run goes on without it
    std::string said;                // in the messages; "{content}" and "{script}" stand for the paths
    int steps = -1;                  // physics steps the run must take (the default 0.02 s step), if set
  };
  const Case cases[] = {
      {"a script number no double holds", {}, "{\"t\": 0.5, \"axis\": \"Vertical\", \"value\": 1}\n{\"t\": 1, \"axis\": \"Vertical\", \"value\": 1e400}\n",
       {}, 2, "--script {script}: line 2: not valid JSON (line 1, column"},
      {"a script time no double holds", {}, "{\"t\": 1e400, \"key\": \"Space\", \"down\": true}\n", {}, 2,
       "--script {script}: line 1: not valid JSON"},
      {"a script time scale of 1e30", {}, "{\"t\": 1, \"timeScale\": 1e30}\n", {}, 2,
       "--script {script}: line 1: \"timeScale\" must be a number from 0 to 100"},
      {"a --pref no float holds", {}, "", {"--pref", "Big=1e39"}, 2, "--pref Big=1e39: a number outside what a 32-bit float holds"},
      {"a --pref no int holds", {}, "", {"--pref", "Laps:int=99999999999"}, 2, "--pref Laps:int=99999999999: not a 32-bit integer"},
      {"a pay multiplier no double holds", [](const fs::path& c) { Spoil(c, kProperties, "\"_totalDistanceMoneyMP\": 40", "\"_totalDistanceMoneyMP\": 1e400"); },
       "", {}, 0, "Asset {content}/assets/ZR_Assets/ZR_LaneRunnerProperties.json is malformed at line 13, column"},
      {"a negative pay multiplier", [](const fs::path& c) { Spoil(c, kProperties, "\"_totalNearMissMoneyMP\": 2", "\"_totalNearMissMoneyMP\": -5"); },
       "", {}, 0, "ZR_LaneRunnerProperties.json is refused: field \"_totalNearMissMoneyMP\" must be from 0 to 10000"},
      {"a price of 1e114", [](const fs::path& c) { Spoil(c, kCars, "\"price\": 3000", "\"price\": 1e114"); }, "", {}, 0,
       "Asset {content}/assets/ZR_Assets/ZR_PlayerCars.json is refused: field \"cars[1].price\" must be a whole number"},
      {"a fixed step of a microsecond", [](const fs::path& c) { Spoil(c, kSettings, "\"fixedTimeStep\": 0.02", "\"fixedTimeStep\": 1e-6"); },
       "", {}, 0, "GVM_Settings.json is refused: field \"fixedTimeStep\" must be from 0.001 to 0.1", 1000},
      {"a fixed step of 1e30 seconds", [](const fs::path& c) { Spoil(c, kSettings, "\"fixedTimeStep\": 0.02", "\"fixedTimeStep\": 1e30"); },
       "", {}, 0, "GVM_Settings.json is refused: field \"fixedTimeStep\" must be from 0.001 to 0.1, not 1e+30", 1000},
      {"a fixed step that is text", [](const fs::path& c) { Spoil(c, kSettings, "\"fixedTimeStep\": 0.02", "\"fixedTimeStep\": \"fast\""); },
       "", {}, 0, "GVM_Settings.json is refused: field \"fixedTimeStep\" must be a number", 1000},
      {"missing vehicle settings", [](const fs::path& c) { fs::remove(Asset(c, kSettings)); }, "", {}, 0,
       "Asset 'GVM Assets/GVM_Settings' is missing or refused; using the built-in TROVA_GVM_Settings defaults", 1000},
      {"malformed vehicle settings", [](const fs::path& c) { prefstest::WriteFile(Asset(c, kSettings), "{\n  \"class\": \"TROVA_GVM_Settings\",\n  \"units\": \n"); },
       "", {}, 0, "GVM_Settings.json is malformed at line 4, column 1", 1000},
      {"vehicle settings of the wrong shape", [](const fs::path& c) { prefstest::WriteFile(Asset(c, kSettings), "[1, 2, 3]\n"); },
       "", {}, 0, "Resource 'GVM Assets/GVM_Settings' is not a TROVA_GVM_Settings", 1000},
      {"a controller type that does not exist", [](const fs::path& c) { Spoil(c, kSettings, "\"controllerType\": 1", "\"controllerType\": 7"); },
       "", {}, 0, "field \"controllerType\" must be a number from 0 to 2", 1000},
      {"a hundred thousand ground records", [](const fs::path& c) {
         std::string text = "{\"class\": \"TROVA_GVM_GroundMaterials\", \"frictions\": [";
         for (int i = 0; i < 100000; ++i)
           text += std::string(i ? "," : "") + "{\"groundMaterial\": \"Asphalt\", \"groundParticles\": \"TyreSmoke\"}";
         prefstest::WriteFile(Asset(c, kGround), text + "]}");
       },
       "", {}, 0, "GVM_GroundMaterials.json is refused: field \"frictions\" holds 100000 entries; at most 256 are allowed", 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prefstest::ScratchDir dir;
    const fs::path content = CopyContent(dir / "content");
    if (c.spoil) c.spoil(content);
    std::vector<std::string> args{"--headless", "--prefs", (dir / "prefs.db").string(), "--scene", "2", "--pref",
                                  "SelectedModeIndex=2", "--autopilot", "--seconds", "20", "--report", "-"};
    const std::string script = (dir / "hostile.jsonl").string();
    if (!c.script.empty()) {
      prefstest::WriteFile(script, c.script);
      args.insert(args.end(), {"--script", script});
    }
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    apptest::Launch launch{args, {"LANERUNNER_CONTENT=" + content.string()}};
    launch.timeoutSeconds = 30;  // a run of 20 s of game time takes well under one here
    const Ended e = RunGame(launch);

    ASSERT_FALSE(e.hung) << "still running after " << launch.timeoutSeconds << " s";
    EXPECT_EQ(e.signal, 0) << "crashed:\n" << e.err;
    EXPECT_EQ(e.exit, c.exit) << e.err;
    std::string said = c.said;
    for (const auto& [mark, path] : {std::pair<std::string, std::string>{"{content}", content.string()}, {"{script}", script}})
      if (const size_t at = said.find(mark); at != std::string::npos) said.replace(at, mark.size(), path);
    EXPECT_EQ(apptest::LinesWith(e.err, said), 1) << "said once: " << said << "\n" << e.err;
    if (c.exit != 0) continue;
    const json report = json::parse(e.out, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << e.err;
    EXPECT_EQ(report["saved"], true);
    if (c.steps >= 0) {
      EXPECT_NEAR(report["physicsSteps"].get<double>(), c.steps, 2);  // 20 s at the default 0.02 s
    }
  }
}
