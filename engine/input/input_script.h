#pragma once
// Timed input scripts (`--script FILE`), one JSON object a line:
//
//   {"t": 1.5, "axis": "Vertical", "value": 1}     an axis keeps its value until a later line
//   {"t": 2, "key": "Space", "down": true}          a key stays down until released
//   {"t": 3, "press": "ObjectName"}                 click that on-screen control
//   {"t": 4, "timeScale": 0}
//
// `t` is game time. While the time scale is 0 game time stands still, so the script's clock then
// runs on real time: a script can pause the game and press Resume two seconds later.
// Blank lines and lines starting with '#' are skipped; any other line that is not exactly one of
// the forms above is an error naming its line number, and the run refuses to start. An axis is
// one of the input layer's own (InputState::DefaultAxes: "Horizontal", "Vertical", "RT", ...).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/key_code.h"

namespace engine {

class Engine;

struct ScriptLine {
  enum class Kind { Axis, Key, Press, TimeScale };
  int lineNumber = 0;
  double t = 0;
  Kind kind = Kind::Axis;
  std::string name;  // axis name or object name
  KeyCode key = KeyCode::None;
  float value = 0;   // axis value or time scale
  bool down = false;
};

struct InputScript {
  std::vector<ScriptLine> lines;  // in time order (stable for equal times)

  // On failure `error` reads "line N: why".
  static std::optional<InputScript> Parse(std::string_view text, std::string& error);
  static std::optional<InputScript> Load(const std::string& path, std::string& error);
};

// Applies a script's lines as their time comes; call Advance before each frame.
class ScriptPlayer {
 public:
  explicit ScriptPlayer(InputScript script) : script_(std::move(script)) {}
  // Applies every line due by the script clock, then moves the clock on by the last frame's
  // game time (or real time while paused).
  void Advance(Engine& engine);
  double clock() const { return clock_; }
  bool finished() const { return next_ >= script_.lines.size(); }

 private:
  void Apply(const ScriptLine& line);
  InputScript script_;
  size_t next_ = 0;
  double clock_ = 0;
  int lastFrame_ = -1;
  double lastTime_ = 0, lastReal_ = 0;
};

}  // namespace engine
