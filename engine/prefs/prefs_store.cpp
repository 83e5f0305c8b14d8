/*
 * Keeps the preferences in a map in memory and touches the file only when opening and in Save. Set
 * and Delete mark the key in dirty_, DeleteAll raises cleared_, and Save hands both to
 * PrefsFile::Write as one transaction. A store without file_ still reads and changes values: with
 * an empty path_ its Save succeeds and just drops the marks, with a path_ it fails and gives
 * unavailable_ as the reason. The opening functions differ in whether they take the lock, wait for
 * a busy file or may change what is on disk.
 */
#include "engine/prefs/prefs_store.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <system_error>
#include <thread>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/prefs/utf8.h"

namespace engine {

namespace {

// "<name>.corrupt-20260101T120000Z", with "-2", "-3"... when that name is taken.
std::filesystem::path AsideName(const std::filesystem::path& path) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  const std::string base = path.string() + ".corrupt-" + stamp;
  std::filesystem::path candidate = base;
  std::error_code ec;
  // The journal name is checked too, because MoveAside may rename a journal to it and a rename
  // replaces what is there.
  for (int n = 2; std::filesystem::exists(candidate, ec) || std::filesystem::exists(candidate.string() + "-journal", ec); ++n)
    candidate = base + "-" + std::to_string(n);
  return candidate;
}

// Moves the file and its side files (a journal left by a killed process must travel with its
// file: beside a new file of the same name it would be played back into it).
bool MoveAside(const std::filesystem::path& path, const std::filesystem::path& aside, std::string& error) {
  std::error_code ec;
  // The database goes first: if it cannot be moved, nothing has changed and its journal still
  // stands beside it.
  std::filesystem::rename(path, aside, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  for (const char* side : {"-journal", "-wal", "-shm"}) {
    const std::filesystem::path from = path.string() + side;
    if (std::filesystem::exists(from, ec)) std::filesystem::rename(from, aside.string() + side, ec);
  }
  return true;
}

std::string Shown(std::string_view key) {
  // Cutting at 64 bytes can split a multi-byte character, so the conversion to valid UTF-8 comes
  // after the cut.
  std::string s = ToValidUtf8(key.substr(0, 64));
  if (key.size() > 64) s += "...";
  return s;
}

}  // namespace

std::shared_ptr<PrefsStore> PrefsStore::InMemory(std::string notSaved) {
  std::shared_ptr<PrefsStore> s(new PrefsStore());
  // path_ stays empty, which is how Save knows the store is in memory. Save leaves writeProblem_
  // alone in that case, so this reason stays.
  s->writeProblem_ = std::move(notSaved);
  return s;
}

std::shared_ptr<PrefsStore> PrefsStore::Open(const std::filesystem::path& path) {
  bool busy = false;
  // A wait of 0 means one try. A locked file then gives a store that works in memory, not null,
  // and busy is dropped.
  return OpenWaiting(path, 0, busy);
}

std::shared_ptr<PrefsStore> PrefsStore::OpenExclusive(const std::filesystem::path& path, double lockWait, double busyWait,
                                                      std::string& inUse) {
  std::error_code ec;
  // The lock file lies in this folder, so the folder must exist before Acquire. An error is
  // ignored here because OpenWaiting makes the same call and reports it.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  // Taken before the database is opened, since opening can lay out a new file or move a damaged
  // one aside.
  PrefsLock::Result held = PrefsLock::Acquire(path, lockWait);
  if (held.status == PrefsLock::Status::InUse) {
    inUse = "it is in use by another Lane Runner" + (held.detail.empty() ? std::string() : " (" + held.detail + ")");
    return nullptr;
  }
  bool busy = false;
  std::shared_ptr<PrefsStore> s = OpenWaiting(path, busyWait, busy);
  // The store is thrown away, and held releases the lock on return, so the caller can try again
  // later.
  if (busy) {
    inUse = "another program has it locked";
    return nullptr;
  }
  s->lock_ = std::move(held.lock);  // None: no lock file can be made, and no save can be written
  return s;
}

std::shared_ptr<PrefsStore> PrefsStore::OpenForReading(const std::filesystem::path& path, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = std::filesystem::exists(path, ec) ? "it is not a file" : "there is no such file";
    return nullptr;
  }
  PrefsFile::OpenResult r = PrefsFile::Open(path, PrefsFile::Access::ReadOnly);
  if (r.status != PrefsFile::Status::Opened) {
    error = r.status == PrefsFile::Status::Damaged ? "it is damaged (" + r.reason + "); the game will move it aside" : r.reason;
    return nullptr;
  }
  std::shared_ptr<PrefsStore> s(new PrefsStore());
  s->path_ = path;
  s->values_ = std::move(r.values);
  // With a path_ but no file_, every Save fails with this reason, while Set and Delete still
  // change the copy in memory.
  s->unavailable_ = s->writeProblem_ = "it was opened for reading only";
  return s;
}

// Does not return null: each failure yields a store without file_, so the session can go on in
// memory. stillBusy tells the caller that the last try met a lock.
std::shared_ptr<PrefsStore> PrefsStore::OpenWaiting(const std::filesystem::path& path, double busyWait, bool& stillBusy) {
  std::shared_ptr<PrefsStore> s(new PrefsStore());
  s->path_ = path;
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) {
    s->unavailable_ = s->writeProblem_ = fmt::format("cannot make the folder {}: {}", path.parent_path().string(), ec.message());
    Debug::LogError(fmt::format("Preferences file {} cannot be used ({}); this run keeps its settings in memory only",
                                path.string(), s->unavailable_));
    return s;
  }

  // Another process in the middle of a write holds the file for moments: wait for it rather than
  // run the session on an empty store.
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(busyWait);
  PrefsFile::OpenResult r = PrefsFile::Open(path);
  while (r.busy && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    r = PrefsFile::Open(path);
  }
  stillBusy = r.busy;
  // This store carries no reason and nothing is logged, because OpenExclusive discards it and
  // reports through inUse. With busyWait 0 a busy file goes on to the general failure below, which
  // logs it.
  if (stillBusy && busyWait > 0) return s;
  if (r.status == PrefsFile::Status::Damaged) {
    const std::filesystem::path aside = AsideName(path);
    std::string error;
    if (!MoveAside(path, aside, error)) {
      s->unavailable_ = s->writeProblem_ = fmt::format("it is damaged ({}) and cannot be moved aside: {}", r.reason, error);
      Debug::LogError(fmt::format("Preferences file {} cannot be used ({}); this run starts from first-start defaults "
                                  "and keeps its settings in memory only",
                                  path.string(), s->unavailable_));
      return s;
    }
    s->movedAside_ = aside;
    // Taken out now because the next line overwrites r, and the warning needs the first reason.
    const std::string damage = std::move(r.reason);
    // The name is free now, so this creates and lays out a new file. If that fails, the check
    // below turns the store into one in memory.
    r = PrefsFile::Open(path);
    if (r.status == PrefsFile::Status::Opened) {
      Debug::LogWarning(fmt::format("Preferences file {} was damaged ({}); moved it to {} and starting from first-start defaults",
                                    path.string(), damage, aside.string()));
    }
  }
  if (r.status != PrefsFile::Status::Opened) {
    s->unavailable_ = s->writeProblem_ = r.reason;
    Debug::LogError(fmt::format("Preferences file {} cannot be opened ({}); this run starts from first-start defaults "
                                "and keeps its settings in memory only",
                                path.string(), r.reason));
    return s;
  }
  s->file_ = std::move(r.file);
  s->values_ = std::move(r.values);
  // A file that opened but cannot be written still supplies its values; the problem is known from
  // the start, before any save fails.
  s->writeProblem_ = std::move(r.readOnly);
  return s;
}

const PrefValue* PrefsStore::Find(std::string_view key) const {
  const auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

// All checks come before the first change, so a refusal leaves both the old value and the unsaved
// marks as they were. The limits are inclusive: a key of exactly kMaxKeyBytes passes.
bool PrefsStore::Set(std::string_view key, PrefValue value) {
  const char* refusal = nullptr;
  if (key.empty()) {
    refusal = "an empty key";
  } else if (key.size() > kMaxKeyBytes) {
    refusal = "a key longer than 1024 bytes";
  } else if (key.find('\0') != std::string_view::npos || !IsValidUtf8(key)) {
    refusal = "a key that is not UTF-8 text";
  } else if (const float* f = std::get_if<float>(&value); f && !std::isfinite(*f)) {
    refusal = "a float that is not finite";
  } else if (const std::string* t = std::get_if<std::string>(&value); t && t->size() > kMaxStringBytes) {
    refusal = "a string longer than 1 MiB";
  }
  if (refusal) {
    Debug::LogError(fmt::format("PlayerPrefs refused {} (key \"{}\")", refusal, Shown(key)));
    return false;
  }
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::move(value));
  } else {
    it->second = std::move(value);
  }
  // Marked even when the new value equals the old one, so the next Save writes it again.
  dirty_.emplace(key);
  return true;
}

void PrefsStore::Delete(std::string_view key) {
  const auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  // The mark outlives the value: Save finds no value for the key and so removes its row. Removing
  // a row that was never written does no harm.
  dirty_.emplace(key);
}

void PrefsStore::DeleteAll() {
  values_.clear();
  // Earlier marks are covered by the clearing. For example, Set A, DeleteAll, Set B leaves only B
  // marked, and Save empties the table and then writes B.
  dirty_.clear();
  cleared_ = true;
}

bool PrefsStore::Save() {
  if (path_.empty()) {  // in memory: nothing to write
    dirty_.clear();
    cleared_ = false;
    return true;
  }
  if (!file_) {
    writeProblem_ = unavailable_;
    // A pending DeleteAll counts as one change: three marked keys and a clearing are logged as 4.
    Debug::LogError(fmt::format("PlayerPrefs.Save: {} cannot be written ({}); {} changes stay in memory only",
                                path_.string(), unavailable_, dirty_.size() + (cleared_ ? 1 : 0)));
    return false;
  }
  if (!hasUnsavedChanges()) return true;
  std::vector<PrefsFile::Change> changes;
  changes.reserve(dirty_.size());
  // Find gives null for a deleted key, which Write takes as a removal. The changes only point into
  // dirty_ and values_, so neither may be altered until Write returns.
  for (const std::string& key : dirty_) changes.push_back({key, Find(key)});
  const std::string error = file_->Write(cleared_, changes);
  // dirty_ and cleared_ are kept on failure, so the next Save tries the whole set again.
  if (!error.empty()) {
    // "the file is read-only" says more to a player than SQLite's words for it.
    writeProblem_ = file_->CannotWrite();
    if (writeProblem_.empty()) writeProblem_ = error;
    Debug::LogError(fmt::format("PlayerPrefs.Save failed for {} ({}); the changes stay in memory and the file keeps "
                                "the last good save",
                                path_.string(), error));
    return false;
  }
  dirty_.clear();
  cleared_ = false;
  // Asked again even after a success, as a write can go through while the folder no longer allows
  // the next one.
  writeProblem_ = file_->CannotWrite();
  return true;
}

}  // namespace engine
