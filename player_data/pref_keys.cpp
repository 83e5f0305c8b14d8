/*
 * Builds the preference keys that depend on a vehicle, level, scene or index, either by joining
 * fixed text to the argument or by picking one of the header's constants. Nothing here touches the
 * store or keeps state.
 */
#include "player_data/pref_keys.h"

#include <fmt/format.h>

namespace PrefKeys {

std::string SpawnedName(std::string_view templateName) { return std::string(templateName) + "(Clone)"; }

std::string Vehicle(std::string_view vehicleName, std::string_view suffix) {
  std::string key(vehicleName);
  key += suffix;
  return key;
}

// Extends the result of Vehicle, so "PlayerCar1(Clone)" and "Red" give
// "PlayerCar1(Clone)OwnedColorRed".
std::string OwnedColor(std::string_view vehicleName, std::string_view colourName) {
  return Vehicle(vehicleName, VehicleSuffix::OwnedColor) + std::string(colourName);
}

std::string OwnedWheel(std::string_view vehicleName, int wheelIndex) {
  return Vehicle(vehicleName, VehicleSuffix::OwnedWheel) + std::to_string(wheelIndex);
}

std::string Level(int level) { return fmt::format("Level{:02d}", level); }

std::string LevelBest(int level) { return Level(level) + "Best"; }
std::string BestTime(std::string_view sceneName) { return "BestTime" + std::string(sceneName); }
std::string BestTimeFloat(std::string_view sceneName) { return "BestTimeFloat" + std::string(sceneName); }

// The view refers to a constant with static lifetime, so callers may keep it without copying.
std::string_view BestScore(int modeIndex) {
  switch (modeIndex) {
    case 0: return bestScoreOneWay;
    case 1: return bestScoreTwoWay;
    case 2: return bestScoreTimeAttack;
    case 3: return bestScoreBomb;
    default: return {};
  }
}

// The lower bound is tested while the index is still signed; cast first, -1 would become a huge
// size_t.
std::string_view Livery(int busIndex) {
  return busIndex >= 0 && busIndex < static_cast<int>(LiveryBus.size()) ? LiveryBus[static_cast<size_t>(busIndex)]
                                                                          : std::string_view{};
}

std::string_view NpcLaps(int opponent) {
  switch (opponent) {
    case 1: return NPC1;
    case 2: return NPC2;
    case 3: return NPC3;
    default: return {};
  }
}

}  // namespace PrefKeys
