#pragma once
// The advertising platform the game's ad wrapper talks to: initialise with an application id,
// interstitials (load, is-loaded, show) and bottom banners (load, show, hide) by ad-unit id.
//
// The desktop build has no advertising network: DesktopAds keeps the state a real SDK would, so
// the game's calls are visible and testable. An interstitial reports loaded a short real-time
// while after its load starts (real time, so a paused game still finishes loading); showing one is
// recorded and logged. Banners are tracked one by one, so what is visible is always known.
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct Interstitial {
  std::string adUnitId;
  double loadStartedAt = -1;  // real seconds; -1 before Load
  bool shown = false;
};

struct Banner {
  std::string adUnitId;
  bool loaded = false;
  bool visible = false;
  bool destroyed = false;
};

class AdsPlatform {
 public:
  virtual ~AdsPlatform() = default;
  virtual void Initialize(const std::string& appId) = 0;
  virtual std::shared_ptr<Interstitial> CreateInterstitial(const std::string& adUnitId) = 0;
  virtual void Load(Interstitial& ad) = 0;
  virtual bool IsLoaded(const Interstitial& ad) const = 0;
  virtual void Show(Interstitial& ad) = 0;
  // A standard-size banner at the bottom of the screen.
  virtual std::shared_ptr<Banner> CreateBanner(const std::string& adUnitId) = 0;
  virtual void Load(Banner& banner) = 0;
  virtual void Show(Banner& banner) = 0;
  virtual void Hide(Banner& banner) = 0;
  virtual void Destroy(Banner& banner) = 0;
};

class DesktopAds final : public AdsPlatform {
 public:
  double loadSeconds = 1.0;  // how long an interstitial takes to "arrive"
  std::string appId;
  int interstitialsShown = 0;
  // The banners made, in order, but for those destroyed and no longer held by anyone.
  std::vector<std::shared_ptr<Banner>> banners;

  void Initialize(const std::string& id) override;
  std::shared_ptr<Interstitial> CreateInterstitial(const std::string& adUnitId) override;
  void Load(Interstitial& ad) override;
  bool IsLoaded(const Interstitial& ad) const override;
  void Show(Interstitial& ad) override;
  std::shared_ptr<Banner> CreateBanner(const std::string& adUnitId) override;
  void Load(Banner& banner) override;
  void Show(Banner& banner) override;
  void Hide(Banner& banner) override;
  void Destroy(Banner& banner) override;
  int visibleBanners() const;
};

// The engine's advertising platform (a DesktopAds unless another was installed).
AdsPlatform& Ads();

}  // namespace engine
