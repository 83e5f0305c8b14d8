#pragma once
// Reading authored settings: every field optional, wrong kinds refused by the loader.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/resources.h"
#include "engine/input/key_code.h"

namespace vehicle_json {

template <class T>
void Read(const nlohmann::json& j, const char* key, T& out) {
  if (auto it = j.find(key); it != j.end() && !it->is_null()) out = it->get<T>();
}

// Keys are stored as their code numbers (letters are lower-case ASCII).
inline void ReadKey(const nlohmann::json& j, const char* key, engine::KeyCode& out) {
  if (auto it = j.find(key); it != j.end() && it->is_number_integer()) out = static_cast<engine::KeyCode>(it->get<int>());
}

template <class E>
void ReadEnum(const nlohmann::json& j, const char* key, E& out) {
  if (auto it = j.find(key); it != j.end() && it->is_number_integer()) out = static_cast<E>(it->get<int>());
}

// A template named in the file; null when the name is empty or unknown.
inline std::shared_ptr<const engine::Template> ReadTemplate(const nlohmann::json& j, const char* key) {
  std::string name;
  Read(j, key, name);
  return name.empty() ? nullptr : engine::Resources::FindTemplate(name);
}

}  // namespace vehicle_json
