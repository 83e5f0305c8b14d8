#pragma once
// The ears of the scene: where 3D sound is heard from (usually on the camera). When several are
// enabled, the one enabled last hears; with none, sound is heard from the origin facing +z.
// The global volume and pause live here too and last for the engine's life.
#include "engine/core/component.h"

namespace engine {

class AudioListener : public Component {
 public:
  // Master amplitude 0 .. 1 for every source that does not ignore it.
  static float volume();
  static void SetVolume(float v);
  // Holds every source (and one-shot) that does not ignore the pause; new Play calls start held.
  static bool pause();
  static void SetPause(bool paused);

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
