#pragma once
// The engine console: log, warning and error lines to stderr, and a capture sink for tests.
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

namespace Debug {
void Log(std::string_view message);
void LogWarning(std::string_view message);
void LogError(std::string_view message);
void Write(LogLevel level, std::string_view message);
template <class... A>
void Logf(fmt::format_string<A...> f, A&&... a) { Log(fmt::format(f, std::forward<A>(a)...)); }
template <class... A>
void LogWarningf(fmt::format_string<A...> f, A&&... a) { LogWarning(fmt::format(f, std::forward<A>(a)...)); }
template <class... A>
void LogErrorf(fmt::format_string<A...> f, A&&... a) { LogError(fmt::format(f, std::forward<A>(a)...)); }
// Quiet mode drops Info lines from stderr (warnings and errors still show); captures see all.
void SetQuiet(bool quiet);
}  // namespace Debug

// While alive, records every line; the innermost capture decides whether stderr also gets them.
class LogCapture {
 public:
  explicit LogCapture(bool echo = false);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }
  bool Contains(std::string_view text) const;  // any line containing text
  int Count(std::string_view text) const;      // lines exactly equal to text
  bool Has(LogLevel level, std::string_view exact) const;
  void Clear() { lines_.clear(); }

 private:
  friend void Debug::Write(LogLevel, std::string_view);
  std::vector<LogLine> lines_;
  bool echo_;
};

}  // namespace engine
