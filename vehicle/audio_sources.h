#pragma once
// Building a vehicle's sound sources. Every source of a vehicle (and of anything else that uses
// these helpers: traffic, menus) lives on its own object under the child "All Audio Sources" of
// the object it belongs to, so one look under that child shows everything it can sound.
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"

class TROVA_GVM_CreateAudioSource {
 public:
  // A source on a new object named `audioName` under `go`'s "All Audio Sources" (made, with no
  // offset, when `go` has none), at `go`'s position and rotation. Distances in m: fully 3D when
  // either is non-zero, otherwise 2D (heard the same wherever the listener is). Doppler level 0.5.
  // `playNow` starts it and makes it start again whenever it is re-enabled. With
  // `destroyAfterFinished` the object goes when the clip has played (game seconds of clip length),
  // or at the end of this frame when there is no clip.
  static engine::AudioSource* NewAudioSource(engine::GameObject* go, const std::string& audioName, float minDistance,
                                             float maxDistance, float volume, engine::ClipRef audioClip, bool loop,
                                             bool playNow, bool destroyAfterFinished);
  // A high-pass filter (cut-off Hz, resonance Q) beside `source`; nothing without a source.
  static void NewHighPassFilter(engine::AudioSource* source, float freq, float level);
  // A low-pass filter (cut-off Hz) beside `source`; nothing without a source.
  static void NewLowPassFilter(engine::AudioSource* source, float freq);
  // The registered clip of that name; null for an empty or unknown name (a silent source).
  static engine::ClipRef Clip(const std::string& name);
};
