#pragma once
// Named resources. JSON assets live under <content>/assets/<path>.json and text resources under
// <content>/assets/<path>.txt; both are read once and cached for the engine's life. Objects made in
// code (templates, clips, meshes, materials) are registered by name and found the same way.
//
// An asset type T offers `static constexpr std::string_view kAssetClass` (the file's "class"
// field must match it) and `static std::shared_ptr<T> FromJson(const nlohmann::json&)`, which
// reads its fields with engine/core/asset_fields.h.
// A missing file gives null silently and is looked for again on the next call. A file that does
// not parse (bad syntax, a number too large), is of another class, or has a field its type
// cannot hold is refused: one line names the file and the line, column or field, and the refusal
// is remembered for the engine's life, so the next call gives null at once without a word.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math/quaternion.h"
#include "engine/core/math/vector.h"

namespace engine {

class GameObject;
class Transform;

// A named factory for copies of one object. `build` fills the copy's root (which is inactive
// while it runs, so nothing wakes before the copy is complete).
struct Template {
  std::string name;
  bool active = true;
  std::function<void(GameObject& root)> build;
};

struct ResourceState {
  std::filesystem::path contentRoot;
  std::map<std::string, std::shared_ptr<const nlohmann::json>, std::less<>> json;
  std::map<std::string, std::string, std::less<>> text;
  // By type, then by path: a lookup by a string_view allocates nothing (assets are looked up
  // every frame by the components that use them).
  // A refused asset is kept here as null.
  std::map<std::type_index, std::map<std::string, std::shared_ptr<void>, std::less<>>> objects;
  // The stand-ins LoadOrDefaults made for assets that are missing or refused.
  std::map<std::type_index, std::map<std::string, std::shared_ptr<void>, std::less<>>> defaults;
  std::map<std::string, std::shared_ptr<const Template>, std::less<>> templates;
};

class Resources {
 public:
  static void SetContentRoot(std::filesystem::path root);
  static const std::filesystem::path& ContentRoot();

  static std::shared_ptr<const nlohmann::json> LoadJson(std::string_view path);
  static std::optional<std::string> LoadText(std::string_view path);

  template <class T>
  static std::shared_ptr<T> Load(std::string_view path) {
    auto& objects = State().objects[std::type_index(typeid(T))];
    if (auto it = objects.find(path); it != objects.end()) return std::static_pointer_cast<T>(it->second);
    const auto doc = LoadJson(path);
    if (!doc) {
      if (Refused(path)) objects[std::string(path)] = nullptr;
      return nullptr;
    }
    std::shared_ptr<T> made = Read<T>(*doc, path);
    objects[std::string(path)] = made;  // null: refused, and said so once
    return made;
  }

  // The asset, or, when it is missing or refused, one object of the type's own defaults (the
  // reading of an empty file) shared by every caller for the engine's life, with one warning.
  // For settings every reader needs, so none has to handle their absence.
  template <class T>
  static std::shared_ptr<T> LoadOrDefaults(std::string_view path) {
    auto& made = State().defaults[std::type_index(typeid(T))];
    if (auto it = made.find(path); it != made.end()) return std::static_pointer_cast<T>(it->second);
    if (auto t = Load<T>(path)) return t;
    std::shared_ptr<T> d = T::FromJson(EmptyObject());
    Defaulted(path, T::kAssetClass);
    made[std::string(path)] = d;
    return d;
  }

  // `doc` read as a T without the cache: null (with the line that says why) when it is of
  // another class or a field does not fit. `path` names it in that line.
  template <class T>
  static std::shared_ptr<T> Read(const nlohmann::json& doc, std::string_view path) {
    if (!IsClass(doc, T::kAssetClass, path)) return nullptr;
    std::shared_ptr<T> made;
    if (!Convert(path, [&] { made = T::FromJson(doc); })) return nullptr;
    return made;
  }

  template <class T>
  static void Register(std::string name, std::shared_ptr<T> object) {
    State().objects[std::type_index(typeid(T))][std::move(name)] = std::move(object);
  }
  template <class T>
  static std::shared_ptr<T> Find(std::string_view name) {
    auto& byType = State().objects;
    auto kind = byType.find(std::type_index(typeid(T)));
    if (kind == byType.end()) return nullptr;
    auto it = kind->second.find(name);
    return it == kind->second.end() ? nullptr : std::static_pointer_cast<T>(it->second);
  }

  static void RegisterTemplate(Template t);
  // Registers `t` under a resource path other than its name, as a template kept in a resource
  // folder is found: "PlayerVehicles/PlayerCar1" finds a template named "PlayerCar1", whose
  // copies are named "PlayerCar1(Clone)".
  static void RegisterTemplate(std::string path, Template t);
  static std::shared_ptr<const Template> FindTemplate(std::string_view name);

 private:
  static ResourceState& State();
  static const nlohmann::json& EmptyObject();
  // The file at `path` was there and could not be parsed (LoadJson said so).
  static bool Refused(std::string_view path);
  static void Defaulted(std::string_view path, std::string_view cls);
  static bool IsClass(const nlohmann::json& doc, std::string_view cls, std::string_view path);
  static bool Convert(std::string_view path, const std::function<void()>& fn);
};

// Copies of templates. The copy is named "<template name>(Clone)", keeps the template's active
// flag, and has run Awake and OnEnable (when active) by the time this returns.
GameObject* Instantiate(const Template& t, Transform* parent = nullptr);
GameObject* Instantiate(const Template& t, Vector3 position, Quaternion rotation, Transform* parent = nullptr);

}  // namespace engine
