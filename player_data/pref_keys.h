#pragma once
// Every preference key the game uses, in one place. Booleans are stored as the integers 1 and 0
// and read as "equals 1"; colours are Float arrays of the typed-value codec (player_prefs_x.h).
//
// Per-vehicle keys are the vehicle object's name followed directly by a suffix. A bus spawned
// from the template "PlayerCar1" is named "PlayerCar1(Clone)", so its ownership key is
// "PlayerCar1(Clone)Owned"; the menu and the play scenes spawn the same templates and so address
// the same keys.
#include <array>
#include <string>
#include <string_view>

namespace PrefKeys {

// -- coins --
inline constexpr std::string_view Currency = "Currency";  // int, 1000 on first start
inline constexpr std::string_view Money = "Money";        // int, the highway run's traffic-hit coins

// -- selections and menu state --
inline constexpr std::string_view SelectedPlayerCarIndex = "SelectedPlayerCarIndex";  // int
inline constexpr std::string_view SelectedModeIndex = "SelectedModeIndex";  // int: 0 OneWay 1 TwoWay 2 TimeAttack 3 Bomb
inline constexpr std::string_view sinmul = "sinmul";      // int: 0 highway modes menu, 1 multi-mode panel
inline constexpr std::string_view mullevel = "mullevel";  // int: race difficulty paid for, 1..3
inline constexpr std::string_view Privacy = "Privacy";    // int (bool): privacy notice accepted

// -- levels: "Level01" to "Level20" --
inline constexpr int LevelCount = 20;

// -- scores and times --
inline constexpr std::string_view bestScoreOneWay = "bestScoreOneWay";
inline constexpr std::string_view bestScoreTwoWay = "bestScoreTwoWay";
inline constexpr std::string_view bestScoreTimeAttack = "bestScoreTimeAttack";
inline constexpr std::string_view bestScoreBomb = "bestScoreBomb";
inline constexpr std::string_view TotalPlayedCount = "TotalPlayedCount";
inline constexpr std::string_view MinSave = "MinSave";      // int, minutes of the last level race
inline constexpr std::string_view SecSave = "SecSave";      // int, seconds of the last level race
inline constexpr std::string_view MilliSave = "MilliSave";  // float, hundredths of the last level race

// -- level race progress --
inline constexpr std::string_view Lap = "Lap";
inline constexpr std::string_view NPC1 = "NPC1";
inline constexpr std::string_view NPC2 = "NPC2";
inline constexpr std::string_view NPC3 = "NPC3";

// -- liveries: colour index 0..4 (blue, cyan, green, red, yellow) of player buses 1..7 and the bomb bus --
inline constexpr std::array<std::string_view, 7> LiveryBus = {"x", "y", "z", "a", "b", "c", "d"};
inline constexpr std::string_view LiveryBomb = "bomb";

// -- settings --
inline constexpr std::string_view MusicOnOff = "MusicON/OFF";          // int (bool), 1 on first start
inline constexpr std::string_view ControllerType = "ControllerType";   // int: 0 touch buttons, 1 tilt
inline constexpr std::string_view MobileControlType = "MobileControlType";  // string: "Touch" or "Tilt"
inline constexpr std::string_view AutoAcceleration = "AutoAcceleration";    // string: on only when "True"
inline constexpr std::string_view MasterVolume = "MasterVolume";            // float, absent: 1
inline constexpr std::string_view MotionBlur = "MotionBlur";
inline constexpr std::string_view Bloom = "Bloom";
inline constexpr std::string_view AO = "AO";
inline constexpr std::string_view HQLights = "HQLights";
// int: the engine's quality level the settings screen chose (0..5), applied at the next start.
// Our own key: the platform the first design ran on kept the level by itself.
inline constexpr std::string_view QualityLevel = "QualityLevel";

// -- circuit race set-up --
inline constexpr std::string_view PlayerVehicle = "PlayerVehicle";  // string: resource under "PlayerVehicles/"
inline constexpr std::string_view PlayerName = "PlayerName";
inline constexpr std::string_view Laps = "Laps";
inline constexpr std::string_view Opponents = "Opponents";
inline constexpr std::string_view AiDifficulty = "AiDifficulty";  // string: "Easy", "Medium", "Hard"
inline constexpr std::string_view RaceType = "RaceType";          // string: race type by name

// -- counters --
inline constexpr std::string_view TimesCount = "TimesCount";  // review prompt starts, back to 0 at 5

// -- the daily-reward calendar's own keys (career/daily_rewards.h) --
// UTC seconds of the last claim, 64-bit: TROVA_PlayerPrefsX::SetLong (two int keys, "_lowBits"
// and "_highBits"); absent before the first claim.
inline constexpr std::string_view DailyRewardsLastClaim = "DailyRewardsLastClaim";
inline constexpr std::string_view DailyRewardsLastDay = "DailyRewardsLastDay";      // int: day 1..7 claimed last
inline constexpr std::string_view DailyRewardsDebugTime = "DailyRewardsDebugTime";  // int: seconds added to the clock

}  // namespace PrefKeys

// Suffixes of the per-vehicle keys.
namespace VehicleSuffix {

// ownership and garage modifications
inline constexpr std::string_view Owned = "Owned";
inline constexpr std::string_view OwnedColor = "OwnedColor";  // + colour name
inline constexpr std::string_view OwnedWheel = "OwnedWheel";  // + wheel index in decimal
inline constexpr std::string_view SelectedWheel = "SelectedWheel";
inline constexpr std::string_view SpeedLevel = "SpeedLevel";
inline constexpr std::string_view HandlingLevel = "HandlingLevel";
inline constexpr std::string_view BrakeLevel = "BrakeLevel";
inline constexpr std::string_view BodyColor = "BodyColor";  // colour
inline constexpr std::string_view Siren = "Siren";
inline constexpr std::string_view SirenAttached = "SirenAttached";
inline constexpr std::string_view NOS = "NOS";      // shared by the garage and the tuning screen
inline constexpr std::string_view Turbo = "Turbo";  // shared by the garage and the tuning screen

// tuning (floats unless marked)
inline constexpr std::string_view FrontCamber = "_FrontCamber";
inline constexpr std::string_view RearCamber = "_RearCamber";
inline constexpr std::string_view FrontSuspensionsDistance = "_FrontSuspensionsDistance";
inline constexpr std::string_view RearSuspensionsDistance = "_RearSuspensionsDistance";
inline constexpr std::string_view FrontSuspensionsSpring = "_FrontSuspensionsSpring";
inline constexpr std::string_view RearSuspensionsSpring = "_RearSuspensionsSpring";
inline constexpr std::string_view FrontSuspensionsDamper = "_FrontSuspensionsDamper";
inline constexpr std::string_view RearSuspensionsDamper = "_RearSuspensionsDamper";
inline constexpr std::string_view MaximumSpeed = "_MaximumSpeed";
inline constexpr std::string_view MaximumBrake = "_MaximumBrake";
inline constexpr std::string_view MaximumTorque = "_MaximumTorque";
inline constexpr std::string_view DrivetrainMode = "_DrivetrainMode";  // string: "FWD", "RWD", "AWD"
inline constexpr std::string_view GearShiftingThreshold = "_GearShiftingThreshold";
inline constexpr std::string_view ClutchingThreshold = "_ClutchingThreshold";
inline constexpr std::string_view CounterSteering = "_CounterSteering";  // int (bool)
inline constexpr std::string_view ABS = "_ABS";                          // int (bool)
inline constexpr std::string_view ESP = "_ESP";                          // int (bool)
inline constexpr std::string_view TCS = "_TCS";                          // int (bool)
inline constexpr std::string_view SH = "_SH";                            // int (bool)
inline constexpr std::string_view ExhaustFlame = "ExhaustFlame";         // int (bool), no underscore
inline constexpr std::string_view RevLimiter = "RevLimiter";             // int (bool), no underscore
inline constexpr std::string_view ClutchMargin = "ClutchMargin";         // int (bool), no underscore
inline constexpr std::string_view HeadlightsColor = "_HeadlightsColor";  // colour
inline constexpr std::string_view WheelsSmokeColor = "_WheelsSmokeColor";  // colour

}  // namespace VehicleSuffix

namespace PrefKeys {

// The paint colours the garage sells, by the names their ownership keys carry.
inline constexpr std::array<std::string_view, 10> PaintColourNames = {
    "Orange", "Red", "Green", "Blue", "Yellow", "Black", "White", "Cyan", "Magenta", "Pink"};

// The name a template's spawned copy carries: "PlayerCar1" -> "PlayerCar1(Clone)".
std::string SpawnedName(std::string_view templateName);
// vehicle name + suffix, with no separator.
std::string Vehicle(std::string_view vehicleName, std::string_view suffix);
std::string OwnedColor(std::string_view vehicleName, std::string_view colourName);
std::string OwnedWheel(std::string_view vehicleName, int wheelIndex);
// "Level01" .. "Level20" (at least two digits).
std::string Level(int level);
// "Level01Best" .. "Level20Best": float, the level's best race time in seconds (our own: the line
// flow keeps only the last time). Absent until the level is first finished.
std::string LevelBest(int level);
// "BestTime" / "BestTimeFloat" + the scene's name.
std::string BestTime(std::string_view sceneName);
std::string BestTimeFloat(std::string_view sceneName);
// The best-score key of highway mode 0..3; empty for any other mode (none is stored).
std::string_view BestScore(int modeIndex);
// The livery key of player bus 0..6 ("x".."d"); empty outside that range.
std::string_view Livery(int busIndex);
// "NPC1".."NPC3" for opponent 1..3; empty outside that range.
std::string_view NpcLaps(int opponent);

}  // namespace PrefKeys
