#pragma once
// Reading the fields of an authored JSON asset: every field optional (a missing or null one keeps
// the default), wrong kinds refused by the loader (Resources::Load reports them).
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace engine::asset_fields {

template <class T>
void Read(const nlohmann::json& j, const char* key, T& out) {
  if (auto it = j.find(key); it != j.end() && !it->is_null()) out = it->get<T>();
}

// Enumerations are stored as their numbers.
template <class E>
void ReadEnum(const nlohmann::json& j, const char* key, E& out) {
  if (auto it = j.find(key); it != j.end() && it->is_number_integer()) out = static_cast<E>(it->get<int>());
}

// A template named in the asset; null when the name is empty, or unknown (with a warning).
inline std::shared_ptr<const Template> ReadTemplate(const nlohmann::json& j, const char* key) {
  std::string name;
  Read(j, key, name);
  if (name.empty()) return nullptr;
  auto t = Resources::FindTemplate(name);
  if (!t) Debug::LogWarning("Template '" + name + "' named in an asset is not registered");
  return t;
}

}  // namespace engine::asset_fields
