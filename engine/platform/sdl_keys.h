#pragma once
// SDL's keys and controller buttons in the game's numbering (KeyCode).
#include <SDL.h>

#include "engine/input/key_code.h"

namespace engine {

// KeyCode::None for keys the game has no number for.
KeyCode KeyFromSdl(SDL_Keycode key);
// Controller buttons as joystick buttons 0..9 in the usual order: A, B, X, Y, LB, RB, Back,
// Start, left stick click, right stick click; None for the others (the d-pad is an axis).
KeyCode PadButtonKey(SDL_GameControllerButton button);
// Mouse buttons: left Mouse0, right Mouse1, middle Mouse2.
KeyCode MouseButtonKey(Uint8 sdlButton);

}  // namespace engine
