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
//
// The game opens its save with OpenExclusive (one game per save, for the life of the process);
// the inspector's read commands with OpenForReading (the file as it is, nothing written).
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/prefs/pref_value.h"
#include "engine/prefs/prefs_file.h"
#include "engine/prefs/prefs_lock.h"

namespace engine {

class PrefsStore {
 public:
  // Longest key and string value a write accepts, in bytes.
  static constexpr size_t kMaxKeyBytes = 1024;
  static constexpr size_t kMaxStringBytes = 1u << 20;

  // The store of the file at `path`, making the folder and the file when missing.
  static std::shared_ptr<PrefsStore> Open(const std::filesystem::path& path);
  // Open, holding the save for the store's life (PrefsLock) and waiting while another process has
  // it: up to `lockWait` seconds for another game's hold (one that is quitting lets go at once) and
  // up to `busyWait` for a lock SQLite reports (a tool writing the file). Null when the wait runs
  // out, with `inUse` saying who has it: a game must not run on a copy of someone else's save.
  static std::shared_ptr<PrefsStore> OpenExclusive(const std::filesystem::path& path, double lockWait, double busyWait,
                                                   std::string& inUse);
  // The file exactly as it is: creates, lays out, moves, repairs and writes nothing. Null with
  // `error` set when it cannot be read (absent, damaged, locked, a killed save not yet rolled back).
  // The store it gives refuses every Save.
  static std::shared_ptr<PrefsStore> OpenForReading(const std::filesystem::path& path, std::string& error);
  // A store with no file: values live as long as the store; Save has nothing to do and succeeds.
  // `notSaved` (when given) is why that is a problem: the store's writeProblem.
  static std::shared_ptr<PrefsStore> InMemory(std::string notSaved = {});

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
  // Why saves fail or will fail: the file cannot be opened, is read-only or sits in a read-only
  // folder, or the last save failed (a full disk). Empty once a save succeeds.
  const std::string& writeProblem() const { return writeProblem_; }
  bool hasUnsavedChanges() const { return cleared_ || !dirty_.empty(); }

 private:
  PrefsStore() = default;
  // Open's work: `busyWait` seconds of retrying while SQLite says the file is locked; `stillBusy`
  // tells the caller that the wait ran out.
  static std::shared_ptr<PrefsStore> OpenWaiting(const std::filesystem::path& path, double busyWait, bool& stillBusy);

  std::unique_ptr<PrefsLock> lock_;  // first in, last out: let go of only after the file is closed
  PrefMap values_;
  std::set<std::string, std::less<>> dirty_;  // keys set or deleted since the last good save
  bool cleared_ = false;                      // DeleteAll since the last good save
  std::unique_ptr<PrefsFile> file_;
  std::filesystem::path path_;
  std::filesystem::path movedAside_;
  std::string unavailable_;
  std::string writeProblem_;
};

}  // namespace engine
