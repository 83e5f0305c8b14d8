#pragma once
// What every scene of the game gets for sound without its builder asking: the stored volume and
// music settings on the output (career/sound_settings.h), and a click (TROVA_ZR_ButtonSound) on
// every button that does something when clicked. The driving controls (pedals and the like,
// which act on press and release) have no click listeners and stay silent.
namespace content {

// Once per engine; RegisterScenes calls it.
void InstallSceneSound();
// Gives the scene's clickable buttons their click; what InstallSceneSound does at every load.
void AddButtonClicks();

}  // namespace content
