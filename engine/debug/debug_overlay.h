#pragma once
// The debug overlay: F1 shows and hides a window, drawn with Dear ImGui's own widgets after the
// game's canvases, with
//
//   timings   frames per second, the frame's wall time (mean and worst of the last 120), the
//             physics steps' share of it and how many steps ran, game time and time scale
//   figures   every block published through engine::debug::Watch (the player vehicle's, ...)
//   scene     the loaded objects as a tree: active or not, their components (greyed when
//             disabled) and children
//
// Linking lr_engine_debug is all it takes: the overlay joins every engine at its first scene load
// (a static initialiser, kept by a link option, as the interface pass does). It starts hidden,
// also in headless runs, where a script's {"key": "F1", "down": true} line shows it in the
// --screenshot picture; LANERUNNER_DEBUG_OVERLAY=1 starts it shown.
//
// The mouse works its widgets in a window; a click on the overlay also reaches the game's
// controls under it (it is a tool, not part of the interface).
namespace engine {
class Engine;
}

namespace engine::debug {

// The overlay of `engine`, made on first use (the static initialiser calls this at scene loads).
class Overlay {
 public:
  static Overlay& For(Engine& engine);
  virtual ~Overlay() = default;
  virtual bool shown() const = 0;
  virtual void SetShown(bool shown) = 0;
  // Frames the overlay was drawn in (tests, to tell a hidden overlay from one not drawn).
  virtual int drawnFrames() const = 0;
};

}  // namespace engine::debug
