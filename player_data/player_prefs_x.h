#pragma once
// Typed values in the preference store: booleans, 64-bit integers, vectors, rotations, colours
// and arrays of all of these, each kept under one key (the packed forms are in prefs_codec.h).
//
// Two names for one implementation: TROVA_PlayerPrefsX (garage modifications) and
// TROVA_GVM_PlayerPrefsX (vehicle tuning) read and write the same format, so either reads what
// the other wrote. Neither keeps state between calls.
//
// Setters return false when the value is refused or the store refuses the write. Getters never
// fail: a missing key gives an empty array or the documented fallback, a damaged or mistyped
// value logs one line and gives an empty array.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math/color.h"
#include "engine/core/math/quaternion.h"
#include "engine/core/math/vector.h"
#include "player_data/prefs_codec.h"

class PlayerPrefsXImpl {
 public:
  using ArrayType = player_data::ArrayType;

  static bool SetBool(std::string_view name, bool value);
  static bool GetBool(std::string_view name);  // the stored integer equals 1
  static bool GetBool(std::string_view name, bool defaultValue);

  // key + "_lowBits" holds the low 32 bits, key + "_highBits" the high ones.
  static bool SetLong(std::string_view key, int64_t value);
  static int64_t GetLong(std::string_view key);
  static int64_t GetLong(std::string_view key, int64_t defaultValue);

  // Single values are Float arrays of their components (x, y, z, w; r, g, b, a).
  static bool SetVector2(std::string_view key, engine::Vector2 value);
  static bool SetVector3(std::string_view key, engine::Vector3 value);
  static bool SetQuaternion(std::string_view key, engine::Quaternion value);
  static bool SetColor(std::string_view key, engine::Color value);
  // Too few stored floats give the zero vector, the identity rotation, or (0, 0, 0, 0).
  static engine::Vector2 GetVector2(std::string_view key);
  static engine::Vector3 GetVector3(std::string_view key);
  static engine::Quaternion GetQuaternion(std::string_view key);
  static engine::Color GetColor(std::string_view key);
  // The default when the key is absent, else the one-argument form.
  static engine::Vector2 GetVector2(std::string_view key, engine::Vector2 defaultValue);
  static engine::Vector3 GetVector3(std::string_view key, engine::Vector3 defaultValue);
  static engine::Quaternion GetQuaternion(std::string_view key, engine::Quaternion defaultValue);
  static engine::Color GetColor(std::string_view key, engine::Color defaultValue);

  static bool SetIntArray(std::string_view key, std::span<const int32_t> values);
  static bool SetFloatArray(std::string_view key, std::span<const float> values);
  static bool SetVector2Array(std::string_view key, std::span<const engine::Vector2> values);
  static bool SetVector3Array(std::string_view key, std::span<const engine::Vector3> values);
  static bool SetQuaternionArray(std::string_view key, std::span<const engine::Quaternion> values);
  static bool SetColorArray(std::string_view key, std::span<const engine::Color> values);
  static bool SetBoolArray(std::string_view key, const std::vector<bool>& values);
  // Strings of up to 255 bytes; nullopt entries (and null pointers) are refused, and nothing is
  // stored when any entry is.
  static bool SetStringArray(std::string_view key, std::span<const std::string> values);
  static bool SetStringArray(std::string_view key, std::span<const std::optional<std::string>> values);
  static bool SetStringArray(std::string_view key, std::span<const char* const> values);

  static std::vector<int32_t> GetIntArray(std::string_view key);
  static std::vector<float> GetFloatArray(std::string_view key);
  static std::vector<engine::Vector2> GetVector2Array(std::string_view key);
  static std::vector<engine::Vector3> GetVector3Array(std::string_view key);
  static std::vector<engine::Quaternion> GetQuaternionArray(std::string_view key);
  static std::vector<engine::Color> GetColorArray(std::string_view key);
  static std::vector<bool> GetBoolArray(std::string_view key);
  static std::vector<std::string> GetStringArray(std::string_view key);

  // When the key is absent: `defaultSize` copies of `defaultValue` (none for a size below 1);
  // otherwise the one-argument form.
  static std::vector<int32_t> GetIntArray(std::string_view key, int32_t defaultValue, int defaultSize);
  static std::vector<float> GetFloatArray(std::string_view key, float defaultValue, int defaultSize);
  static std::vector<engine::Vector2> GetVector2Array(std::string_view key, engine::Vector2 defaultValue, int defaultSize);
  static std::vector<engine::Vector3> GetVector3Array(std::string_view key, engine::Vector3 defaultValue, int defaultSize);
  static std::vector<engine::Quaternion> GetQuaternionArray(std::string_view key, engine::Quaternion defaultValue,
                                                            int defaultSize);
  static std::vector<engine::Color> GetColorArray(std::string_view key, engine::Color defaultValue, int defaultSize);
  static std::vector<bool> GetBoolArray(std::string_view key, bool defaultValue, int defaultSize);
  static std::vector<std::string> GetStringArray(std::string_view key, std::string_view defaultValue, int defaultSize);

  // Logs key + " is a " + type name + " array" for what the key holds; nothing for an absent or
  // empty value.
  static void ShowArrayType(std::string_view key);
};

class TROVA_PlayerPrefsX : public PlayerPrefsXImpl {};
class TROVA_GVM_PlayerPrefsX : public PlayerPrefsXImpl {};
