#include "engine/prefs/prefs_file.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

namespace engine {

namespace {

constexpr int32_t kApplicationId = 0x4C6E526E;  // "LnRn"
constexpr int kSchemaVersion = 1;
// Compared word for word with what an existing file holds: SQLite keeps the text as written.
constexpr const char* kCreateTable =
    "CREATE TABLE prefs("
    "key TEXT PRIMARY KEY NOT NULL, "
    "kind TEXT NOT NULL CHECK (kind IN ('int', 'float', 'string')), "
    "value ANY NOT NULL, "
    "CHECK ((kind = 'int' AND typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647) "
    "OR (kind = 'float' AND typeof(value) = 'real') "
    "OR (kind = 'string' AND typeof(value) = 'text'))"
    ") STRICT, WITHOUT ROWID";

// What an error code means for the file: corruption or a foreign file calls for moving it aside;
// anything else (locks, permissions, I/O, memory) leaves the file alone.
bool MeansDamaged(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

std::string Describe(sqlite3* db, int rc) {
  const char* msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return fmt::format("{} (SQLite code {})", msg ? msg : "unknown error", db ? sqlite3_extended_errcode(db) : rc);
}

// Runs one statement and hands each row to `row`; returns the SQLite result code.
template <class Row>
int Query(sqlite3* db, const char* sql, Row&& row) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    if (!row(st)) {
      rc = SQLITE_DONE;
      break;
    }
  }
  sqlite3_finalize(st);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// A database in write-ahead-log form (bytes 18 and 19 of its header are 2): opening one makes
// "-wal" and "-shm" files beside it, even to read.
bool InWalForm(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  char header[20] = {};
  if (!in.read(header, sizeof header)) return false;
  return std::string_view(header, 16) == std::string_view("SQLite format 3\0", 16) && (header[18] == 2 || header[19] == 2);
}

// A save writes its journal beside the file: a folder we may not write fails every save.
bool FolderWritable(const std::filesystem::path& dir) { return ::access(dir.c_str(), W_OK) == 0; }

std::string ColumnString(sqlite3_stmt* st, int col) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
  const int n = sqlite3_column_bytes(st, col);
  return p ? std::string(p, static_cast<size_t>(n)) : std::string();
}

// Settings of every connection: no code from the file's schema runs with our rights, the schema
// cannot be written around, and each commit is on the disk before it counts as done.
int Configure(sqlite3* db) {
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, 2000);  // ms: another instance saving at the same moment
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  return Exec(db, "PRAGMA synchronous=FULL");
}

struct Verdict {
  PrefsFile::Status status = PrefsFile::Status::Opened;
  std::string reason;
  bool empty = false;  // a valid SQLite file with nothing in it: ours to lay out
};

Verdict Damaged(std::string reason) { return {PrefsFile::Status::Damaged, std::move(reason), false}; }

Verdict FromCode(sqlite3* db, int rc, const char* step) {
  return {MeansDamaged(rc) ? PrefsFile::Status::Damaged : PrefsFile::Status::Unavailable,
          fmt::format("{}: {}", step, Describe(db, rc)), false};
}

// Checks the whole file and its layout, then reads every row into `out`.
Verdict Inspect(sqlite3* db, PrefMap& out) {
  std::string check;
  int rc = Query(db, "PRAGMA quick_check", [&](sqlite3_stmt* st) {
    if (check.empty()) check = ColumnString(st, 0);
    return true;
  });
  if (rc != SQLITE_OK) return FromCode(db, rc, "integrity check");
  if (check != "ok") return Damaged("integrity check: " + check);

  int64_t appId = 0, version = 0;
  rc = Query(db, "PRAGMA application_id", [&](sqlite3_stmt* st) { return appId = sqlite3_column_int64(st, 0), true; });
  if (rc == SQLITE_OK)
    rc = Query(db, "PRAGMA user_version", [&](sqlite3_stmt* st) { return version = sqlite3_column_int64(st, 0), true; });
  if (rc != SQLITE_OK) return FromCode(db, rc, "reading the header");

  std::vector<std::pair<std::string, std::string>> objects;  // (type name, sql)
  rc = Query(db, "SELECT type || ' ' || name, sql FROM sqlite_schema", [&](sqlite3_stmt* st) {
    objects.emplace_back(ColumnString(st, 0), ColumnString(st, 1));
    return true;
  });
  if (rc != SQLITE_OK) return FromCode(db, rc, "reading the schema");

  if (appId == 0 && version == 0 && objects.empty()) return {PrefsFile::Status::Opened, {}, true};
  if (appId != kApplicationId) return Damaged(fmt::format("not a Lane Runner preference file (application id {:#x})", appId));
  if (version != kSchemaVersion) return Damaged(fmt::format("unknown layout version {}", version));
  if (objects.size() != 1 || objects[0].first != "table prefs" || objects[0].second != kCreateTable)
    return Damaged("unexpected tables or columns");

  std::string bad;
  rc = Query(db, "SELECT key, kind, value FROM prefs", [&](sqlite3_stmt* st) {
    std::string key = ColumnString(st, 0);
    const std::string kind = ColumnString(st, 1);
    const int type = sqlite3_column_type(st, 2);
    if (kind == "int" && type == SQLITE_INTEGER) {
      const int64_t v = sqlite3_column_int64(st, 2);
      if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
        out.emplace(std::move(key), static_cast<int32_t>(v));
        return true;
      }
    } else if (kind == "float" && type == SQLITE_FLOAT) {
      const auto v = static_cast<float>(sqlite3_column_double(st, 2));
      if (std::isfinite(v)) {
        out.emplace(std::move(key), v);
        return true;
      }
    } else if (kind == "string" && type == SQLITE_TEXT) {
      out.emplace(std::move(key), ColumnString(st, 2));
      return true;
    }
    bad = std::move(key);
    return false;
  });
  if (rc != SQLITE_OK) return FromCode(db, rc, "reading the values");
  if (!bad.empty()) return Damaged("a value of the wrong kind under one key");
  return {};
}

}  // namespace

PrefsFile::OpenResult PrefsFile::Open(const std::filesystem::path& path, Access access) {
  OpenResult r;
  if (access == Access::ReadOnly && InWalForm(path)) {
    r.reason = "another program left it in write-ahead-log form (the game puts it back the next time it starts)";
    return r;
  }
  sqlite3* db = nullptr;
  const int flags = access == Access::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  int rc = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    r.status = Status::Unavailable;
    r.reason = "opening: " + Describe(db, rc);
    sqlite3_close(db);
    return r;
  }
  rc = Configure(db);
  Verdict v = rc == SQLITE_OK ? Inspect(db, r.values) : FromCode(db, rc, "reading the file");
  r.busy = v.status == Status::Unavailable && (sqlite3_extended_errcode(db) & 0xff) == SQLITE_BUSY;
  if (access == Access::ReadOnly) {
    r.status = v.status;
    r.reason = std::move(v.reason);
    // A killed save left its journal: reading the file as it is would read half a save.
    if (sqlite3_extended_errcode(db) == SQLITE_READONLY_ROLLBACK)
      r.reason = "an unfinished save is waiting to be rolled back (the game does that the next time it starts)";
    if (r.status != Status::Opened) r.values.clear();
    sqlite3_close(db);  // everything is read: nothing is kept open
    return r;
  }
  if (v.status == Status::Opened) {
    // An existing file may have been left in another journal mode by a tool; ours is DELETE.
    rc = Exec(db, "PRAGMA journal_mode=DELETE");
    if (rc == SQLITE_OK && v.empty) {
      const std::string layout = fmt::format(
          "BEGIN IMMEDIATE; PRAGMA application_id={}; PRAGMA user_version={}; {}; COMMIT", kApplicationId,
          kSchemaVersion, kCreateTable);
      rc = Exec(db, layout.c_str());
      if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
    }
    if (rc != SQLITE_OK) v = FromCode(db, rc, v.empty ? "laying out a new file" : "setting the journal mode");
  }
  r.status = v.status;
  r.reason = std::move(v.reason);
  if (r.status != Status::Opened) {
    r.values.clear();
    sqlite3_close(db);
    return r;
  }
  r.file.reset(new PrefsFile(db, path));
  r.readOnly = r.file->CannotWrite();
  return r;
}

std::string PrefsFile::CannotWrite() const {
  // SQLite opens a file it may not write read-only without a word; and a save that changes a value
  // in place needs no journal, so a folder nobody may write in would pass it and fail the next one.
  if (sqlite3_db_readonly(db_, "main") == 1) return "the file is read-only";
  if (!FolderWritable(path_.has_parent_path() ? path_.parent_path() : std::filesystem::path("."))) return "its folder is read-only";
  return {};
}

PrefsFile::~PrefsFile() {
  sqlite3_finalize(upsert_);
  sqlite3_finalize(erase_);
  sqlite3_close(db_);
}

std::string PrefsFile::Fail(const char* what, sqlite3_stmt* pending) {
  std::string reason = fmt::format("{}: {}", what, Describe(db_, sqlite3_extended_errcode(db_)));
  if (pending) sqlite3_reset(pending);
  if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
  return reason;
}

std::string PrefsFile::Write(bool clearFirst, const std::vector<Change>& changes) {
  if (!upsert_ &&
      sqlite3_prepare_v3(db_,
                         "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                         "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                         -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) != SQLITE_OK)
    return Fail("preparing");
  if (!erase_ &&
      sqlite3_prepare_v3(db_, "DELETE FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &erase_, nullptr) != SQLITE_OK)
    return Fail("preparing");

  if (Exec(db_, "BEGIN IMMEDIATE") != SQLITE_OK) return Fail("starting the transaction");
  if (clearFirst && Exec(db_, "DELETE FROM prefs") != SQLITE_OK) return Fail("clearing");
  for (const Change& c : changes) {
    sqlite3_stmt* st = c.value ? upsert_ : erase_;
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    sqlite3_bind_text(st, 1, c.key.data(), static_cast<int>(c.key.size()), SQLITE_STATIC);
    if (c.value) {
      const std::string_view kind = KindName(KindOf(*c.value));
      sqlite3_bind_text(st, 2, kind.data(), static_cast<int>(kind.size()), SQLITE_STATIC);
      if (const auto* i = std::get_if<int32_t>(c.value)) {
        sqlite3_bind_int(st, 3, *i);
      } else if (const auto* f = std::get_if<float>(c.value)) {
        sqlite3_bind_double(st, 3, static_cast<double>(*f));
      } else {
        const std::string& s = std::get<std::string>(*c.value);
        sqlite3_bind_text(st, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
      }
    }
    if (sqlite3_step(st) != SQLITE_DONE) return Fail(c.value ? "writing a value" : "removing a key", st);
    sqlite3_reset(st);
  }
  if (Exec(db_, "COMMIT") != SQLITE_OK) return Fail("committing");
  return {};
}

}  // namespace engine
