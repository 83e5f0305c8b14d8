// `lanerunner [--prefs PATH] prefs list | get KEY | set KEY VALUE | decode KEY`: the save-file
// inspector. Results go to standard output as JSON; the store's own lines go to standard error.
#include <cstdio>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "app/hooks.h"
#include "app/prefs_open.h"
#include "engine/prefs/pref_assignment.h"
#include "engine/prefs/player_prefs.h"
#include "engine/prefs/utf8.h"
#include "player_data/prefs_describe.h"

namespace app {

namespace {

int Print(const nlohmann::json& j, int code = 0) {
  std::printf("%s\n", j.dump(2).c_str());
  return code;
}

int Usage(const char* what) {
  std::fprintf(stderr, "lanerunner: prefs %s\n", what);
  return 2;
}

nlohmann::json Entry(const std::string& key, const engine::PrefValue& v) {
  return {{"key", engine::ToValidUtf8(key)}, {"kind", engine::KindName(engine::KindOf(v))}, {"value", engine::PrefValueToJson(v)}};
}

int Missing(const engine::PrefsStore& store, const std::string& key) {
  std::fprintf(stderr, "lanerunner: no key \"%s\" in %s\n", engine::ToValidUtf8(key).c_str(), store.path().c_str());
  return 1;
}

}  // namespace

int RunPrefsCommand(const Options& o) {
  const std::vector<std::string>& c = o.prefsCommand;
  const std::string& verb = c.front();
  const bool reads = verb == "list" || verb == "get" || verb == "decode";
  if (!reads && verb != "set") return Usage("needs list, get KEY, set KEY VALUE or decode KEY");
  if (verb == "list" ? c.size() != 1 : verb == "set" ? c.size() != 3 : c.size() != 2)
    return Usage(verb == "list" ? "list takes nothing more" : verb == "set" ? "set needs KEY VALUE" : "needs KEY");

  // Looking into a save reads it as it is: it makes no file, moves nothing aside, writes nothing,
  // and a game playing on the same save is not disturbed.
  const std::filesystem::path path = PrefsPath(o);
  std::shared_ptr<engine::PrefsStore> store;
  std::string error;
  // A malformed `set` changes nothing, not even a damaged file.
  std::optional<engine::PrefAssignment> a;
  if (verb == "set" && !(a = engine::ParsePrefAssignment(c[1], c[2], error))) return Usage(("set " + error).c_str());
  if (reads) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec)) {
      if (verb == "list") return Print(nlohmann::json::object());
      std::fprintf(stderr, "lanerunner: no preference file at %s\n", path.c_str());
      return 1;
    }
    store = engine::PrefsStore::OpenForReading(path, error);
    if (!store) {
      std::fprintf(stderr, "lanerunner: cannot read the save %s: %s\n", path.c_str(), error.c_str());
      return 1;
    }
  } else {
    store = OpenPrefs(o, error);
    if (!store) {
      std::fprintf(stderr, "lanerunner: %s\n", error.c_str());
      return 2;
    }
  }

  if (verb == "list") return Print(engine::PrefsToJson(*store));
  if (verb == "get") {
    const engine::PrefValue* v = store->Find(c[1]);
    return v ? Print(Entry(c[1], *v)) : Missing(*store, c[1]);
  }
  if (verb == "decode") {
    const nlohmann::json j = player_data::DecodeToJson(c[1], store->Find(c[1]));
    return Print(j, j.contains("error") ? 1 : 0);
  }

  if (!store->Set(a->key, a->value)) return 1;
  if (!store->Save()) return 1;
  return Print(Entry(a->key, *store->Find(a->key)));
}

}  // namespace app
