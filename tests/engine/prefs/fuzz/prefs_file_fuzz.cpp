// libFuzzer target for the save file: the input is written as a preference file and opened the
// two ways the game opens one. The inspector's open reads it without changing a byte of it; the
// game's open either reads the same values or moves the file aside whole (its bytes unchanged
// under the new name) and starts empty. Every value read is of its kind: 32-bit ints, finite
// floats, strings.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"

namespace fs = std::filesystem;

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}

std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A folder of its own in memory where there is one (/dev/shm), so a million opens stay quick.
const fs::path& Folder() {
  static const fs::path dir = [] {
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path d = base / ("lr_fuzz_prefs_" + std::to_string(getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

void ValuesOfTheirKind(const engine::PrefsStore& s) {
  for (const auto& [key, value] : s.values()) {
    Check(!key.empty());
    if (const float* f = std::get_if<float>(&value)) Check(std::isfinite(*f));
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static engine::LogCapture quiet;  // damage is reported, as it should be
  quiet.Clear();
  const fs::path file = Folder() / "prefs.db";
  for (const auto& e : fs::directory_iterator(Folder())) fs::remove(e.path());
  const std::string input(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(file, std::ios::binary);
    out << input;
  }

  std::string error;
  const auto read = engine::PrefsStore::OpenForReading(file, error);
  Check(read ? error.empty() : !error.empty());
  Check(Bytes(file) == input);  // reading wrote nothing, and made nothing beside it
  Check(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()) == 1);
  if (read) ValuesOfTheirKind(*read);

  const auto game = engine::PrefsStore::Open(file);
  ValuesOfTheirKind(*game);
  if (!game->movedAsideTo().empty()) {
    Check(Bytes(game->movedAsideTo()) == input);  // the damaged file is kept as it was
    Check(game->values().empty());
  } else if (read && game->unavailableReason().empty()) {
    Check(game->values() == read->values());  // both opens read the same save
  }
  return 0;
}
