#pragma once
// What the main menu offers besides the garage and the runs, built from the career layer's
// components: the daily-reward calendar, sharing, the review prompt, the country and weather
// line, and the menu music with its switch, volume and track selector (the options' sound tab).
#include "engine/core/math/color.h"
#include "engine/ui/build.h"

class TROVA_ChangeMusic;

namespace engine {
class Transform;
class GameObject;
}  // namespace engine

namespace content {

// The menu music: a "Music" object holding one looping 2D track per clip name, the first playing;
// the tracks carry on across a scene change to a scene that plays the same clip first.
engine::GameObject* AddMenuMusic(const char* const* clipNames, int count);

// The menu's music player: its five tracks and the selector that steps through them.
struct MenuMusic {
  engine::GameObject* music = nullptr;
  TROVA_ChangeMusic* tracks = nullptr;
};
MenuMusic AddMenuMusicPlayer();

// The sound settings under `panel`: the music and sound switch ("MusicOnButton" /
// "MusicOffButton"), the volume ("VolumeSlider") and the track ("NextTrackButton", "TrackTitle").
void BuildSoundSettings(engine::Transform* panel, const MenuMusic& music);
// The keys and controller buttons that drive, as a text under `panel` at `p`.
void BuildControlsHelp(engine::Transform* panel, const engine::ui::Placement& p);

// Where the menu puts the extras: the "DailyRewardButton" and the "ShareButton" (each under its
// parent), the "OnlinePanel" line under `root`.
struct MenuExtrasLayout {
  engine::Transform* dailyRewardParent = nullptr;
  engine::ui::Placement dailyReward;
  engine::Transform* shareParent = nullptr;
  engine::ui::Placement share;
  engine::ui::Placement onlineLine;
};
// The calendar (opening by itself when a prize is due), sharing with its toast, the review
// prompt and the online line, under the canvas `root` (the dialogs over everything else on it).
void AddMenuExtras(engine::Transform* root, const MenuExtrasLayout& layout);

}  // namespace content
