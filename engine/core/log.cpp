/*
 * Passes every console line through one writer, which records it in each live capture and then
 * decides whether stderr gets it. Captures add themselves to a shared list when built and leave it
 * when destroyed, so the last entry is the innermost one.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {
// A function-local static is built on first use, so a capture constructed during static
// initialization still finds a list.
std::vector<LogCapture*>& Captures() {
  static std::vector<LogCapture*> c;
  return c;
}
bool g_quiet = false;
}  // namespace

void Debug::Write(LogLevel level, std::string_view message) {
  auto& caps = Captures();
  bool echo = caps.empty();
  for (LogCapture* c : caps) c->lines_.push_back({level, std::string(message)});
  if (!caps.empty()) echo = caps.back()->echo_;
  // Tested after the captures have recorded the line, so quiet mode hides nothing from them.
  if (!echo || (g_quiet && level == LogLevel::Info)) return;
  const char* prefix = level == LogLevel::Error ? "error: " : (level == LogLevel::Warning ? "warning: " : "");
  // The explicit length is needed because a string_view need not end in a null character.
  std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
}

void Debug::Log(std::string_view m) { Write(LogLevel::Info, m); }
void Debug::LogWarning(std::string_view m) { Write(LogLevel::Warning, m); }
void Debug::LogError(std::string_view m) { Write(LogLevel::Error, m); }
void Debug::SetQuiet(bool quiet) { g_quiet = quiet; }

LogCapture::LogCapture(bool echo) : echo_(echo) { Captures().push_back(this); }
LogCapture::~LogCapture() {
  auto& c = Captures();
  // Removes by pointer instead of popping the back, so captures may end in any order.
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

bool LogCapture::Contains(std::string_view text) const {
  return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text.find(text) != std::string::npos; });
}

int LogCapture::Count(std::string_view text) const {
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; }));
}

bool LogCapture::Has(LogLevel level, std::string_view exact) const {
  return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level == level && l.text == exact; });
}

}  // namespace engine
