/*
 * Builds two shared assets from JSON, the bus catalogue and the highway's settings, and answers
 * small questions about them. Each Instance() asks the resource system for its type by a fixed
 * path, while each FromJson() fills a freshly made object key by key. Lookups signal a bad index
 * or an unusable mask by null or -1, which callers must check.
 */
#include <bit>

#include <nlohmann/json.hpp>

#include "engine/core/asset_fields.h"
#include "highway/assets/lane_runner_properties.h"
#include "highway/assets/player_cars.h"

using namespace engine::asset_fields;

std::shared_ptr<TROVA_ZR_PlayerCars> TROVA_ZR_PlayerCars::Instance() {
  return engine::Resources::Load<TROVA_ZR_PlayerCars>(kResourcePath);
}

// Entries are appended as they are visited, and a stored selection is a position in this list, so
// reordering the catalogue changes which bus an old selection means.
std::shared_ptr<TROVA_ZR_PlayerCars> TROVA_ZR_PlayerCars::FromJson(const nlohmann::json& j) {
  auto c = std::make_shared<TROVA_ZR_PlayerCars>();
  c->bombedVehicleForBombMode = ReadTemplate(j, "bombedVehicleForBombMode");
  ReadEach(j, "cars", [&](const nlohmann::json& e) {
    Cars car;
    car.playerCar = ReadTemplate(e, "playerCar");
    Read(e, "maxSpeed", car.maxSpeed);
    Read(e, "maxHandling", car.maxHandling);
    Read(e, "maxBraking", car.maxBraking);
    Read(e, "unlocked", car.unlocked);
    // Both bounds are allowed, so a price of 0 is valid.
    ReadInRange(e, "price", car.price, 0, kMaxPrice);
    c->cars.push_back(std::move(car));
  });
  return c;
}

// The sign is tested before the cast, since -1 as a size_t would be a huge index. The pointer
// leads into `cars`: it holds only while the catalogue lives and the list is unchanged.
const TROVA_ZR_PlayerCars::Cars* TROVA_ZR_PlayerCars::At(int index) const {
  return index >= 0 && index < static_cast<int>(cars.size()) ? &cars[static_cast<size_t>(index)] : nullptr;
}

std::shared_ptr<TROVA_ZR_LaneRunnerProperties> TROVA_ZR_LaneRunnerProperties::Instance() {
  return engine::Resources::Load<TROVA_ZR_LaneRunnerProperties>(kResourcePath);
}

std::shared_ptr<TROVA_ZR_LaneRunnerProperties> TROVA_ZR_LaneRunnerProperties::FromJson(const nlohmann::json& j) {
  auto p = std::make_shared<TROVA_ZR_LaneRunnerProperties>();
  Read(j, "usePostProcessingImageEffects", p->usePostProcessingImageEffects);
  Read(j, "_minimumSpeedForGainScore", p->_minimumSpeedForGainScore);
  Read(j, "_minimumSpeedForHighSpeed", p->_minimumSpeedForHighSpeed);
  Read(j, "_minimumCollisionForGameOver", p->_minimumCollisionForGameOver);
  std::vector<float> colour;
  Read(j, "_defaultBodyColor", colour);
  // Fewer than three numbers leave the default white. Three give an opaque colour, so 0.2, 0.4,
  // 0.6 gets alpha 1; a fourth sets alpha and further ones are ignored.
  if (colour.size() >= 3) p->_defaultBodyColor = {colour[0], colour[1], colour[2], colour.size() > 3 ? colour[3] : 1.0f};
  Read(j, "_defaultBloom", p->_defaultBloom);
  Read(j, "_defaultAO", p->_defaultAO);
  Read(j, "_defaultBlur", p->_defaultBlur);
  Read(j, "_defaultHQLights", p->_defaultHQLights);
  Read(j, "_shakeCamera", p->_shakeCamera);
  // A multiplier of 0 is valid and makes its part of the results pay nothing.
  ReadInRange(j, "_totalDistanceMoneyMP", p->_totalDistanceMoneyMP, 0, kMaxPayMultiplier);
  ReadInRange(j, "_totalNearMissMoneyMP", p->_totalNearMissMoneyMP, 0, kMaxPayMultiplier);
  ReadInRange(j, "_totalOverspeedMoneyMP", p->_totalOverspeedMoneyMP, 0, kMaxPayMultiplier);
  ReadInRange(j, "_totalOppositeDirectionMP", p->_totalOppositeDirectionMP, 0, kMaxPayMultiplier);
  p->attachableSiren = ReadTemplate(j, "attachableSiren");
  p->explosionEffect = ReadTemplate(j, "explosionEffect");
  Read(j, "mainMenuClips", p->mainMenuClips);
  Read(j, "gameplayClips", p->gameplayClips);
  Read(j, "buttonClickAudioClip", p->buttonClickAudioClip);
  Read(j, "nearMissAudioClip", p->nearMissAudioClip);
  Read(j, "labelSlideAudioClip", p->labelSlideAudioClip);
  Read(j, "countingPointsAudioClip", p->countingPointsAudioClip);
  Read(j, "bombTimerAudioClip", p->bombTimerAudioClip);
  Read(j, "sirenAudioClip", p->sirenAudioClip);
  // The traffic layer is named, so the file need not know the layer numbers.
  std::string layer;
  Read(j, "trafficCarsLayer", layer);
  // An unknown name gives a negative number, which must not be shifted; the mask then keeps its
  // default. Layer 8 becomes the mask 256.
  if (const int l = engine::LayerMask::NameToLayer(layer); l >= 0) p->trafficCarsLayer = engine::LayerMask(1 << l);
  return p;
}

// Undoes the shift made in FromJson(): 256 has one bit set, with eight zeros below it, so the
// answer is 8. An empty mask, or one with several bits such as 768, gives -1. The bit functions
// accept only unsigned values, hence the cast.
int TROVA_ZR_LaneRunnerProperties::trafficLayer() const {
  const unsigned v = static_cast<unsigned>(trafficCarsLayer.value);
  return v != 0 && std::has_single_bit(v) ? std::countr_zero(v) : -1;
}
