#pragma once
// `--telemetry FILE.csv`: one row per physics step. The first column is `t` (game seconds of
// the physics clock); the rest are whatever the current source (the player vehicle) registers.
// The header is written with the first source and kept; a later source fills the columns it
// shares by name and leaves the others empty.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class Telemetry {
 public:
  using Fill = std::function<void(std::vector<double>& values)>;

  // Opens the file; every later physics step writes a row while a source is registered.
  static bool Open(const std::string& path);
  static void Close();
  static bool active();
  // The owner's values are read until it is destroyed or removes itself.
  static void SetSource(const Object* owner, std::vector<std::string> columns, Fill fill);
  static void RemoveSource(const Object* owner);
  static int rowsWritten();
};

}  // namespace engine
