#pragma once
// The game's one wrapper around the advertising platform: interstitials at breaks in play and a
// banner at the bottom while a pause or results screen is open. Callers check `instance` first
// and skip advertising when the scene has none. Includes only the engine, so the highway and race
// code can call it without pulling in the level flow.
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_instance.h"
#include "engine/services/ads.h"

// The advertising identifiers, an asset ("Ads/AdSettings"): settings, not code.
struct AdSettings {
  static constexpr std::string_view kAssetClass = "AdSettings";
  std::string appId, bannerId, fullScreenAdId;
  static std::shared_ptr<AdSettings> FromJson(const nlohmann::json& j);
};

class admob : public engine::Component {
 public:
  static inline engine::SceneInstance<admob> instance;  // the live wrapper

  std::string appId;          // empty: the value of the "Ads/AdSettings" asset
  std::string bannerId;
  std::string fullScreenAdId;
  std::shared_ptr<engine::Banner> bannerView;
  std::shared_ptr<engine::Interstitial> fullScreenAd;

  void ShowAdmobInterstitial() { showFullScreenAd(); }
  void showFullScreenAd();
  void requestFullScreenAd();
  void RequestBanner() { requestBannerAd(); }
  void requestBannerAd();
  void HideBanner();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnDestroy() override;
};
