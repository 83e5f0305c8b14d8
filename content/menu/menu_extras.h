#pragma once
// What the menu of scene 1 offers besides choosing a run, until the garage takes the scene over:
// the daily-reward calendar, the settings window (sound, controls, graphics tabs), sharing, the
// review prompt, the country and weather line, and the menu music with its track selector.
// Each is built from the career layer's components so the garage can take them as they are.
#include "engine/core/math/color.h"

namespace engine {
class Transform;
class GameObject;
}  // namespace engine

namespace content {

// Under the menu's root canvas; `sideButtonsTop` is where the column of buttons at the top right
// starts (canvas units below the top edge).
void AddMenuExtras(engine::Transform* canvasRoot, float sideButtonsTop);

// The menu music: a "Music" object holding one looping 2D track per clip name, the first playing;
// the tracks carry on across a scene change to a scene that plays the same clip first.
engine::GameObject* AddMenuMusic(const char* const* clipNames, int count);

}  // namespace content
