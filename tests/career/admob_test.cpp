// The advertising wrapper against the desktop platform.
#include <gtest/gtest.h>

#include "career/admob.h"
#include "engine/core/engine.h"
#include "tests/support/harness.h"

using namespace engine;

namespace {
DesktopAds& Desk() { return static_cast<DesktopAds&>(Ads()); }

class Admob : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneManager::Register(1, "Menu", [](Scene&) { GameObject::Create("Ads")->AddComponent<admob>(); });
    h.engine.LoadNow(*SceneManager::Find(1));
    h.Frame();
  }
  lrtest::Harness h;
};
}  // namespace

TEST_F(Admob, InterstitialNotLoadedLogsAndStartsAFreshLoad) {
  ASSERT_TRUE(admob::instance);
  EXPECT_EQ(Desk().appId, "lanerunner-desktop-app");  // from the settings asset
  LogCapture cap;
  admob::instance->ShowAdmobInterstitial();  // the first one is still loading
  EXPECT_EQ(cap.Count("Full Screen Ad Not Loaded"), 1);
  EXPECT_EQ(Desk().interstitialsShown, 0);
  auto fresh = admob::instance->fullScreenAd;
  ASSERT_TRUE(fresh);
  EXPECT_GE(fresh->loadStartedAt, 0);

  Time::SetTimeScale(0);  // loading runs on real time: a paused game still gets its ad
  for (int i = 0; i < 60; ++i) h.Frame();
  admob::instance->showFullScreenAd();
  EXPECT_EQ(Desk().interstitialsShown, 1);
  EXPECT_NE(admob::instance->fullScreenAd, fresh);  // and the next one is on its way
  admob::instance->showFullScreenAd();
  EXPECT_EQ(Desk().interstitialsShown, 1);
}

TEST_F(Admob, ASecondBannerReplacesTheFirstSoHideHidesAll) {
  admob::instance->RequestBanner();
  admob::instance->requestBannerAd();
  EXPECT_EQ(Desk().banners.size(), 2u);
  EXPECT_EQ(Desk().visibleBanners(), 1);
  admob::instance->HideBanner();
  EXPECT_EQ(Desk().visibleBanners(), 0);
  admob::instance->RequestBanner();
  EXPECT_EQ(Desk().visibleBanners(), 1);
}

TEST_F(Admob, BannersOfScenesGoneAreForgottenAndTheShownOneKept) {
  // Each scene's wrapper puts up a banner and takes it down with its scene: a long session keeps
  // only what can still show, and the banner up now stays tracked.
  for (int scene = 0; scene < 40; ++scene) {
    admob::instance->RequestBanner();
    SceneManager::LoadScene(1);
    h.Frame();
  }
  admob::instance->RequestBanner();
  EXPECT_LE(Desk().banners.size(), 2u);
  EXPECT_EQ(Desk().visibleBanners(), 1);
  admob::instance->HideBanner();
  EXPECT_EQ(Desk().visibleBanners(), 0);
}

TEST_F(Admob, OneWrapperPerSceneAndTheNewSceneOwnsTheInstance) {
  admob* first = admob::instance;
  const int firstId = first->GetInstanceID();
  GameObject* second = GameObject::Create("MoreAds");
  second->AddComponent<admob>();
  h.Frame();
  EXPECT_EQ(admob::instance.get(), first);
  EXPECT_EQ(second->GetComponent<admob>(), nullptr);  // it removed itself
  EXPECT_NE(GameObject::Find("MoreAds"), nullptr);   // its object stays

  SceneManager::LoadScene(1);
  h.Frame();
  ASSERT_TRUE(admob::instance);
  EXPECT_NE(admob::instance->GetInstanceID(), firstId);  // memory may be reused; the object is new
  // With no wrapper in a scene, callers find none and skip.
  SceneManager::Register(2, "Empty", [](Scene&) {});
  SceneManager::LoadScene(2);
  h.Frame();
  EXPECT_FALSE(admob::instance);
}
