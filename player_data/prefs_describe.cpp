/*
 * Renders a stored preference as JSON by letting the value itself say what it is. The tag read
 * from the text selects the matching codec unpacker, whose values become a JSON array. An absent
 * key, a value of another kind, an unknown tag or a codec refusal gives an error object instead.
 */
#include "player_data/prefs_describe.h"

#include <bit>
#include <cmath>

#include "engine/prefs/player_prefs.h"
#include "engine/prefs/utf8.h"
#include "player_data/prefs_codec.h"

namespace player_data {

namespace {

// The key inside the line may hold bytes that are not UTF-8, which the JSON library refuses to
// serialise by default, hence the conversion.
nlohmann::json Failure(std::string_view what, const std::string& line) {
  nlohmann::json j = {{"error", what}};
  if (!line.empty()) j["log"] = engine::ToValidUtf8(line);
  return j;
}

// The same word reads differently by type: 0x3F800000 is 1065353216 as Int32 and 1 as a float.
nlohmann::json Number(ArrayType type, uint32_t word) {
  if (type == ArrayType::Int32) return std::bit_cast<int32_t>(word);
  const float f = std::bit_cast<float>(word);
  // JSON has no NaN or infinity: such floats (they can be stored) are shown as text.
  if (!std::isfinite(f)) return std::isnan(f) ? "NaN" : (f > 0 ? "Infinity" : "-Infinity");
  return engine::PrefValueToJson(engine::PrefValue(f));
}

}  // namespace

nlohmann::json DecodeToJson(std::string_view key, const engine::PrefValue* stored) {
  if (!stored) return Failure("no such key", "");
  // The codec reads every array from a string; another kind reads as the empty string.
  const auto* t = std::get_if<std::string>(stored);
  if (!t) {
    const bool isInt = engine::KindOf(*stored) == engine::PrefKind::Int;
    return Failure(isInt ? "holds an int, not a packed array" : "holds a float, not a packed array", CorruptLine(key));
  }
  const std::string& text = *t;

  const auto tag = PackedTag(text);
  const auto type = tag ? ArrayTypeFromTag(*tag) : std::nullopt;
  // A tag that decoded but lies above Color is reported by number, for example "unknown array type
  // 9"; text without a tag is reported as not packed.
  if (!type) return Failure(tag ? "unknown array type " + std::to_string(*tag) : "not a packed array", CorruptLine(key));

  nlohmann::json values = nlohmann::json::array();
  std::string error;
  if (*type == ArrayType::String) {
    auto r = UnpackStrings(key, text);
    for (const std::string& s : r.values) values.push_back(engine::ToValidUtf8(s));
    error = std::move(r.error);
  } else if (*type == ArrayType::Bool) {
    auto r = UnpackBools(key, text);
    for (const bool b : r.values) values.push_back(b);
    error = std::move(r.error);
  } else {
    auto r = UnpackNumbers(key, text, *type);
    const auto k = static_cast<size_t>(NumbersPerElement(*type));
    // Neither i + j nor the step can go wrong: UnpackNumbers returns whole elements, and Bool and
    // String, whose k would be 0, were handled above. Six Vector3 words give two arrays of three.
    for (size_t i = 0; i < r.values.size(); i += k) {
      if (k == 1) {
        values.push_back(Number(*type, r.values[i]));
        continue;
      }
      nlohmann::json element = nlohmann::json::array();
      for (size_t j = 0; j < k; ++j) element.push_back(Number(*type, r.values[i + j]));
      values.push_back(std::move(element));
    }
    error = std::move(r.error);
  }
  // One check serves all three branches, since a refused unpack leaves its values empty and the
  // loops above add nothing.
  if (!error.empty()) return Failure("refused by the codec", error);
  return {{"type", ArrayTypeName(*type)}, {"values", std::move(values)}};
}

}  // namespace player_data
