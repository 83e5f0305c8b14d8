// libFuzzer target for the typed-value decoders: any stored text, read as every kind. A value a
// decoder accepts must pack back to exactly the same text (the format has one spelling for each
// value), and nothing may read outside what it was given.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/prefs/pref_value.h"
#include "player_data/base64.h"
#include "player_data/prefs_codec.h"
#include "player_data/prefs_describe.h"

using namespace player_data;

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  constexpr std::string_view key = "k";

  if (const auto bytes = Base64Decode(text)) Check(Base64Encode(*bytes) == text);

  for (const ArrayType t : {ArrayType::Float, ArrayType::Int32, ArrayType::Vector2, ArrayType::Vector3, ArrayType::Quaternion,
                            ArrayType::Color}) {
    const auto r = UnpackNumbers(key, text, t);
    if (!r.ok()) continue;
    Check(r.values.size() % static_cast<size_t>(NumbersPerElement(t)) == 0);
    Check(PackNumbers(t, r.values) == text);
  }
  if (const auto r = UnpackBools(key, text); r.ok()) Check(UnpackBools(key, PackBools(r.values)).values == r.values);
  if (const auto r = UnpackStrings(key, text); r.ok()) {
    std::vector<std::optional<std::string_view>> views(r.values.begin(), r.values.end());
    std::string error;
    const auto packed = PackStrings(key, views, error);
    Check(packed && *packed == text);
  }
  (void)PackedTag(text);
  const engine::PrefValue stored{std::string(text)};
  (void)DecodeToJson(key, &stored).dump();
  return 0;
}
