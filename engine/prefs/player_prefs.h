#pragma once
// The game's preference calls. Each acts on the running engine's store (Engine::services): the
// file the app opened, or, in an engine that never installed one (tests, tools), an in-memory
// store made on first use. With no engine at all, reads give their defaults and writes fail.
//
// A read of an absent key, or of a key that holds another kind, gives the default.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/event.h"
#include "engine/prefs/prefs_store.h"

namespace engine {

class Engine;

class PlayerPrefs {
 public:
  static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  // False when the store refuses the key or value (see PrefsStore::Set); the old value stays.
  static bool SetInt(std::string_view key, int32_t value);
  static bool SetFloat(std::string_view key, float value);
  static bool SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Writes every change to the file now; false (and an error line) when it could not.
  static bool Save();
  // False from the moment the store cannot write its file (known at start-up, or a save failed)
  // until a save succeeds. The change is logged once each way ("Progress is not being saved: why").
  static bool saving();
  // Raised with (saving, why) at each such change, so the interface can tell the player; null
  // with no engine.
  static Event<bool, const std::string&>* savingChanged();

  // The running engine's store, made in memory on first use; null with no engine.
  static PrefsStore* store();
};

// The engine's store from now on, written at every scene change and when the engine quits.
// A store it replaces is saved first.
PrefsStore& InstallPrefs(Engine& engine, std::shared_ptr<PrefsStore> store);

// $XDG_DATA_HOME/lanerunner/prefs.db, or ~/.local/share/lanerunner/prefs.db; empty when neither
// an absolute XDG_DATA_HOME nor a home folder is known.
std::filesystem::path DefaultPrefsPath();

// {"key": {"kind": "int", "value": 1000}, ...}: floats in their shortest exact form, text that is
// not UTF-8 shown with U+FFFD in place of each bad byte.
nlohmann::json PrefsToJson(const PrefsStore& store);
nlohmann::json PrefValueToJson(const PrefValue& value);

}  // namespace engine
