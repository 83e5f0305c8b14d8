/*
 * Forwards the global volume and pause to the mixer, and registers each listener there while it is
 * enabled.
 */
#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_mixer.h"

namespace engine {

float AudioListener::volume() { return AudioMixer::Get().listenerVolume(); }
void AudioListener::SetVolume(float v) { AudioMixer::Get().SetListenerVolume(v); }
bool AudioListener::pause() { return AudioMixer::Get().listenerPaused(); }
void AudioListener::SetPause(bool paused) { AudioMixer::Get().SetListenerPaused(paused); }

void AudioListener::OnEnable() { AudioMixer::Get().AddListener(*this); }
void AudioListener::OnDisable() {
  // Find does not create a mixer, so disabling during shutdown cannot bring one back.
  if (AudioMixer* m = AudioMixer::Find()) m->RemoveListener(*this);
}

}  // namespace engine
