#pragma once
// How the engine's layered loops mix across the rev range. Pure functions, so the mix can be read
// off without a vehicle.
//
// Weights are shares of the engine's maximum volume (0 .. 1): the low layer swells to full by
// half the rev range and then thins to a quarter at the red line; the medium layer comes in a
// little later and keeps half at the red line; the high layer enters at half revs and is full at
// the red line.
struct EngineLayerWeights {
  float low = 0, medium = 0, high = 0;
};

// The engine speed as a share of `maxRpm`, 0 .. 1 (0 for an engine with no rev range).
float EngineRevFraction(float rpm, float maxRpm);
// The layer weights at `rpm` for an engine that revs to `maxRpm`.
EngineLayerWeights EngineLayerWeightsAt(float rpm, float maxRpm);
// The playback rate the engine layers head for: `minPitch` at 0 rpm to `maxPitch` at 7000 rpm and
// above, whatever the engine's own maximum.
float EnginePitchAt(float rpm, float minPitch, float maxPitch);
