// The race's sound manager: the stored master volume, the music's start modes and order, named
// sounds and one-shot clips at a point.
#include <gtest/gtest.h>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "player_data/pref_keys.h"
#include "racing/sound_manager.h"
#include "tests/racing/race_fixture.h"
#include "tests/support/harness.h"

using namespace engine;
using namespace CVLN;
using MusicStart = TROVA_SoundManager::MusicStart;
using PlayMode = TROVA_SoundManager::PlayMode;

namespace {

// A constant signal of 8000 samples a second, so the length is exact: 0.2 seconds gives 1600
// samples.
ClipRef Tone(const std::string& name, float seconds) {
  return AudioClip::Create(name, 1, 8000, std::vector<float>(static_cast<size_t>(8000 * seconds), 0.1f));
}

// The harness is held by pointer so that one test can run several cases, each in its own engine.
// The sound pointer belongs to the scene of the current harness and is stale after the next Fresh.
class RaceSound : public ::testing::Test {
 protected:
  std::unique_ptr<lrtest::Harness> harness;
  TROVA_SoundManager* sound = nullptr;
  // A new engine for each case (the listener's volume is the engine's).
  lrtest::Harness& Fresh() {
    // The old engine is destroyed before the new one is made; assigning alone would construct the
    // second while the first was still alive.
    harness.reset();
    harness = std::make_unique<lrtest::Harness>();
    return *harness;
  }
  // Sets configure's values while the scene is being built, before its first frame. The builder
  // holds configure by reference, so it must not run again once Build has returned.
  void Build(const std::function<void(TROVA_SoundManager&)>& configure) {
    Fresh().Load([&](Scene&) {
      GameObject* g = GameObject::Create("SoundManager");
      g->AddComponent<AudioSource>()->playOnAwake = false;
      sound = g->AddComponent<TROVA_SoundManager>();
      if (configure) configure(*sound);
    });
  }
};

TEST_F(RaceSound, TheMasterVolumeIsTheStoredOneWithinRangeAndOneWhenThereIsNone) {
  // A stored 0 is a real choice and stays 0, while a missing value means 1. Values out of range
  // are clamped: 7 to 1 and -2 to 0. The case with nothing stored comes first, before this test
  // writes the key.
  struct Case {
    bool stored;
    float value, master;
  } cases[] = {{false, 0, 1}, {true, 0.4f, 0.4f}, {true, 0, 0}, {true, 7, 1}, {true, -2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    lrtest::Harness& fresh = Fresh();
    if (c.stored) PlayerPrefs::SetFloat(PrefKeys::MasterVolume, c.value);
    // Master volume and listener volume are separate: loading must raise the listener from 0.3 to
    // 1 whatever the master is, even when that is 0.
    AudioListener::SetVolume(0.3f);  // a silence left by something before the race
    fresh.Load([](Scene&) { GameObject::Create("SoundManager")->AddComponent<TROVA_SoundManager>(); });
    EXPECT_FLOAT_EQ(TROVA_SoundManager::MasterVolume(), c.master);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1);  // the race's own silence is lifted
  }
}

TEST_F(RaceSound, TwoTracksAlternateInOrderAndAtRandomAndOneTrackLoops) {
  struct Case {
    PlayMode mode;
    int tracks;
  } cases[] = {{PlayMode::Order, 2}, {PlayMode::Random, 2}, {PlayMode::Order, 3}, {PlayMode::Random, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " with " + std::to_string(c.tracks));
    lrtest::Harness& fresh = Fresh();
    TROVA_SoundManager* s = nullptr;
    fresh.Load([&](Scene&) {
      GameObject* g = GameObject::Create("SoundManager");
      s = g->AddComponent<TROVA_SoundManager>();
      s->playMode = c.mode;
      // The tracks are short so that many changes fit in the run: the eight asked for below take
      // only about 1.6 seconds.
      for (int k = 0; k < c.tracks; ++k) s->backgroundMusic.push_back(Tone("Track" + std::to_string(k), 0.2f));
    });
    std::vector<int> order;
    // No track has index -1, so the first track played is recorded too.
    int last = -1;
    for (int f = 0; f < 150; ++f) {
      fresh.Frame();
      const AudioSource* m = s->bgmAudio.get();
      ASSERT_TRUE(m);
      EXPECT_FLOAT_EQ(m->volume, 0.25f);
      // An entry is added only when the index changes, so order lists the switches and not the
      // frames.
      if (m->clip && s->lastIndex != last) {
        order.push_back(s->lastIndex);
        last = s->lastIndex;
      }
    }
    if (c.tracks == 1) {
      // A single track has nothing to alternate with: its source loops and the index stays at 0,
      // which leaves one entry.
      EXPECT_TRUE(s->bgmAudio->loop);
      EXPECT_EQ(order, std::vector<int>{0});
      continue;
    }
    // Eight entries mean at least seven switches; music stuck on its first track would leave only
    // one.
    ASSERT_GE(order.size(), 8u);
    for (size_t k = 1; k < order.size(); ++k) EXPECT_NE(order[k], order[k - 1]);
    if (c.mode == PlayMode::Order) {
      // In order mode the index wraps round: with 3 tracks the entries run 0, 1, 2, 0. Random mode
      // has no fixed sequence to compare with.
      for (size_t k = 0; k < order.size(); ++k) EXPECT_EQ(order[k], static_cast<int>(k) % c.tracks);
    }
  }
}

TEST_F(RaceSound, TheMusicStartsWhenTheSceneBeginsWhenTheCountdownStartsOrAtGo) {
  // The music's source, bgmAudio, is empty until the music starts, so testing it at each of the
  // three moments tells when that was.
  struct Case {
    MusicStart start;
    TROVA_RaceManager::RaceType type;
    const char* when;  // "scene", "countdown", "go"
  } cases[] = {{MusicStart::Immediate, TROVA_RaceManager::RaceType::Circuit, "scene"},
               {MusicStart::BeforeCountdown, TROVA_RaceManager::RaceType::Circuit, "countdown"},
               {MusicStart::AfterCountdown, TROVA_RaceManager::RaceType::Circuit, "go"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    lrtest::Harness& fresh = Fresh();
    racetest::MiniRace mini;
    TROVA_SoundManager* s = nullptr;
    fresh.Load([&](Scene&) {
      GameObject* g = GameObject::Create("SoundManager");
      s = g->AddComponent<TROVA_SoundManager>();
      s->musicStart = c.start;
      // Far longer than the run, so the track cannot end and bring a change of its own.
      s->backgroundMusic = {Tone("A", 30)};
      mini.Build([&](TROVA_RaceManager& r) {
        r._raceType = c.type;
        r.totalRacers = 1;
        // The test starts the countdown itself further down, which leaves a moment before it to
        // check.
        r.showStartingGrid = true;
        r.playerCar = racetest::MoverTemplate("P", 60);
      });
    });
    fresh.Frame();
    EXPECT_EQ(static_cast<bool>(s->bgmAudio), std::string(c.when) == "scene");
    mini.race->Countdown(1);
    fresh.Frame();
    // By now the "scene" and "countdown" cases have music and only "go" still waits; once the race
    // has started all three have it.
    EXPECT_EQ(static_cast<bool>(s->bgmAudio), std::string(c.when) != "go");
    ASSERT_TRUE(racetest::RunUntil(fresh, [&] { return mini.race->raceStarted; }, 6));
    EXPECT_TRUE(s->bgmAudio);
    // A later stage must not start the music again: a second music source would make this 3.
    EXPECT_EQ(FindObjectsOfType<AudioSource>().size(), 2u);  // the manager's own and one for the music
  }
}

TEST_F(RaceSound, ATimeTrialMovesMusicDueBeforeTheCountdownToGo) {
  racetest::MiniRace mini;
  lrtest::Harness& h = Fresh();
  h.Load([&](Scene&) {
    GameObject* g = GameObject::Create("SoundManager");
    sound = g->AddComponent<TROVA_SoundManager>();
    // No track is given, as only the setting is examined. The manager's own musicStart is
    // rewritten, so whatever reads it later sees the start at go.
    sound->musicStart = MusicStart::BeforeCountdown;
    mini.Build([&](TROVA_RaceManager& r) {
      r._raceType = TROVA_RaceManager::RaceType::TimeTrial;
      r.playerCar = racetest::MoverTemplate("P", 60);
    });
  });
  h.Frame();
  EXPECT_EQ(sound->musicStart, MusicStart::AfterCountdown);
}

TEST_F(RaceSound, NamedSoundsAndOneShotsAtAPointPlayOnceAndTheOneShotObjectGoesWithItsClip) {
  const ClipRef honk = Tone("Honk", 0.5f), bang = Tone("Bang", 0.3f);
  Build([&](TROVA_SoundManager& s) {
    // Two entries share the name "Honk" with different clips, to show that a name plays every
    // match and not just the first.
    s.additionalGameSounds = {{"Honk", honk}, {"Bang", bang}, {"Honk", bang}};
    s.defaultSounds.countdownSound = bang;
  });
  lrtest::Harness& h = *harness;
  h.Frame();
  // Counts the one-shot voices now in the mixer. No frame runs between the calls below, so none
  // ends in between and the count only grows: 2, 3, 4.
  auto voices = [] {
    int n = 0;
    AudioMixer::Get().ForEachVoice([&](const AudioMixer::VoiceInfo& v) { n += v.oneShot ? 1 : 0; });
    return n;
  };
  sound->PlaySound("Honk", true);
  EXPECT_EQ(sound->audioSource->spatialBlend, 0);
  EXPECT_EQ(voices(), 2);  // both sounds named "Honk"
  sound->PlaySoundAtLocation("Bang", {10, 0, 0});
  // The blend is a setting of the one shared source, so each call has to set it anew: 1 for a
  // sound at a point, back to 0 for the default sound that follows.
  EXPECT_EQ(sound->audioSource->spatialBlend, 1);
  EXPECT_EQ(voices(), 3);
  sound->PlayDefaultSound(sound->defaultSounds.countdownSound);
  EXPECT_EQ(sound->audioSource->spatialBlend, 0);
  EXPECT_EQ(voices(), 4);
  // Unlike the calls above, this one plays on an object of its own, which carries the position,
  // volume and minimum distance given here.
  sound->PlayClip(honk, {5, 1, 2}, 0.7f, 3);
  GameObject* one = GameObject::Find("One shot audio");
  ASSERT_TRUE(one);
  EXPECT_EQ(one->transform()->position(), (Vector3{5, 1, 2}));
  const auto* src = one->GetComponent<AudioSource>();
  EXPECT_EQ(src->clip, honk);
  EXPECT_EQ(src->spatialBlend, 1);
  EXPECT_FLOAT_EQ(src->volume, 0.7f);
  EXPECT_FLOAT_EQ(src->minDistance, 3);
  EXPECT_TRUE(src->isPlaying());
  // The clip lasts 0.5 seconds: at 0.45 its object must still be there, at 0.55 it must be gone.
  h.Seconds(0.45);
  EXPECT_TRUE(GameObject::Find("One shot audio"));
  h.Seconds(0.1);
  EXPECT_FALSE(GameObject::Find("One shot audio"));
}

}  // namespace
