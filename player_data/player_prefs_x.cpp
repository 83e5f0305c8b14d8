/*
 * Stores kinds of value that PlayerPrefs is not given directly, such as bools, 64-bit integers,
 * vectors, colours and arrays, as its integers and strings. Numeric arrays are flattened by
 * Numbers into 32-bit words and packed with a type tag into one string; reading goes the same way
 * back, and a refusal is logged. A single vector, quaternion or colour travels as a short float
 * array. The getters with a default use it only when the key is absent, not when the stored data
 * is bad.
 */
#include "player_data/player_prefs_x.h"

#include <array>
#include <bit>

#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"

using engine::Color;
using engine::PlayerPrefs;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
using player_data::ArrayType;

namespace {

// The numbers of one element, in stored order.
template <class T>
struct Numbers;
// Each specialisation pairs the type's tag with Of, which turns an element into words, and From,
// which rebuilds it from as many. The length of Of's array is the word count SetNumbers and
// GetNumbers work with, so both functions must agree on it. The primary template has no body, so
// an unsupported element type fails to compile.
template <>
struct Numbers<int32_t> {
  static constexpr ArrayType type = ArrayType::Int32;
  static std::array<uint32_t, 1> Of(int32_t v) { return {std::bit_cast<uint32_t>(v)}; }
  static int32_t From(const uint32_t* w) { return std::bit_cast<int32_t>(w[0]); }
};
// Floats are stored by bit pattern, not as decimal text, so nothing is rounded: 1.0f becomes
// 0x3F800000.
template <>
struct Numbers<float> {
  static constexpr ArrayType type = ArrayType::Float;
  static std::array<uint32_t, 1> Of(float v) { return {std::bit_cast<uint32_t>(v)}; }
  static float From(const uint32_t* w) { return std::bit_cast<float>(w[0]); }
};
inline float F(const uint32_t* w, int i) { return std::bit_cast<float>(w[i]); }
inline uint32_t W(float f) { return std::bit_cast<uint32_t>(f); }
template <>
struct Numbers<Vector2> {
  static constexpr ArrayType type = ArrayType::Vector2;
  static std::array<uint32_t, 2> Of(Vector2 v) { return {W(v.x), W(v.y)}; }
  static Vector2 From(const uint32_t* w) { return {F(w, 0), F(w, 1)}; }
};
// The order of the components is part of the stored format; swapping them here would misread
// arrays saved earlier.
template <>
struct Numbers<Vector3> {
  static constexpr ArrayType type = ArrayType::Vector3;
  static std::array<uint32_t, 3> Of(Vector3 v) { return {W(v.x), W(v.y), W(v.z)}; }
  static Vector3 From(const uint32_t* w) { return {F(w, 0), F(w, 1), F(w, 2)}; }
};
template <>
struct Numbers<Quaternion> {
  static constexpr ArrayType type = ArrayType::Quaternion;
  static std::array<uint32_t, 4> Of(Quaternion q) { return {W(q.x), W(q.y), W(q.z), W(q.w)}; }
  static Quaternion From(const uint32_t* w) { return {F(w, 0), F(w, 1), F(w, 2), F(w, 3)}; }
};
// The word layout is the same as for Quaternion, four floats; only the tag tells the two apart.
template <>
struct Numbers<Color> {
  static constexpr ArrayType type = ArrayType::Color;
  static std::array<uint32_t, 4> Of(Color c) { return {W(c.r), W(c.g), W(c.b), W(c.a)}; }
  static Color From(const uint32_t* w) { return {F(w, 0), F(w, 1), F(w, 2), F(w, 3)}; }
};

// Flattens the elements one after another, so two Vector3 values become six words in the order x,
// y, z, x, y, z. T{} serves only to learn the word count for the reservation.
template <class T>
bool SetNumbers(std::string_view key, std::span<const T> values) {
  std::vector<uint32_t> words;
  words.reserve(values.size() * Numbers<T>::Of(T{}).size());
  for (const T& v : values)
    for (const uint32_t w : Numbers<T>::Of(v)) words.push_back(w);
  return PlayerPrefs::SetString(key, player_data::PackNumbers(Numbers<T>::type, words));
}

// A stored array, or the empty one; a refusal is logged.
template <class T>
std::vector<T> Logged(player_data::Unpacked<T> r) {
  if (!r.ok()) engine::Debug::LogError(r.error);
  return std::move(r.values);
}

// An absent key gives an empty array without a log line; one that is present but cannot be
// unpacked is logged by Logged.
template <class T>
std::vector<T> GetNumbers(std::string_view key) {
  if (!PlayerPrefs::HasKey(key)) return {};
  const auto words = Logged(player_data::UnpackNumbers(key, PlayerPrefs::GetString(key), Numbers<T>::type));
  const size_t k = Numbers<T>::Of(T{}).size();
  std::vector<T> out;
  out.reserve(words.size() / k);
  // Steps by whole elements, so an incomplete tail is dropped: seven words read as Vector3 give
  // two elements, and the seventh word is ignored.
  for (size_t i = 0; i + k <= words.size(); i += k) out.push_back(Numbers<T>::From(&words[i]));
  return out;
}

// A present key always goes to the getter, so damaged data comes back as the getter's result and
// not as the default. A negative size counts as 0. D is separate from T so that a string_view
// default can be turned into a std::string.
template <class T, class D>
std::vector<T> OrDefault(std::string_view key, D defaultValue, int defaultSize, std::vector<T> (*get)(std::string_view)) {
  if (PlayerPrefs::HasKey(key)) return get(key);
  return std::vector<T>(defaultSize > 0 ? static_cast<size_t>(defaultSize) : 0, T(defaultValue));
}

// When packing fails, the reason is logged and the store is not touched, so whatever the key held
// before remains.
bool SetStrings(std::string_view key, std::span<const std::optional<std::string_view>> views) {
  std::string error;
  const auto packed = player_data::PackStrings(key, views, error);
  if (!packed) {
    engine::Debug::LogError(error);
    return false;
  }
  return PlayerPrefs::SetString(key, *packed);
}

std::string Joined(std::string_view key, std::string_view suffix) {
  std::string s(key);
  s += suffix;
  return s;
}

}  // namespace

bool PlayerPrefsXImpl::SetBool(std::string_view name, bool value) { return PlayerPrefs::SetInt(name, value ? 1 : 0); }
// Only a stored 1 reads as true; any other number is false.
bool PlayerPrefsXImpl::GetBool(std::string_view name) { return PlayerPrefs::GetInt(name) == 1; }
bool PlayerPrefsXImpl::GetBool(std::string_view name, bool defaultValue) {
  return PlayerPrefs::GetInt(name, defaultValue ? 1 : 0) == 1;
}

// Splits the value into two 32-bit halves under two keys: 5000000000 is stored as high 1 and low
// 705032704. The shift keeps the sign, so a negative value has a negative high half.
bool PlayerPrefsXImpl::SetLong(std::string_view key, int64_t value) {
  const auto low = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
  const auto high = static_cast<int32_t>(value >> 32);
  // The longer key first: when the store refuses it (length), neither half is written.
  return PlayerPrefs::SetInt(Joined(key, "_highBits"), high) && PlayerPrefs::SetInt(Joined(key, "_lowBits"), low);
}

int64_t PlayerPrefsXImpl::GetLong(std::string_view key) { return GetLong(key, 0); }

// Splits the default the same way as SetLong splits a value, so when neither half is stored the
// default comes back whole.
int64_t PlayerPrefsXImpl::GetLong(std::string_view key, int64_t defaultValue) {
  const auto defLow = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(defaultValue)));
  const auto defHigh = static_cast<int32_t>(defaultValue >> 32);
  const int32_t low = PlayerPrefs::GetInt(Joined(key, "_lowBits"), defLow);
  const int32_t high = PlayerPrefs::GetInt(Joined(key, "_highBits"), defHigh);
  // The low half must become unsigned before it is widened; otherwise a negative one would spread
  // its sign over the high half. High 0 with low -1 gives 4294967295, not -1.
  return static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32 | static_cast<uint32_t>(low));
}

// Stored through SetFloatArray, so the text carries the Float tag and not the Vector2 one.
// GetVector2 therefore reads it back with GetFloatArray; GetVector2Array asks for a different tag.
bool PlayerPrefsXImpl::SetVector2(std::string_view key, Vector2 v) {
  const std::array f{v.x, v.y};
  return SetFloatArray(key, f);
}
bool PlayerPrefsXImpl::SetVector3(std::string_view key, Vector3 v) {
  const std::array f{v.x, v.y, v.z};
  return SetFloatArray(key, f);
}
bool PlayerPrefsXImpl::SetQuaternion(std::string_view key, Quaternion q) {
  const std::array f{q.x, q.y, q.z, q.w};
  return SetFloatArray(key, f);
}
bool PlayerPrefsXImpl::SetColor(std::string_view key, Color c) {
  const std::array f{c.r, c.g, c.b, c.a};
  return SetFloatArray(key, f);
}

// Fewer than two floats, as after an absent key, gives zero; any floats beyond the second are
// ignored.
Vector2 PlayerPrefsXImpl::GetVector2(std::string_view key) {
  const auto f = GetFloatArray(key);
  return f.size() < 2 ? Vector2::zero() : Vector2{f[0], f[1]};
}
Vector3 PlayerPrefsXImpl::GetVector3(std::string_view key) {
  const auto f = GetFloatArray(key);
  return f.size() < 3 ? Vector3::zero() : Vector3{f[0], f[1], f[2]};
}
// Falls back to identity because four zeros would not be a valid rotation.
Quaternion PlayerPrefsXImpl::GetQuaternion(std::string_view key) {
  const auto f = GetFloatArray(key);
  return f.size() < 4 ? Quaternion::identity() : Quaternion{f[0], f[1], f[2], f[3]};
}
// The fallback has alpha 0 too, so it is fully transparent black.
Color PlayerPrefsXImpl::GetColor(std::string_view key) {
  const auto f = GetFloatArray(key);
  return f.size() < 4 ? Color{0, 0, 0, 0} : Color{f[0], f[1], f[2], f[3]};
}

// The caller's default covers an absent key only. A key that is present but holds too few floats
// gives the fallback of the one-argument getter, here zero.
Vector2 PlayerPrefsXImpl::GetVector2(std::string_view key, Vector2 d) { return PlayerPrefs::HasKey(key) ? GetVector2(key) : d; }
Vector3 PlayerPrefsXImpl::GetVector3(std::string_view key, Vector3 d) { return PlayerPrefs::HasKey(key) ? GetVector3(key) : d; }
Quaternion PlayerPrefsXImpl::GetQuaternion(std::string_view key, Quaternion d) {
  return PlayerPrefs::HasKey(key) ? GetQuaternion(key) : d;
}
Color PlayerPrefsXImpl::GetColor(std::string_view key, Color d) { return PlayerPrefs::HasKey(key) ? GetColor(key) : d; }

// The span's element type selects the Numbers specialisation, and with it the tag and the word
// layout.
bool PlayerPrefsXImpl::SetIntArray(std::string_view key, std::span<const int32_t> v) { return SetNumbers(key, v); }
bool PlayerPrefsXImpl::SetFloatArray(std::string_view key, std::span<const float> v) { return SetNumbers(key, v); }
bool PlayerPrefsXImpl::SetVector2Array(std::string_view key, std::span<const Vector2> v) { return SetNumbers(key, v); }
bool PlayerPrefsXImpl::SetVector3Array(std::string_view key, std::span<const Vector3> v) { return SetNumbers(key, v); }
bool PlayerPrefsXImpl::SetQuaternionArray(std::string_view key, std::span<const Quaternion> v) { return SetNumbers(key, v); }
bool PlayerPrefsXImpl::SetColorArray(std::string_view key, std::span<const Color> v) { return SetNumbers(key, v); }
// std::vector<bool> has no contiguous bool storage to make a span from, so it is taken by
// reference and has its own packer.
bool PlayerPrefsXImpl::SetBoolArray(std::string_view key, const std::vector<bool>& v) {
  return PlayerPrefs::SetString(key, player_data::PackBools(v));
}

// The views only point into the caller's strings, which is enough because they are packed before
// this call returns.
bool PlayerPrefsXImpl::SetStringArray(std::string_view key, std::span<const std::string> values) {
  const std::vector<std::optional<std::string_view>> views(values.begin(), values.end());
  return SetStrings(key, views);
}
// An empty optional stays distinct from an empty string up to PackStrings, which receives it as
// nullopt.
bool PlayerPrefsXImpl::SetStringArray(std::string_view key, std::span<const std::optional<std::string>> values) {
  std::vector<std::optional<std::string_view>> views;
  views.reserve(values.size());
  for (const auto& s : values) views.push_back(s ? std::optional<std::string_view>(*s) : std::nullopt);
  return SetStrings(key, views);
}
// A null pointer is turned into nullopt first, since building a string_view from null is
// undefined.
bool PlayerPrefsXImpl::SetStringArray(std::string_view key, std::span<const char* const> values) {
  std::vector<std::optional<std::string_view>> views;
  views.reserve(values.size());
  for (const char* s : values) views.push_back(s ? std::optional<std::string_view>(s) : std::nullopt);
  return SetStrings(key, views);
}

std::vector<int32_t> PlayerPrefsXImpl::GetIntArray(std::string_view key) { return GetNumbers<int32_t>(key); }
std::vector<float> PlayerPrefsXImpl::GetFloatArray(std::string_view key) { return GetNumbers<float>(key); }
std::vector<Vector2> PlayerPrefsXImpl::GetVector2Array(std::string_view key) { return GetNumbers<Vector2>(key); }
std::vector<Vector3> PlayerPrefsXImpl::GetVector3Array(std::string_view key) { return GetNumbers<Vector3>(key); }
std::vector<Quaternion> PlayerPrefsXImpl::GetQuaternionArray(std::string_view key) { return GetNumbers<Quaternion>(key); }
std::vector<Color> PlayerPrefsXImpl::GetColorArray(std::string_view key) { return GetNumbers<Color>(key); }
// The key is tested first, so an absent array is simply empty and never reaches the unpacker,
// which could log an error for it.
std::vector<bool> PlayerPrefsXImpl::GetBoolArray(std::string_view key) {
  if (!PlayerPrefs::HasKey(key)) return {};
  return Logged(player_data::UnpackBools(key, PlayerPrefs::GetString(key)));
}
std::vector<std::string> PlayerPrefsXImpl::GetStringArray(std::string_view key) {
  if (!PlayerPrefs::HasKey(key)) return {};
  return Logged(player_data::UnpackStrings(key, PlayerPrefs::GetString(key)));
}

// The type of OrDefault's function pointer picks the one-argument getter from the overloads, so
// this does not call itself.
std::vector<int32_t> PlayerPrefsXImpl::GetIntArray(std::string_view key, int32_t d, int n) {
  return OrDefault<int32_t>(key, d, n, &PlayerPrefsXImpl::GetIntArray);
}
std::vector<float> PlayerPrefsXImpl::GetFloatArray(std::string_view key, float d, int n) {
  return OrDefault<float>(key, d, n, &PlayerPrefsXImpl::GetFloatArray);
}
std::vector<Vector2> PlayerPrefsXImpl::GetVector2Array(std::string_view key, Vector2 d, int n) {
  return OrDefault<Vector2>(key, d, n, &PlayerPrefsXImpl::GetVector2Array);
}
std::vector<Vector3> PlayerPrefsXImpl::GetVector3Array(std::string_view key, Vector3 d, int n) {
  return OrDefault<Vector3>(key, d, n, &PlayerPrefsXImpl::GetVector3Array);
}
std::vector<Quaternion> PlayerPrefsXImpl::GetQuaternionArray(std::string_view key, Quaternion d, int n) {
  return OrDefault<Quaternion>(key, d, n, &PlayerPrefsXImpl::GetQuaternionArray);
}
std::vector<Color> PlayerPrefsXImpl::GetColorArray(std::string_view key, Color d, int n) {
  return OrDefault<Color>(key, d, n, &PlayerPrefsXImpl::GetColorArray);
}
std::vector<bool> PlayerPrefsXImpl::GetBoolArray(std::string_view key, bool d, int n) {
  return OrDefault<bool>(key, d, n, &PlayerPrefsXImpl::GetBoolArray);
}
// T is std::string while the default arrives as a string_view; OrDefault makes the conversion and
// fills the array with copies.
std::vector<std::string> PlayerPrefsXImpl::GetStringArray(std::string_view key, std::string_view d, int n) {
  return OrDefault<std::string>(key, d, n, &PlayerPrefsXImpl::GetStringArray);
}

// Judges the array by its tag alone, so a text with a known tag is reported by name even if its
// contents would not unpack. An empty text logs nothing.
void PlayerPrefsXImpl::ShowArrayType(std::string_view key) {
  const std::string text = PlayerPrefs::GetString(key);
  if (text.empty()) return;
  const auto tag = player_data::PackedTag(text);
  // A text without a tag and one with an unknown tag both end as nullopt, so they share the error
  // line below.
  const auto type = tag ? player_data::ArrayTypeFromTag(*tag) : std::nullopt;
  if (!type) {
    engine::Debug::LogError(player_data::CorruptLine(key));
    return;
  }
  engine::Debug::Log(std::string(key) + " is a " + std::string(player_data::ArrayTypeName(*type)) + " array");
}
