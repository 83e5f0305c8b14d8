#pragma once
// The game's sounds, all made in code at start-up (none is a recording) and registered with
// Resources by name, so settings assets and scenes name them:
//   Resources::Find<engine::AudioClip>("EngineHigh")
//
// Engine layers are six-cylinder diesel loops made at a fixed crank speed, to be pitched across
// the rev range (pitch 1 = the speed below):
//   EngineIdle / EngineIdleOff        600 rpm     EngineLow / EngineLowOff        850 rpm
//   EngineMedium / EngineMediumOff   1200 rpm     EngineHigh / EngineHighOff     1600 rpm
// ("Off": throttle closed, the engine coasting) and EngineStart, a one-shot that ends at idle.
// MotorbikeEngine is the racing motorbike's twin at 3000 rpm.
// Loops (seamless; play with loop on): the engine layers, TrafficEngine, MotorbikeEngine, ReversingBeeper, Wind,
// BrakeSqueal, SkidAsphalt, SkidGrass, SkidSand, Horn, Siren, NitrousHiss, TurboWhistle,
// CountingPoints, HighwayAmbience, AmbienceDay / AmbienceNight / AmbienceRain / AmbienceSnow (the
// highway scenes' beds, stereo), GameplayMusic1-3, MenuMusic1-2.
// One-shots: EngineStart, Backfire1-2, BlowOff1-2, GearShift1-2, Crash1-4, IndicatorTick (tick
// at 0 s, tock at 0.5 s), CountdownBeep, CountdownGo, Coin, ButtonClick, LabelSlide, NearMiss,
// Checkpoint, SpeedTrap, BombTimer, Explosion.
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace content {

struct GeneratedSound {
  std::string name;
  bool loop;  // made to loop without a seam
  std::shared_ptr<engine::AudioClip> clip;
};

// Makes every sound afresh, several at once; each comes from its own fixed seed, so the samples
// are the same on every run.
std::vector<GeneratedSound> GenerateSounds();
// The process's sounds, made on first use and kept (clips never change once made). Making them
// takes a few hundred milliseconds, so they are kept in the user's cache folder (engine/services/
// file_cache.h) as kSoundCacheName, keyed by a hash of the generators' sources and the list of
// sounds: a later run reads them back unless the generators changed.
const std::vector<GeneratedSound>& Sounds();
inline constexpr const char* kSoundCacheName = "sounds.bin";
// The cache file's contents for `sounds`, and back: nothing unless `bytes` holds exactly the
// sounds of this build's list, in its order, each a valid clip.
std::vector<std::byte> PackSounds(const std::vector<GeneratedSound>& sounds);
std::optional<std::vector<GeneratedSound>> UnpackSounds(std::span<const std::byte> bytes);
// Registers every sound with the running engine's Resources by name.
void RegisterSounds();

}  // namespace content
