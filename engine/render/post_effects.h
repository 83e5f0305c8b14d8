#pragma once
// Effects laid over the finished picture, switched by the game (its options) and allowed by the
// quality level (QualityLevel::bloom). Engine state: every new engine starts with them off.
//
// Bloom: pixels brighter than `bloomThreshold` (their luminance, 0..1) glow. The bright
// part is taken at a quarter of the picture's size, blurred there and at an eighth, and added
// back over the picture times `bloomIntensity`, so its cost is one full-size pass of one texture
// read a pixel plus small passes.
namespace engine {

struct PostEffects {
  bool bloom = false;
  float bloomThreshold = 0.85f;
  float bloomIntensity = 1.0f;

  static PostEffects& Get();
};

}  // namespace engine
