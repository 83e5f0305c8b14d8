#pragma once
// The highway's shared numbers and things: score thresholds, the results multipliers, the default
// paint, image-effect defaults, soundtracks and effect templates, and the traffic layer. Loaded
// once from "ZR_Assets/ZR_LaneRunnerProperties".
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/layers.h"
#include "engine/core/math/color.h"
#include "engine/core/resources.h"

class TROVA_ZR_LaneRunnerProperties {
 public:
  static constexpr std::string_view kAssetClass = "TROVA_ZR_LaneRunnerProperties";
  static constexpr std::string_view kResourcePath = "ZR_Assets/ZR_LaneRunnerProperties";

  // Results multipliers outside 0..kMaxPayMultiplier refuse the asset (coins per km, per near miss,
  // per second at high speed, per second in the oncoming lane).
  static constexpr int kMaxPayMultiplier = 10000;

  bool usePostProcessingImageEffects = true;
  int _minimumSpeedForGainScore = 40;     // km/h
  int _minimumSpeedForHighSpeed = 100;    // km/h
  int _minimumCollisionForGameOver = 5;   // relative speed of a hit that breaks a combo, m/s
  engine::Color _defaultBodyColor = engine::Color::white();
  bool _defaultBloom = true, _defaultAO = false, _defaultBlur = false, _defaultHQLights = true;
  bool _shakeCamera = true;
  int _totalDistanceMoneyMP = 1, _totalNearMissMoneyMP = 1, _totalOverspeedMoneyMP = 1, _totalOppositeDirectionMP = 1;
  std::shared_ptr<const engine::Template> attachableSiren;
  std::shared_ptr<const engine::Template> explosionEffect;
  // Clips by resource name.
  std::vector<std::string> mainMenuClips, gameplayClips;
  std::string buttonClickAudioClip, nearMissAudioClip, labelSlideAudioClip, countingPointsAudioClip,
      bombTimerAudioClip, sirenAudioClip;
  engine::LayerMask trafficCarsLayer;

  static std::shared_ptr<TROVA_ZR_LaneRunnerProperties> Instance();
  static std::shared_ptr<TROVA_ZR_LaneRunnerProperties> FromJson(const nlohmann::json& j);
  // The one layer the mask names (its base-2 logarithm), or -1.
  int trafficLayer() const;
};
