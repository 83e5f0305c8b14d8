// libFuzzer target for the command line and the --pref / `prefs set` values: the input is split at
// NUL bytes into arguments. Whatever it is, the parser says yes or no with a message, and what it
// accepts is what the game can use: a bus index of 0 or more, a positive finite run length, a
// preference with a key and, for a float, a finite value.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

#include "app/options.h"
#include "engine/prefs/pref_assignment.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args{"lanerunner"};
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  args.push_back(current);
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());

  app::Options o;
  std::string error;
  if (app::ParseOptions(static_cast<int>(argv.size()), argv.data(), o, error)) {
    Check(error.empty());
    Check(o.bus >= -1);
    if (o.seconds) Check(std::isfinite(*o.seconds) && *o.seconds > 0);
  } else {
    Check(!error.empty());
  }
  // Each argument as a --pref would read it, and each pair as `prefs set KEY VALUE` would.
  for (size_t i = 1; i < args.size(); ++i) {
    std::string why;
    const auto a = i + 1 < args.size() && i % 2 ? engine::ParsePrefAssignment(args[i], args[i + 1], why)
                                                : engine::ParsePrefAssignment(args[i], why);
    if (!a) {
      Check(!why.empty());
      continue;
    }
    Check(!a->key.empty());
    if (const float* f = std::get_if<float>(&a->value)) Check(std::isfinite(*f));
  }
  return 0;
}
