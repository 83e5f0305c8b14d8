// The career layer in the game's own scenes: the loader's music carrying into the menu, the
// menu's calendar, settings and sharing, a click on every button, and the sound settings holding
// on the highway.
#include <gtest/gtest.h>

#include <string>

#include "career/daily_rewards.h"
#include "career/sound_controller.h"
#include "content/scenes.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/prefs/player_prefs.h"
#include "engine/services/application.h"
#include "engine/render/quality.h"
#include "engine/services/wall_clock.h"
#include "engine/ui/build.h"
#include "highway/button_sound.h"
#include "player_data/pref_keys.h"
#include "tests/support/harness.h"

using namespace engine;

namespace {

class GameScenes : public ::testing::Test {
 protected:
  void SetUp() override {
    content::RegisterScenes();
    WallClock::Install(std::make_shared<FixedWallClock>(20514LL * 86400 + 12 * 3600));
  }
  void Load(int index) {
    h.engine.LoadNow(*SceneManager::Find(index));
    h.Frame();
  }
  const std::string& scene() { return h.engine.activeScene().name(); }
  bool Press(const char* name) {
    GameObject* g = GameObject::Find(name);
    const bool ok = g && Input::Press(*g);
    h.Frame();
    return ok;
  }
  // One-shots of `clip` sounding now.
  int Sounding(const char* clip) {
    int n = 0;
    AudioMixer::Get().ForEachVoice([&](const AudioMixer::VoiceInfo& v) { n += v.oneShot && v.clip && v.clip->name == clip; });
    return n;
  }
  AudioSource* Track(int n) {
    GameObject* g = GameObject::Find("Music/Track" + std::to_string(n));
    return g ? g->GetComponent<AudioSource>() : nullptr;
  }
  lrtest::Harness h{1.0 / 60.0};
};

}  // namespace

TEST_F(GameScenes, TheLoadersMusicCarriesOnIntoTheMenu) {
  Load(0);
  ASSERT_TRUE(Track(1));
  EXPECT_TRUE(Track(1)->isPlaying());
  EXPECT_EQ(Track(1)->clip->name, "MenuMusic1");
  h.Seconds(2.9);
  const float at = Track(1)->time();
  h.Seconds(0.2);
  ASSERT_EQ(scene(), "MainMenu");
  ASSERT_TRUE(Track(1));
  EXPECT_TRUE(Track(1)->isPlaying());
  EXPECT_GT(Track(1)->time(), at);  // not from the start
  EXPECT_LT(Track(1)->time(), at + 0.3f);
  for (int i = 2; i <= 5; ++i) EXPECT_FALSE(Track(i)) << "only the first track plays";
}

TEST_F(GameScenes, EveryMenuButtonClicksAndTheDrivingControlsDoNot) {
  Load(1);
  int buttons = 0;
  for (ui::Button* b : FindObjectsOfType<ui::Button>(true)) {
    if (b->onClick.listenerCount() == 0) continue;
    ++buttons;
    EXPECT_TRUE(b->GetComponent<TROVA_ZR_ButtonSound>()) << b->name();
  }
  EXPECT_GT(buttons, 20);
  Press("CloseRewardsButton");  // the calendar opened itself: a prize is due
  EXPECT_EQ(Sounding("ButtonClick"), 1);
  ASSERT_TRUE(Press("OptionsButton"));
  EXPECT_EQ(Sounding("ButtonClick"), 2);

  Load(2);  // the day highway
  GameObject* gas = GameObject::Find("GasPedal");
  ASSERT_TRUE(gas);
  EXPECT_FALSE(gas->GetComponent<TROVA_ZR_ButtonSound>());
}

TEST_F(GameScenes, TheMenuSettingsWindowTabsAndMusicSwitch) {
  Load(1);
  Press("CloseRewardsButton");
  // The menu's options (with image effects, as the highway properties choose) hold the tabs.
  ASSERT_TRUE(Press("OptionsButton"));
  ASSERT_TRUE(GameObject::Find("OptionsMenuPP"));
  EXPECT_TRUE(GameObject::Find("GENERALPanel"));
  ASSERT_TRUE(Press("CONTROLSTab"));
  EXPECT_FALSE(GameObject::Find("GENERALPanel"));
  EXPECT_TRUE(GameObject::Find("CONTROLSPanel"));
  ASSERT_TRUE(Press("QUALITYTab"));
  ASSERT_TRUE(Press("QualityLOW"));
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);  // the engine's "Low"
  ASSERT_TRUE(Press("GENERALTab"));

  // Music off: the menu's music stops and nothing is heard in any scene after.
  ASSERT_TRUE(Press("MusicOnButton"));
  EXPECT_FALSE(GameObject::Find("Music"));
  EXPECT_TRUE(GameObject::Find("MusicOffButton"));
  EXPECT_EQ(AudioMixer::Get().outputVolume(), 0);
  Load(2);
  ASSERT_EQ(scene(), "HighwayDay");
  h.Seconds(2);  // the run fades the listener in
  EXPECT_EQ(AudioMixer::Get().outputVolume(), 0);
  AudioMixer::Get().ForEachVoice([](const AudioMixer::VoiceInfo& v) { EXPECT_EQ(v.gain, 0) << (v.clip ? v.clip->name : ""); });
  // Back to the menu and on again; then the next track.
  Load(1);
  Press("CloseRewardsButton");
  Press("OptionsButton");
  ASSERT_TRUE(Press("MusicOffButton"));
  EXPECT_EQ(AudioMixer::Get().outputVolume(), 1);
  ASSERT_TRUE(Track(1) && Track(1)->isPlaying());
  ASSERT_TRUE(Press("NextTrackButton"));  // the first press: track 1, as before
  ASSERT_TRUE(Press("NextTrackButton"));
  h.Frame();
  EXPECT_FALSE(Track(1));
  ASSERT_TRUE(Track(2));
  EXPECT_EQ(Track(2)->clip->name, "MenuMusic2");
  EXPECT_EQ(GameObject::Find("TrackTitle")->GetComponent<ui::Text>()->text, "Showroom");
}

TEST_F(GameScenes, TheMenuPaysTheDailyRewardAndShowsTheBalance) {
  PlayerPrefs::SetInt(PrefKeys::Currency, 1000);
  Load(1);
  ASSERT_TRUE(GameObject::Find("DailyRewardsPanel"));
  ASSERT_TRUE(Press("ClaimButton"));
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Currency), 1100);
  EXPECT_EQ(GameObject::Find("RewardText")->GetComponent<ui::Text>()->text, "You Got 100 Coins");
  EXPECT_EQ(GameObject::Find("CoinsPlate/Coins")->GetComponent<ui::Text>()->text, "1100");
  Press("CloseRewardsButton");
  EXPECT_FALSE(GameObject::Find("DailyRewardsPanel"));
  ASSERT_TRUE(Press("DailyRewardButton"));
  EXPECT_TRUE(GameObject::Find("DailyRewardsPanel"));
}

TEST_F(GameScenes, TheMenuSharesItsLinkAndAnOfflineMenuSaysSo) {
  Load(1);
  Press("CloseRewardsButton");
  ASSERT_TRUE(Press("MoreButton"));
  ASSERT_TRUE(Press("ShareButton"));
  EXPECT_EQ(Application::platform().clipboardText, "https://lanerunner.example/");
  EXPECT_TRUE(GameObject::Find("ShareToast"));
  EXPECT_EQ(GameObject::Find("OnlinePanel/State")->GetComponent<ui::Text>()->text, "No Internet");
  EXPECT_EQ(GameObject::Find("OnlinePanel/Temperature")->GetComponent<ui::Text>()->text, " ");
}
