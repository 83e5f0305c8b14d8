#pragma once
// The SQLite file behind the preference store. Used by PrefsStore only.
//
// Layout: one STRICT, WITHOUT ROWID table
//   prefs(key TEXT PRIMARY KEY, kind TEXT ('int' | 'float' | 'string'), value ANY)
// with application_id 0x4C6E526E ("LnRn") and user_version 1 in the header, so a file of another
// program or another layout is told apart from ours before a row is read.
//
// Durability: rollback journal (journal_mode=DELETE) with synchronous=FULL. A commit is complete
// once the journal is deleted; a process killed before that leaves a hot journal, which the next
// open rolls back, so the file always holds exactly the last completed commit.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/prefs/pref_value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

using PrefMap = std::map<std::string, PrefValue, std::less<>>;

class PrefsFile {
 public:
  enum class Status {
    Opened,       // `file` and `values` are set (a new or empty file opens with no values)
    Damaged,      // not a readable preference file of ours: `reason` says why
    Unavailable,  // could not be opened or created (permissions, locks, I/O): `reason` says why
  };
  struct OpenResult {
    Status status = Status::Unavailable;
    std::unique_ptr<PrefsFile> file;
    PrefMap values;
    std::string reason;
    bool busy = false;      // Unavailable because another connection holds the file locked
    std::string readOnly;   // Opened, but saves cannot be written: why (a read-only file or folder)
  };
  enum class Access {
    ReadWrite,  // creates the file when absent, lays out an empty one
    ReadOnly,   // reads the file as it is: creates, lays out and changes nothing
  };
  // One change of a save: the key's new value, or null when the key goes.
  struct Change {
    std::string_view key;
    const PrefValue* value;
  };

  // Opens the file at `path` (ReadWrite: creating it when absent).
  static OpenResult Open(const std::filesystem::path& path, Access access = Access::ReadWrite);
  ~PrefsFile();
  PrefsFile(const PrefsFile&) = delete;
  PrefsFile& operator=(const PrefsFile&) = delete;

  // Why saves cannot be written as things stand (a read-only file or folder); empty when they can.
  std::string CannotWrite() const;

  // Applies the changes (after emptying the table when `clearFirst`) in one transaction.
  // Returns the empty string on success, else why nothing was written.
  std::string Write(bool clearFirst, const std::vector<Change>& changes);

 private:
  PrefsFile(sqlite3* db, std::filesystem::path path) : db_(db), path_(std::move(path)) {}
  std::string Fail(const char* what, sqlite3_stmt* pending = nullptr);

  sqlite3* db_;
  std::filesystem::path path_;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
};

}  // namespace engine
