/*
 * Stateless lookups turn SDL key codes, controller buttons and mouse buttons into KeyCode values.
 * Input without a counterpart comes back as KeyCode::None, so a caller has to expect it. Two of
 * the lookups do arithmetic on KeyCode, which ties them to the order of its function keys and
 * joystick buttons.
 */
#include "engine/platform/sdl_keys.h"

namespace engine {

KeyCode KeyFromSdl(SDL_Keycode k) {
  // Printable keys share their ASCII code with ours.
  if ((k >= SDLK_a && k <= SDLK_z) || (k >= SDLK_0 && k <= SDLK_9)) return static_cast<KeyCode>(k);
  switch (k) {
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    // Both Enter keys give one code, so the game cannot tell them apart.
    case SDLK_RETURN: case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_PAUSE: return KeyCode::Pause;
    case SDLK_ESCAPE: case SDLK_AC_BACK: return KeyCode::Escape;  // a phone's back button
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_COMMA: return KeyCode::Comma;
    case SDLK_MINUS: return KeyCode::Minus;
    case SDLK_PERIOD: return KeyCode::Period;
    case SDLK_SLASH: return KeyCode::Slash;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_INSERT: return KeyCode::Insert;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_LALT: return KeyCode::LeftAlt;
    default: break;
  }
  // Needs F1 to F12 to be consecutive in KeyCode as they are in SDL: SDLK_F5 is SDLK_F1 + 4 and
  // becomes KeyCode::F1 + 4.
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  return KeyCode::None;
}

KeyCode PadButtonKey(SDL_GameControllerButton b) {
  int i = -1;
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: i = 0; break;
    case SDL_CONTROLLER_BUTTON_B: i = 1; break;
    case SDL_CONTROLLER_BUTTON_X: i = 2; break;
    case SDL_CONTROLLER_BUTTON_Y: i = 3; break;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: i = 4; break;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: i = 5; break;
    case SDL_CONTROLLER_BUTTON_BACK: i = 6; break;
    case SDL_CONTROLLER_BUTTON_START: i = 7; break;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: i = 8; break;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: i = 9; break;
    default: return KeyCode::None;
  }
  // JoystickButton0 to 9 must be consecutive: Y has i = 3 and gives JoystickButton0 + 3.
  return static_cast<KeyCode>(static_cast<int>(KeyCode::JoystickButton0) + i);
}

// SDL numbers the middle button 2 and the right one 3, while Mouse1 is the right one, so
// subtracting 1 would swap them.
KeyCode MouseButtonKey(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return KeyCode::Mouse0;
    case SDL_BUTTON_RIGHT: return KeyCode::Mouse1;
    case SDL_BUTTON_MIDDLE: return KeyCode::Mouse2;
    default: return KeyCode::None;
  }
}

}  // namespace engine
