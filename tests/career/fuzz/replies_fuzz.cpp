// libFuzzer target for what the menu's lookups make of a reply body: any bytes read as the
// country record or as the temperature never escape as an exception, a country field is never
// longer than its cap, and the temperature is always a whole number a text shows as is.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "career/online_extras.h"
#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/core/log.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static engine::Engine* engine = new engine::Engine();  // the weather reader logs
  static engine::LogCapture quiet;
  (void)engine;
  quiet.Clear();
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  if (const auto c = TROVA_Country::Parse(body)) {
    for (const std::string* f : {&c->city, &c->continent, &c->country, &c->lat, &c->status})
      Check(f->size() <= TROVA_Country::kMaxFieldBytes);
  }
  if (const auto degrees = TROVA_Skytem::DegreesFromReply(body)) Check(engine::ParseInt(*degrees).has_value());
  return 0;
}
