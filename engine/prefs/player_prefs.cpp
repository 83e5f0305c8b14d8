/*
 * Gives the game typed settings by key, kept in a PrefsStore that a service inside the running
 * engine owns. The static PlayerPrefs calls reach it through store(), which installs an in-memory
 * store if none was set up. The service writes the store out when a scene unloads, when the engine
 * quits and on request, then compares the store's write problem with the last known state to
 * report changes. The end of the file finds the default save path and exports a store as JSON.
 */
#include "engine/prefs/player_prefs.h"

#include <pwd.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/utf8.h"

namespace engine {

namespace {

// Lives in Engine::services: owns the store and its save hooks, which go with it, and tells the
// player when progress stops (or starts again) being saved.
class PrefsService {
 public:
  PrefsService(Engine& engine, std::shared_ptr<PrefsStore> s) : store(std::move(s)), engine_(engine) {
    // Both callbacks hold this, so the service cannot be copied and its destructor must remove
    // them.
    unloading_ = SceneManager::sceneUnloading().Add([this](Scene&) { Save(); });
    quitting_ = engine_.quitting.Add([this] { Save(); });
    // Nobody can have subscribed to savingChanged yet, so a problem found here reaches only the
    // log; later listeners should ask saving() first.
    Check();  // a save that cannot be written is known from the start
  }
  ~PrefsService() {
    SceneManager::sceneUnloading().Remove(unloading_);
    engine_.quitting.Remove(quitting_);
  }
  PrefsService(const PrefsService&) = delete;
  PrefsService& operator=(const PrefsService&) = delete;

  bool Save() {
    const bool ok = store->Save();
    Check();
    return ok;
  }
  // Tells once when saving stops working, and once when it works again.
  void Check() {
    const std::string& problem = store->writeProblem();
    // Returns when nothing changed: no problem while saving is true, or a problem while it is
    // already false.
    if (problem.empty() == saving) return;
    // Set before the event is raised, so a handler that asks PlayerPrefs::saving() gets the new
    // state.
    saving = problem.empty();
    if (saving) {
      Debug::Log("Progress is being saved again");
    } else {
      Debug::LogWarning("Progress is not being saved: " + problem);
    }
    savingChanged.Raise(saving, problem);
  }

  std::shared_ptr<PrefsStore> store;
  // Starts true so that a store without problems logs nothing at startup.
  bool saving = true;
  Event<bool, const std::string&> savingChanged;

 private:
  Engine& engine_;
  int unloading_ = 0;
  int quitting_ = 0;
};

bool Refuse() {
  Debug::LogError("PlayerPrefs: no engine is running, nothing was stored");
  return false;
}

// The shortest decimal that reads back as the same float, as the double JSON writes.
double ShortestDouble(float f) {
  // Widening 0.1f directly would write 0.10000000149011612; going through the text "0.1" gives the
  // double 0.1.
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, f);
  double d = f;
  std::from_chars(buf, r.ptr, d);
  return d;
}

}  // namespace

// Null only when no engine exists.
PrefsStore* PlayerPrefs::store() {
  if (!Engine::Exists()) return nullptr;
  Engine& e = Engine::Get();
  if (auto* s = e.services.Get<PrefsService>()) return s->store.get();
  return &InstallPrefs(e, PrefsStore::InMemory());
}

PrefsStore& InstallPrefs(Engine& engine, std::shared_ptr<PrefsStore> store) {
  // The service's destructor only unhooks, so the old store is saved here. Its values are not
  // copied into the new one: install the real store before the first read or write.
  if (auto* old = engine.services.Get<PrefsService>()) old->store->Save();
  return *engine.services.Set(std::make_shared<PrefsService>(engine, std::move(store))).store;
}

int32_t PlayerPrefs::GetInt(std::string_view key, int32_t defaultValue) {
  const PrefsStore* s = store();
  const PrefValue* v = s ? s->Find(key) : nullptr;
  // The stored type must match exactly: a value written by SetFloat gives the default here, with
  // no conversion.
  const int32_t* i = v ? std::get_if<int32_t>(v) : nullptr;
  return i ? *i : defaultValue;
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
  const PrefsStore* s = store();
  const PrefValue* v = s ? s->Find(key) : nullptr;
  const float* f = v ? std::get_if<float>(v) : nullptr;
  return f ? *f : defaultValue;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  const PrefsStore* s = store();
  const PrefValue* v = s ? s->Find(key) : nullptr;
  const std::string* t = v ? std::get_if<std::string>(v) : nullptr;
  return t ? *t : std::string(defaultValue);
}

bool PlayerPrefs::SetInt(std::string_view key, int32_t value) {
  PrefsStore* s = store();
  return s ? s->Set(key, value) : Refuse();
}

bool PlayerPrefs::SetFloat(std::string_view key, float value) {
  PrefsStore* s = store();
  return s ? s->Set(key, value) : Refuse();
}

bool PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  PrefsStore* s = store();
  return s ? s->Set(key, std::string(value)) : Refuse();
}

bool PlayerPrefs::HasKey(std::string_view key) {
  const PrefsStore* s = store();
  return s && s->Find(key);
}

void PlayerPrefs::DeleteKey(std::string_view key) {
  // Without an engine this does nothing and logs nothing, unlike the setters.
  if (PrefsStore* s = store()) s->Delete(key);
}

void PlayerPrefs::DeleteAll() {
  if (PrefsStore* s = store()) s->DeleteAll();
}

bool PlayerPrefs::Save() {
  if (!store()) return Refuse();
  // The store() call above has installed the service if it was absent, so Get finds one.
  return Engine::Get().services.Get<PrefsService>()->Save();
}

bool PlayerPrefs::saving() {
  // Looks for the service directly, so that asking does not install an in-memory store. Without a
  // service the answer is true.
  const PrefsService* s = Engine::Exists() ? Engine::Get().services.Get<PrefsService>() : nullptr;
  return !s || s->saving;
}

// The event belongs to the current service: after another InstallPrefs, listeners have to
// subscribe again.
Event<bool, const std::string&>* PlayerPrefs::savingChanged() {
  if (!store()) return nullptr;
  return &Engine::Get().services.Get<PrefsService>()->savingChanged;
}

std::filesystem::path DefaultPrefsPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::filesystem::path base;
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    // HOME unset or relative falls back to the user's entry in the password database. If that
    // gives no absolute path either, the result is empty.
    if (!home || home[0] != '/') {
      const passwd* pw = getpwuid(getuid());
      home = pw ? pw->pw_dir : nullptr;
    }
    if (!home || home[0] != '/') return {};
    base = std::filesystem::path(home) / ".local" / "share";
  }
  return base / "lanerunner" / "prefs.db";
}

nlohmann::json PrefValueToJson(const PrefValue& value) {
  if (const auto* i = std::get_if<int32_t>(&value)) return *i;
  if (const auto* f = std::get_if<float>(&value)) return ShortestDouble(*f);
  // The JSON library throws when it dumps text that is not valid UTF-8, so strings are converted
  // first, as keys are below.
  return ToValidUtf8(std::get<std::string>(value));
}

nlohmann::json PrefsToJson(const PrefsStore& store) {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [key, value] : store.values())
    out[ToValidUtf8(key)] = {{"kind", KindName(KindOf(value))}, {"value", PrefValueToJson(value)}};
  return out;
}

}  // namespace engine
