/*
 * Picks the screenshot folder from environment variables, the desktop's user-dirs.dirs file and
 * fixed fallbacks under the home folder, taking the first that is usable. Nothing is cached, so
 * each call looks again.
 */
#include "engine/platform/user_dirs.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace engine {

namespace {
// Unset, empty and relative values all come back as an empty path, which callers read as "not
// set".
std::filesystem::path Env(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v) return {};
  std::filesystem::path p(v);
  return p.is_absolute() ? p : std::filesystem::path{};  // XDG paths must be absolute
}

// XDG_PICTURES_DIR="$HOME/Pictures" in user-dirs.dirs; only $HOME-relative or absolute values.
std::filesystem::path FromUserDirs(const std::filesystem::path& home) {
  std::filesystem::path config = Env("XDG_CONFIG_HOME");
  if (config.empty()) config = home / ".config";
  std::ifstream in(config / "user-dirs.dirs");
  std::string line;
  while (std::getline(in, line)) {
    const std::string key = "XDG_PICTURES_DIR=\"";
    // Matches only at the start of the line, so commented-out entries are skipped.
    if (line.rfind(key, 0) != 0) continue;
    const size_t end = line.find('"', key.size());
    if (end == std::string::npos) return {};
    std::string value = line.substr(key.size(), end - key.size());
    // Dropping the six characters of "$HOME/" leaves a relative "Pictures" to append to home.
    if (value.rfind("$HOME/", 0) == 0) return home / value.substr(6);
    if (!value.empty() && value[0] == '/') return value;
    return {};
  }
  return {};
}
}  // namespace

std::filesystem::path ScreenshotFolder() {
  const std::filesystem::path home = Env("HOME");
  std::filesystem::path pictures = Env("XDG_PICTURES_DIR");
  if (pictures.empty() && !home.empty()) pictures = FromUserDirs(home);
  std::error_code ec;
  // With ec a failed check counts as no folder instead of throwing.
  if (!pictures.empty() && std::filesystem::is_directory(pictures, ec)) return pictures / "Lane Runner";
  std::filesystem::path data = Env("XDG_DATA_HOME");
  if (data.empty() && !home.empty()) data = home / ".local" / "share";
  if (data.empty()) return {};
  return data / "lanerunner" / "screenshots";
}

}  // namespace engine
