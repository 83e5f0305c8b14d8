/*
 * Imitates an advertising network by changing flags on interstitial and banner objects. Whether an
 * interstitial has loaded is worked out from the clock when asked, so no timer or callback is
 * needed. Banners are also kept in a list, from which the visible ones are counted.
 */
#include "engine/services/ads.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

void DesktopAds::Initialize(const std::string& id) { appId = id; }

std::shared_ptr<Interstitial> DesktopAds::CreateInterstitial(const std::string& adUnitId) {
  auto ad = std::make_shared<Interstitial>();
  ad->adUnitId = adUnitId;
  return ad;
}

void DesktopAds::Load(Interstitial& ad) { ad.loadStartedAt = Engine::Get().time.realtime; }

bool DesktopAds::IsLoaded(const Interstitial& ad) const {
  // A load begun at 10.0 s with loadSeconds 1.0 is ready from 11.0 s. Once shown, an ad never
  // reports loaded again, even after another Load, so each is shown at most once.
  return ad.loadStartedAt >= 0 && !ad.shown && Engine::Get().time.realtime - ad.loadStartedAt >= loadSeconds;
}

void DesktopAds::Show(Interstitial& ad) {
  if (!IsLoaded(ad)) return;
  ad.shown = true;
  ++interstitialsShown;
  Debug::Log("Interstitial shown (" + ad.adUnitId + ")");
}

std::shared_ptr<Banner> DesktopAds::CreateBanner(const std::string& adUnitId) {
  // A destroyed banner nobody holds any more can never show again: forgotten, so a game that
  // makes a banner per scene does not keep them all.
  std::erase_if(banners, [](const std::shared_ptr<Banner>& old) { return old->destroyed && old.use_count() == 1; });
  auto b = std::make_shared<Banner>();
  b->adUnitId = adUnitId;
  banners.push_back(b);
  return b;
}

void DesktopAds::Load(Banner& b) { b.loaded = !b.destroyed; }
// Showing before loading leaves the banner hidden and is not remembered: Show has to be called
// again after Load.
void DesktopAds::Show(Banner& b) { b.visible = b.loaded && !b.destroyed; }
void DesktopAds::Hide(Banner& b) { b.visible = false; }
void DesktopAds::Destroy(Banner& b) {
  b.visible = false;
  b.destroyed = true;
}

int DesktopAds::visibleBanners() const {
  int n = 0;
  for (const auto& b : banners) n += b->visible ? 1 : 0;
  return n;
}

AdsPlatform& Ads() {
  if (auto* p = Engine::Get().services.Get<AdsPlatform>()) return *p;
  return Engine::Get().services.Set<AdsPlatform>(std::make_shared<DesktopAds>());
}

}  // namespace engine
