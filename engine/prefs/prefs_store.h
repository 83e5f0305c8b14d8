#pragma once
// The preference store: values by key, kept in memory and written to a SQLite file by Save.
//
// Reads and writes touch memory only; a write is seen by every later read at once. Save writes
// what changed since the last good save in one transaction, so the file always holds one whole
// save. A failed save keeps every change in memory for the next attempt.
//
// Opening never fails towards the game: a damaged file is moved aside as
// "<name>.corrupt-<UTC time>" and the store starts empty (one warning line says where the old file
// went); a file that cannot be opened at all (locked, no permission, I/O error) is left alone and
// the store keeps this run's values in memory only, failing every Save loudly.
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/prefs/pref_value.h"
#include "engine/prefs/prefs_file.h"

namespace engine {

class PrefsStore {
 public:
  // Longest key and string value a write accepts, in bytes.
  static constexpr size_t kMaxKeyBytes = 1024;
  static constexpr size_t kMaxStringBytes = 1u << 20;

  // The store of the file at `path`, making the folder and the file when missing.
  static std::shared_ptr<PrefsStore> Open(const std::filesystem::path& path);
  // A store with no file: values live as long as the store; Save has nothing to do and succeeds.
  static std::shared_ptr<PrefsStore> InMemory();

  const PrefValue* Find(std::string_view key) const;
  // False (and a log line) for an empty key, a key that is not UTF-8 or holds NUL, a key or string
  // longer than the limits above, or a float that is not finite.
  bool Set(std::string_view key, PrefValue value);
  void Delete(std::string_view key);
  void DeleteAll();
  bool Save();

  const PrefMap& values() const { return values_; }
  // Empty for an in-memory store.
  const std::filesystem::path& path() const { return path_; }
  // Where a damaged file found at open went; empty when none was.
  const std::filesystem::path& movedAsideTo() const { return movedAside_; }
  // Why this store cannot write its file; empty when it can.
  const std::string& unavailableReason() const { return unavailable_; }
  bool hasUnsavedChanges() const { return cleared_ || !dirty_.empty(); }

 private:
  PrefsStore() = default;

  PrefMap values_;
  std::set<std::string, std::less<>> dirty_;  // keys set or deleted since the last good save
  bool cleared_ = false;                      // DeleteAll since the last good save
  std::unique_ptr<PrefsFile> file_;
  std::filesystem::path path_;
  std::filesystem::path movedAside_;
  std::string unavailable_;
};

}  // namespace engine
