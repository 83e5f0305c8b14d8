#pragma once
// A window that loses focus pauses the game (time scale 0) and tells Application; when the
// focus comes back, the time scale is put back as it was. A scale the game changed itself in the
// meantime (a menu resumed by a timer) is left alone.
namespace engine {

class FocusPause {
 public:
  void Changed(bool focused);
  bool paused() const { return paused_; }

 private:
  bool paused_ = false;
  float saved_ = 1;
};

}  // namespace engine
