#pragma once
// Reading the fields of an authored JSON asset. Every field is optional (a missing or null one
// keeps the default); a field that is present must hold what its type can: a whole number that
// fits for an integer (25000.0 is 25000, 1e114 is refused, never converted), a number whose float
// is finite for a float, true or false for a bool, text for a string, a list of such for a
// vector. A field that does not throws FieldError, and Resources::Load refuses the asset, naming
// its file and the field.
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace engine::asset_fields {

// The asset cannot be used: `field` is the path to it ("cars[2].price"), `why` what is wrong.
class FieldError : public std::runtime_error {
 public:
  FieldError(std::string field, std::string why)
      : std::runtime_error("field \"" + field + "\" " + why), field_(std::move(field)), why_(std::move(why)) {}
  const std::string& field() const { return field_; }
  const std::string& why() const { return why_; }

 private:
  std::string field_, why_;
};

namespace detail {

inline std::string Shown(const nlohmann::json& v) {
  std::string s = v.dump();
  if (s.size() > 40) s = s.substr(0, 37) + "...";
  return s;
}

template <class T>
void Convert(const nlohmann::json& v, const std::string& field, T& out) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!v.is_boolean()) throw FieldError(field, "must be true or false, not " + Shown(v));
    out = v.get<bool>();
  } else if constexpr (std::is_integral_v<T>) {
    constexpr auto lo = std::numeric_limits<T>::min();
    constexpr auto hi = std::numeric_limits<T>::max();
    const auto refuse = [&] {
      return FieldError(field, fmt::format("must be a whole number from {} to {}, not {}", lo, hi, Shown(v)));
    };
    if (v.is_number_unsigned()) {
      const uint64_t u = v.get<uint64_t>();
      if (u > static_cast<uint64_t>(hi)) throw refuse();
      out = static_cast<T>(u);
    } else if (v.is_number_integer()) {
      const int64_t i = v.get<int64_t>();
      if (!std::in_range<T>(i)) throw refuse();
      out = static_cast<T>(i);
    } else if (v.is_number_float()) {
      // Authoring tools write whole numbers as 25000.0 too.
      const double d = v.get<double>();
      if (!(d == std::floor(d) && d >= static_cast<double>(lo) && d <= static_cast<double>(hi))) throw refuse();
      out = static_cast<T>(d);
    } else {
      throw refuse();
    }
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!v.is_number()) throw FieldError(field, "must be a number, not " + Shown(v));
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
      throw FieldError(field, "is too large a number (" + Shown(v) + ")");
    out = static_cast<T>(d);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!v.is_string()) throw FieldError(field, "must be text, not " + Shown(v));
    out = v.get<std::string>();
  } else if constexpr (requires(T t) { t.push_back(std::declval<typename T::value_type>()); }) {
    if (!v.is_array()) throw FieldError(field, "must be a list, not " + Shown(v));
    T list;
    for (size_t i = 0; i < v.size(); ++i) {
      typename T::value_type e{};
      Convert(v[i], field + "[" + std::to_string(i) + "]", e);
      list.push_back(std::move(e));
    }
    out = std::move(list);
  } else {
    static_assert(sizeof(T) == 0, "no asset field reader for this type");
  }
}

}  // namespace detail

template <class T>
void Read(const nlohmann::json& j, const char* key, T& out) {
  if (auto it = j.find(key); it != j.end() && !it->is_null()) detail::Convert(*it, key, out);
}

// A number that must also lie within [lo, hi] (prices, pay multipliers, the physics step).
template <class T>
void ReadInRange(const nlohmann::json& j, const char* key, T& out, T lo, T hi) {
  T v = out;
  Read(j, key, v);
  if (!(v >= lo && v <= hi)) throw FieldError(key, fmt::format("must be from {} to {}, not {}", lo, hi, v));
  out = v;
}

// Enumerations are stored as their numbers, from 0 to `last`.
template <class E>
void ReadEnum(const nlohmann::json& j, const char* key, E& out, E last) {
  using U = std::underlying_type_t<E>;
  U v = static_cast<U>(out);
  Read(j, key, v);
  if (v < 0 || v > static_cast<U>(last))
    throw FieldError(key, fmt::format("must be a number from 0 to {}, not {}", static_cast<U>(last), v));
  out = static_cast<E>(v);
}

// Each element of the list under `key` (when it is a list; a missing or null one is empty), with
// any fault named by its place: "cars[2].price". At most `most` elements.
template <class F>
void ReadEach(const nlohmann::json& j, const char* key, F&& each, size_t most = 100000) {
  const auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  if (!it->is_array()) throw FieldError(key, "must be a list, not " + detail::Shown(*it));
  if (it->size() > most) throw FieldError(key, fmt::format("holds {} entries; at most {} are allowed", it->size(), most));
  for (size_t i = 0; i < it->size(); ++i) {
    const nlohmann::json& e = (*it)[i];
    const std::string at = fmt::format("{}[{}]", key, i);
    if (!e.is_object()) throw FieldError(at, "must be an object, not " + detail::Shown(e));
    try {
      each(e);
    } catch (const FieldError& f) {
      throw FieldError(at + "." + f.field(), f.why());
    }
  }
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
