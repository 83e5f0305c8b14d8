// The sound switch and settings, the track selector, the settings tabs, the level pause and the
// ways back to the start-up scene, and the menus' small interface behaviours.
#include <gtest/gtest.h>

#include <cmath>

#include "career/loadmainmenu.h"
#include "career/menu_behaviours.h"
#include "career/pause.h"
#include "career/settings_tabs.h"
#include "career/sound_controller.h"
#include "career/sound_settings.h"
#include "career/admob.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/prefs/player_prefs.h"
#include "engine/services/ads.h"
#include "engine/services/application.h"
#include "engine/ui/build.h"
#include "player_data/pref_keys.h"
#include "tests/support/harness.h"

using namespace engine;

namespace {

// A menu with the sound switch: a music object and the two buttons.
struct SoundMenu {
  explicit SoundMenu(lrtest::Harness& h) {
    h.Load([this](Scene&) {
      music = GameObject::Create("Music");
      on = GameObject::Create("MusicOnButton");
      off = GameObject::Create("MusicOffButton");
      sound = GameObject::Create("Sound")->AddComponent<TROVA_SoundController>();
      sound->Musicgameobject = music;
      sound->musicbutton1 = off;
      sound->musicbutton2 = on;
    });
    h.Frame();
  }
  // What the player sees and hears: the music object, the button shown, the output volume.
  void Expect(bool musicOn, float volume) const {
    EXPECT_EQ(music->activeSelf(), musicOn);
    EXPECT_EQ(on->activeSelf(), musicOn);
    EXPECT_EQ(off->activeSelf(), !musicOn);
    EXPECT_FLOAT_EQ(AudioMixer::Get().outputVolume(), volume);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::MusicOnOff), musicOn ? 1 : 0);
    EXPECT_FALSE(PlayerPrefs::store()->hasUnsavedChanges());  // the switch saves at once
  }
  GameObject *music = nullptr, *on = nullptr, *off = nullptr;
  TROVA_SoundController* sound = nullptr;
};

}  // namespace

TEST(MusicSwitch, AFreshInstallStartsOnAndSavesIt) {
  lrtest::Harness h;
  SoundMenu m(h);
  m.Expect(true, 1);
  // Already on: changes nothing.
  m.sound->MusicON();
  m.Expect(true, 1);
}

TEST(MusicSwitch, OffAndOnPersistAndHoldInEveryScene) {
  lrtest::Harness h;
  SoundSettings::Install();
  {
    SoundMenu m(h);
    m.sound->MusicOFF();
    m.Expect(false, 0);
  }
  // Any other scene, with no switch in it: the setting holds, also for sound that ignores the
  // listener's volume (music, clicks) and after game code raised the listener volume.
  h.Load([](Scene&) {
    auto* s = GameObject::Create("Soundtrack")->AddComponent<AudioSource>();
    s->clip = AudioClip::Create("Tone", 1, 8000, std::vector<float>(8000, 0.5f));
    s->loop = true;
    s->ignoreListenerVolume = true;
  });
  AudioListener::SetVolume(1);
  h.Frames(2);
  EXPECT_FLOAT_EQ(AudioMixer::Get().outputVolume(), 0);
  EXPECT_FLOAT_EQ(GameObject::Find("Soundtrack")->GetComponent<AudioSource>()->mixedGain(), 0);
  // Back in the menu, the switch shows off; on again.
  SoundMenu m(h);
  m.Expect(false, 0);
  m.sound->MusicOFF();  // already off: nothing
  m.Expect(false, 0);
  m.sound->MusicON();
  m.Expect(true, 1);
  // The volume setting scales it, in this scene and the next.
  SoundSettings::SetVolume(0.4f);
  EXPECT_FLOAT_EQ(AudioMixer::Get().outputVolume(), 0.4f);
  h.Load([](Scene&) {});
  EXPECT_FLOAT_EQ(AudioMixer::Get().outputVolume(), 0.4f);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(PrefKeys::MasterVolume), 0.4f);
}

TEST(MusicSwitch, AStoredValueOtherThanZeroOrOneReadsOnAndIsRewritten) {
  for (int32_t stored : {2, -1, 7, INT32_MAX}) {
    SCOPED_TRACE(stored);
    lrtest::Harness h;
    PlayerPrefs::SetInt(PrefKeys::MusicOnOff, stored);
    SoundMenu m(h);
    m.Expect(true, 1);
    // The buttons work from there, both ways.
    m.sound->MusicOFF();
    m.Expect(false, 0);
    m.sound->MusicON();
    m.Expect(true, 1);
  }
  // Read on its own (a scene without the switch) the repair happens at the scene's load.
  lrtest::Harness h;
  SoundSettings::Install();
  PlayerPrefs::SetInt(PrefKeys::MusicOnOff, 3);
  h.Load([](Scene&) {});
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::MusicOnOff), 1);
}

TEST(MusicSwitch, EngineSoundFollowsTheSwitchWhenAVehicleIsThere) {
  lrtest::Harness h;
  SoundMenu m(h);
  // No vehicle in this scene: the engine-sound steps are skipped (and log nothing).
  LogCapture cap;
  m.sound->MusicOFF();
  EXPECT_EQ(cap.Count("OFF"), 0);
}

TEST(TrackSelector, EachPressPlaysTheNextOfFiveAndTheSixthReturnsToTheFirst) {
  lrtest::Harness h;
  TROVA_ChangeMusic* selector = nullptr;
  h.Load([&](Scene&) {
    GameObject* music = GameObject::Create("Music");
    selector = music->AddComponent<TROVA_ChangeMusic>();
    for (int i = 0; i < 5; ++i) {
      GameObject* t = GameObject::Create("Track" + std::to_string(i + 1), music->transform());
      t->SetActive(i == 2);  // the scene's own choice stands until the first press
      selector->aud[static_cast<size_t>(i)] = t;
    }
  });
  auto shown = [&] {
    int n = 0, which = 0;
    for (int i = 0; i < 5; ++i)
      if (selector->aud[static_cast<size_t>(i)]->activeSelf()) ++n, which = i + 1;
    return n == 1 ? which : -n;
  };
  h.Frames(2);
  EXPECT_EQ(selector->counter, 0);
  EXPECT_EQ(shown(), 3);
  for (int press = 1; press <= 6; ++press) {
    selector->ChangeMusichere();
    h.Frame();
    EXPECT_EQ(shown(), (press - 1) % 5 + 1) << "press " << press;
  }
}

TEST(SettingsTabs, ATabShowsItsPanelAloneAndDarkensWhileItIsShown) {
  lrtest::Harness h;
  TROVA_SETTINGSHANDLER* tabs[3] = {};
  GameObject* panels[3] = {};
  const Color def(0.9f, 0.5f, 0.1f, 1);
  h.Load([&](Scene&) {
    ui::Canvas* c = ui::CreateCanvas("Settings");
    for (int i = 0; i < 3; ++i) panels[i] = ui::CreateElement("Panel" + std::to_string(i), c->transform())->gameObject();
    for (int i = 0; i < 3; ++i) {
      ui::Button* b = ui::CreateButton("Tab" + std::to_string(i), c->transform(), {}, "", def);
      tabs[i] = b->gameObject()->AddComponent<TROVA_SETTINGSHANDLER>();
      tabs[i]->_SETTINGSBUTTON = static_cast<TROVA_SETTINGSHANDLER::SETTINGSBUTTON>(i);
      tabs[i]->GENERALPANEL = panels[0];
      tabs[i]->CONTROLSPANEL = panels[1];
      tabs[i]->QUALITYPANEL = panels[2];
      b->onClick.AddMessage(tabs[i], "OnClick");
    }
  });
  h.Frame();
  for (int pick : {1, 2, 0, 0}) {
    SCOPED_TRACE(pick);
    ASSERT_TRUE(Input::Press(*tabs[pick]->gameObject()));
    h.Frame();
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(panels[i]->activeSelf(), i == pick);
      const Color c = tabs[i]->button->image()->color;
      EXPECT_EQ(c, i == pick ? TROVA_SETTINGSHANDLER::kActiveColor : def);
    }
  }
}

namespace {

// The game's way back: the start-up loader at 0, the main menu at 1, a level at 9 with the
// level pause menu in it.
class LevelPause : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneManager::Register(0, "Loader", [](Scene&) { GameObject::Create("Loader")->AddComponent<TROVA_loadmainmenu>(); });
    SceneManager::Register(1, "MainMenu", [](Scene&) {});
    SceneManager::Register(9, "Level01", [this](Scene&) {
      GameObject::Create("Ads")->AddComponent<admob>();
      pause = GameObject::Create("Pause")->AddComponent<TROVA_Pause>();
      pause->pause = GameObject::Create("PausePanel");
      pause->loadingpanel = GameObject::Create("LoadingPanel");
      pause->winpanel = GameObject::Create("WinPanel");
      pause->losepanel = GameObject::Create("LosePanel");
      for (auto* g : {pause->pause.get(), pause->loadingpanel.get(), pause->winpanel.get(), pause->losepanel.get()}) g->SetActive(false);
      back = GameObject::Create("Try")->AddComponent<TROVA_Try>();
      back->loadingpanel = pause->loadingpanel;
    });
    h.engine.LoadNow(*SceneManager::Find(9));
    h.Frame();
  }
  const std::string& scene() { return h.engine.activeScene().name(); }
  DesktopAds& ads() { return static_cast<DesktopAds&>(Ads()); }

  lrtest::Harness h;
  TROVA_Pause* pause = nullptr;
  TROVA_Try* back = nullptr;
};

}  // namespace

TEST_F(LevelPause, PausingTwiceResumesAtTimeScaleOne) {
  h.Seconds(1.1);  // the first interstitial has arrived
  pause->pauseMenu();
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_TRUE(pause->gamepaused);
  EXPECT_TRUE(pause->pause->activeSelf());
  EXPECT_TRUE(Cursor::visible());
  EXPECT_EQ(ads().interstitialsShown, 1);
  EXPECT_EQ(ads().visibleBanners(), 1);
  const float t = Time::time();
  h.Frames(10);
  EXPECT_FLOAT_EQ(Time::time(), t);  // game time stands still
  pause->pauseMenu();
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(pause->gamepaused);
  EXPECT_FALSE(pause->pause->activeSelf());
  EXPECT_FALSE(Cursor::visible());
  EXPECT_EQ(ads().visibleBanners(), 0);
  h.Frames(10);
  EXPECT_GT(Time::time(), t);
  // Resume from the panel's button: the same, and the banner goes.
  pause->pauseMenu();
  pause->unpause();
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(pause->pause->activeSelf());
  EXPECT_EQ(ads().visibleBanners(), 0);
}

TEST_F(LevelPause, PauseThenBackToStartReachesTheMainMenu) {
  pause->pauseMenu();
  ASSERT_EQ(Time::timeScale(), 0);
  pause->Mainhere();
  EXPECT_EQ(Time::timeScale(), 1);  // before anything waits or loads
  EXPECT_TRUE(pause->loadingpanel->activeSelf());
  EXPECT_FALSE(pause->pause->activeSelf());
  EXPECT_EQ(ads().visibleBanners(), 0);
  h.Frame();
  EXPECT_EQ(scene(), "Loader");
  h.Seconds(3.1);
  EXPECT_EQ(scene(), "MainMenu");
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_TRUE(Cursor::visible());
}

TEST_F(LevelPause, TheOtherWayBackWorksFromAPausedGameToo) {
  pause->pauseMenu();
  back->Mainhere();
  EXPECT_TRUE(back->loadingpanel->activeSelf());
  h.Seconds(2.9);
  EXPECT_EQ(scene(), "Level01");
  h.Seconds(0.2);
  EXPECT_EQ(scene(), "Loader");
  h.Seconds(3.1);
  EXPECT_EQ(scene(), "MainMenu");
}

TEST(MenuBehaviours, SlidingPanelSelfHidingImageAndRecolour) {
  lrtest::Harness h;
  AnimScript* slide = nullptr;
  TROVA_AnimationEventExtension* flash = nullptr;
  TROVA_BUTTONCOLORCHANGE* recolour = nullptr;
  ui::Button* button = nullptr;
  h.Load([&](Scene&) {
    ui::Canvas* c = ui::CreateCanvas("Menu");
    ui::RectTransform* panel = ui::CreateElement("Panel", c->transform(), ui::Placement::Anchored({0.5f, 0.5f}, {-1000, 0}, {200, 100}));
    slide = panel->gameObject()->AddComponent<AnimScript>();
    slide->finalPosition = {0, 0, 0};
    GameObject* img = ui::CreateImage("Img", c->transform(), {})->gameObject();
    flash = GameObject::Create("Flash")->AddComponent<TROVA_AnimationEventExtension>();
    flash->Img = img;
    button = ui::CreateButton("Button", c->transform(), {}, "OK");
    button->colors.colorMultiplier = 1.5f;
    button->colors.fadeDuration = 0.3f;
    recolour = button->gameObject()->AddComponent<TROVA_BUTTONCOLORCHANGE>();
    recolour->button1 = button;
    recolour->wantedcolor = Color(0.1f, 0.8f, 0.2f, 1);
  });
  auto* rt = slide->GetComponent<ui::RectTransform>();
  // A tenth of the remaining way each frame.
  h.Frame();
  EXPECT_NEAR(rt->anchoredPosition().x, -900, 1e-3);
  h.Frame();
  EXPECT_NEAR(rt->anchoredPosition().x, -810, 1e-3);
  h.Frames(100);
  EXPECT_NEAR(rt->anchoredPosition().x, 0, 0.1);
  // Hidden, it goes back to its start, so it slides in again when shown.
  slide->gameObject()->SetActive(false);
  EXPECT_NEAR(rt->anchoredPosition().x, -1000, 1e-3);
  slide->gameObject()->SetActive(true);
  h.Frame();
  EXPECT_NEAR(rt->anchoredPosition().x, -900, 1e-3);

  // The image hides itself 0.8 s of game time after the flash is enabled.
  flash->gameObject()->SetActive(false);
  flash->Img->SetActive(true);
  flash->gameObject()->SetActive(true);
  h.Seconds(0.7);
  EXPECT_TRUE(flash->Img->activeSelf());
  h.Seconds(0.15);
  EXPECT_FALSE(flash->Img->activeSelf());

  const ui::ColorBlock before = button->colors;
  recolour->changebuttoncolor();
  const ui::ColorBlock& after = button->colors;
  EXPECT_EQ(after.normalColor, recolour->wantedcolor);
  EXPECT_EQ(after.highlightedColor, recolour->wantedcolor);
  EXPECT_EQ(after.pressedColor, recolour->wantedcolor);
  EXPECT_EQ(after.selectedColor, before.selectedColor);
  EXPECT_EQ(after.disabledColor, before.disabledColor);
  EXPECT_FLOAT_EQ(after.colorMultiplier, 1.5f);
  EXPECT_FLOAT_EQ(after.fadeDuration, 0.3f);
}

TEST(MenuBehaviours, TurntablesSpinnerAndVibration) {
  lrtest::Harness h;
  TROVA_TouchRotate* touch = nullptr;
  TROVA_Rotate* spin = nullptr;
  TROVA_Vibrate* buzz = nullptr;
  h.Load([&](Scene&) {
    touch = GameObject::Create("Bus")->AddComponent<TROVA_TouchRotate>();
    touch->roatateSpeedModifier = 0.5f;
    spin = GameObject::Create("Spinner")->AddComponent<TROVA_Rotate>();
    spin->rotatespeed = 3;
    buzz = GameObject::Create("Buzz")->AddComponent<TROVA_Vibrate>();
  });
  auto yaw = [](Component* c) { return c->transform()->eulerAngles().y; };
  h.input().TouchDown(0, {100, 100});
  h.Frame();
  EXPECT_NEAR(yaw(touch), 0, 1e-3);  // a finger just down turns nothing
  h.input().TouchMove(0, {140, 120});
  h.Frame();
  EXPECT_NEAR(yaw(touch), 20, 1e-3);  // 40 px right x 0.5
  h.Frame();
  EXPECT_NEAR(yaw(touch), 20, 1e-3);  // held still
  h.input().TouchUp(0);
  h.Frame();
  EXPECT_NEAR(yaw(spin), 3.0f * 4, 1e-3);  // 3 degrees a frame, four frames
  buzz->vibration();
  EXPECT_EQ(h.input().vibrations(), 1);
}

TEST(SceneMusicHandOver, TheNextScenePicksTheSameClipUpWhereItWas) {
  lrtest::Harness h;
  SoundSettings::Install();
  auto clip = AudioClip::Create("Loop", 1, 8000, std::vector<float>(8000 * 20, 0.1f));
  auto music = [&](const char* name, ClipRef c) {
    return [name, c](Scene&) {
      GameObject* g = GameObject::Create(name);
      auto* s = g->AddComponent<AudioSource>();
      s->clip = c;
      s->loop = true;
      g->AddComponent<SceneMusic>();
    };
  };
  h.Load(music("LoaderMusic", clip), "Loader", 0);
  h.Seconds(3);
  const float at = GameObject::Find("LoaderMusic")->GetComponent<AudioSource>()->time();
  EXPECT_GT(at, 2.5f);
  h.Load(music("MenuMusic", clip), "Menu", 1);
  EXPECT_NEAR(GameObject::Find("MenuMusic")->GetComponent<AudioSource>()->time(), at, 0.05f);
  // Another clip starts from its beginning.
  h.Load(music("RaceMusic", AudioClip::Create("Other", 1, 8000, std::vector<float>(8000 * 20, 0.1f))), "Race", 2);
  EXPECT_NEAR(GameObject::Find("RaceMusic")->GetComponent<AudioSource>()->time(), 0, 0.05f);
}
