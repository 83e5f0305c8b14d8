#pragma once
// The sound makers, one function per sound family. Each returns a finished buffer (levels set,
// loops periodic, one-shots faded out) and is deterministic for its seed.
#include <cstdint>

#include "content/audio/synth.h"

namespace content::gen {

// Diesel bus engine: a six-cylinder four-stroke at a fixed crank speed, as a seamless loop.
// `load` is 1 on full throttle and about 0.15 coasting (off-throttle: softer, darker firing, more
// clatter than roar).
synth::Buffer DieselLoop(double rpm, double load, double seconds, uint64_t seed);
// Starter motor cranking, the engine catching, a small flare and settling to idle.
synth::Buffer EngineStart(uint64_t seed);
// A petrol car's four-cylinder hum for traffic.
synth::Buffer TrafficEngine(uint64_t seed);
// The racing motorbike's twin, a seamless loop at 3000 rpm.
synth::Buffer MotorbikeEngine(uint64_t seed);
// An unburnt-fuel pop in the exhaust.
synth::Buffer Backfire(int variant, uint64_t seed);

synth::Buffer ReversingBeeper();
synth::Buffer Wind(uint64_t seed);
synth::Buffer BrakeSqueal(uint64_t seed);
synth::Buffer SkidAsphalt(uint64_t seed);
synth::Buffer SkidGrass(uint64_t seed);
synth::Buffer SkidSand(uint64_t seed);
synth::Buffer Horn();
synth::Buffer Siren();
synth::Buffer NitrousHiss(uint64_t seed);
synth::Buffer TurboWhistle(uint64_t seed);
synth::Buffer BlowOff(int variant, uint64_t seed);
synth::Buffer GearShift(int variant, uint64_t seed);
synth::Buffer Crash(int variant, uint64_t seed);
synth::Buffer IndicatorTick(uint64_t seed);
synth::Buffer HighwayAmbience(uint64_t seed);
// The highway scenes' beds (ambience.cpp), stereo loops: day, night, rain and snow.
synth::Buffer AmbienceDay(uint64_t seed);
synth::Buffer AmbienceNight(uint64_t seed);
synth::Buffer AmbienceRain(uint64_t seed);
synth::Buffer AmbienceSnow(uint64_t seed);

synth::Buffer CountdownBeep(bool go);
synth::Buffer Coin();
synth::Buffer ButtonClick(uint64_t seed);
synth::Buffer LabelSlide(uint64_t seed);
synth::Buffer CountingPoints();
synth::Buffer NearMiss(uint64_t seed);
synth::Buffer Checkpoint();
synth::Buffer SpeedTrap(uint64_t seed);
synth::Buffer BombTimer();
synth::Buffer Explosion(uint64_t seed);

// Music loops: 8 bars, seamless; `track` picks the piece.
synth::Buffer GameplayMusic(int track);
synth::Buffer MenuMusic(int track);

}  // namespace content::gen
