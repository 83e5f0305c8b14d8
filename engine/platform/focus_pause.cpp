/*
 * Stops and restarts game time on focus changes; paused_ guards saved_, so a second loss in a row
 * cannot overwrite it with 0.
 */
#include "engine/platform/focus_pause.h"

#include "engine/core/time.h"
#include "engine/services/application.h"

namespace engine {

void FocusPause::Changed(bool focused) {
  Application::SetFocused(focused);
  if (!focused && !paused_) {
    saved_ = Time::timeScale();
    Time::SetTimeScale(0);
    paused_ = true;
  } else if (focused && paused_) {
    if (Time::timeScale() == 0) Time::SetTimeScale(saved_);
    paused_ = false;
  }
}

}  // namespace engine
