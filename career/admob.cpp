#include "career/admob.h"

#include <nlohmann/json.hpp>

#include "engine/core/asset_fields.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

using namespace engine;

std::shared_ptr<AdSettings> AdSettings::FromJson(const nlohmann::json& j) {
  auto s = std::make_shared<AdSettings>();
  asset_fields::Read(j, "appId", s->appId);
  asset_fields::Read(j, "bannerId", s->bannerId);
  asset_fields::Read(j, "fullScreenAdId", s->fullScreenAdId);
  return s;
}

void admob::Awake() {
  if (instance && instance.get() != this) {
    Destroy(this);
    return;
  }
  // The identifiers are settings, not code.
  if (auto s = Resources::Load<AdSettings>("Ads/AdSettings")) {
    if (appId.empty()) appId = s->appId;
    if (bannerId.empty()) bannerId = s->bannerId;
    if (fullScreenAdId.empty()) fullScreenAdId = s->fullScreenAdId;
  }
}

// The first live wrapper keeps the accessor: one that found another in Awake is on its way out.
void admob::OnEnable() {
  if (!instance) instance.Claim(*this);
}
void admob::OnDisable() { instance.Release(*this); }

void admob::Start() {
  Ads().Initialize(appId);
  requestFullScreenAd();
}

void admob::OnDestroy() {
  if (bannerView) Ads().Destroy(*bannerView);
}

void admob::showFullScreenAd() {
  if (fullScreenAd && Ads().IsLoaded(*fullScreenAd)) {
    Ads().Show(*fullScreenAd);
  } else {
    Debug::Log("Full Screen Ad Not Loaded");
  }
  requestFullScreenAd();
}

void admob::requestFullScreenAd() {
  fullScreenAd = Ads().CreateInterstitial(fullScreenAdId);
  Ads().Load(*fullScreenAd);
}

void admob::requestBannerAd() {
  // A banner asked for while one is up replaces it: an older banner kept on screen could never
  // be hidden again.
  if (bannerView) Ads().Destroy(*bannerView);
  bannerView = Ads().CreateBanner(bannerId);
  Ads().Load(*bannerView);
  Ads().Show(*bannerView);
}

void admob::HideBanner() {
  if (bannerView) Ads().Hide(*bannerView);
}
