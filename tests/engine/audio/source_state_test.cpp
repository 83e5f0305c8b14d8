// What game code and game tests read from sources on a headless run: no sound card, the mixer's
// own state.
#include <gtest/gtest.h>

#include <AL/alc.h>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "tests/engine/audio/audio_rig.h"

namespace {

using engine::AudioMixer;
using engine::AudioSource;
using engine::GameObject;

// Set up while inactive, so playOnAwake sees the clip when the object wakes.
AudioSource* MakeSource(const engine::ClipRef& clip, bool playOnAwake, bool loop = false) {
  auto* go = GameObject::Create("Source");
  go->SetActive(false);
  auto* s = go->AddComponent<AudioSource>();
  s->playOnAwake = playOnAwake;
  s->loop = loop;
  s->clip = clip;
  go->SetActive(true);
  return s;
}

TEST(SourceState, HeadlessRunKeepsStateWithoutAnySoundDevice) {
  lrtest::Harness h;
  auto* go = GameObject::Create("Bus");
  go->SetActive(false);
  auto* s = go->AddComponent<AudioSource>();
  s->clip = lraudio::Sine(100, 1.0);
  s->loop = true;
  s->pitch = 1.2f;
  go->SetActive(true);  // plays on activation
  h.Frames(10);
  EXPECT_EQ(AudioMixer::Get().outputKind(), engine::AudioOutputKind::Headless);
  EXPECT_EQ(alcGetCurrentContext(), nullptr) << "a headless run opened OpenAL";
  EXPECT_TRUE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->mixedPitch(), 1.2f);
  EXPECT_NEAR(s->time(), 9 * 0.02 * 1.2, 1e-4);  // the first frame only starts it
}

// A clip of 1 s played once, at several pitches: how long it lasts and where it is half-way.
TEST(SourceState, OneClipLastsItsLengthOverPitch) {
  struct Case {
    float pitch;
    int framesToEnd;  // 0.02 s frames after the one that starts it
  };
  for (const Case c : {Case{1.0f, 50}, Case{2.0f, 25}, Case{0.5f, 100}}) {
    lrtest::Harness h;
    AudioSource* s = MakeSource(lraudio::Sine(100, 1.0), false);
    s->pitch = c.pitch;
    s->Play();
    h.Frames(c.framesToEnd);
    EXPECT_TRUE(s->isPlaying()) << "pitch " << c.pitch;
    EXPECT_NEAR(s->time(), (c.framesToEnd - 1) * 0.02 * c.pitch, 1e-4);
    h.Frames(1);
    EXPECT_FALSE(s->isPlaying()) << "pitch " << c.pitch;
    EXPECT_EQ(s->time(), 0.0f);
  }
}

TEST(SourceState, PauseStopAndSwappingTheClip) {
  lrtest::Harness h;
  AudioSource* s = MakeSource(lraudio::Sine(100, 2.0), false, true);
  s->Play();
  h.Frames(11);
  s->Pause();  // heard from the next frame on, like any change
  EXPECT_FALSE(s->isPlaying());
  h.Frames(1);
  const float at = s->time();
  h.Frames(10);
  EXPECT_FLOAT_EQ(s->time(), at);
  s->UnPause();
  h.Frames(5);  // sounding again from the first of them
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), at + 4 * 0.02, 1e-4);

  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->time(), 0.0f);

  s->Play();
  h.Frames(3);
  s->clip = lraudio::Sine(200, 1.0);  // the old clip stops at once; the new one waits for Play
  EXPECT_FALSE(s->isPlaying());
  h.Frames(1);
  EXPECT_EQ(AudioMixer::Get().activeVoices(), 0);
  s->Play();
  EXPECT_TRUE(s->isPlaying());
}

TEST(SourceState, SeekingAndStartingPartWay) {
  lrtest::Harness h;
  AudioSource* s = MakeSource(lraudio::Sine(100, 2.0), false);
  s->SetTime(1.5f);  // while stopped: where the next Play starts
  s->Play();
  h.Frames(11);
  EXPECT_NEAR(s->time(), 1.5 + 10 * 0.02, 1e-4);
  s->SetTime(0.25f);
  h.Frames(1);  // a seek, like a start, is heard from the next frame on
  EXPECT_NEAR(s->time(), 0.25, 1e-4);
}

TEST(SourceState, DisablingStopsAndReEnablingPlaysOnAwakeAgain) {
  lrtest::Harness h;
  AudioSource* s = MakeSource(lraudio::Sine(100, 1.0), true, true);
  s->SetEnabled(false);
  s->SetEnabled(true);
  EXPECT_TRUE(s->isPlaying());
  s->gameObject()->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(AudioMixer::Get().activeVoices(), 0);
  engine::LogCapture log;
  s->Play();
  EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "Can not play a disabled audio source"));
  s->gameObject()->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
}

TEST(SourceState, DestroyingASourceFreesItsOneShots) {
  lrtest::Harness h;
  AudioSource* s = MakeSource(nullptr, false);
  for (int i = 0; i < 3; ++i) s->PlayOneShot(lraudio::Sine(300, 1.0));
  EXPECT_EQ(AudioMixer::Get().activeOneShots(), 3);
  engine::Destroy(s->gameObject());
  h.Frames(1);
  EXPECT_EQ(AudioMixer::Get().activeOneShots(), 0);
  EXPECT_EQ(AudioMixer::Get().activeVoices(), 0);
}

TEST(SourceState, OneShotPoolGivesWayOldestFirst) {
  lrtest::Harness h;
  auto& mixer = AudioMixer::Get();
  const auto first = lraudio::Sine(300, 1.0);
  AudioSource::PlayClipAtPoint(first, {});
  for (int i = 0; i < AudioMixer::kMaxOneShots + 5; ++i) AudioSource::PlayClipAtPoint(lraudio::Sine(400, 0.5), {});
  EXPECT_EQ(mixer.activeOneShots(), AudioMixer::kMaxOneShots);
  bool firstStillThere = false;
  mixer.ForEachVoice([&](const AudioMixer::VoiceInfo& v) { firstStillThere |= v.clip == first.get(); });
  EXPECT_FALSE(firstStillThere);
  h.Seconds(0.6);
  EXPECT_EQ(mixer.activeOneShots(), 0);
}

TEST(SourceState, ListenerEnabledLastHears) {
  lrtest::Harness h;
  auto* a = GameObject::Create("Camera A");
  a->transform()->SetPosition({10, 0, 0});
  a->AddComponent<engine::AudioListener>();
  auto* b = GameObject::Create("Camera B");
  b->transform()->SetPosition({-10, 0, 0});
  b->AddComponent<engine::AudioListener>();
  AudioSource* s = MakeSource(lraudio::Sine(100, 1.0), true, true);
  s->spatialBlend = 1;
  h.Frames(2);
  EXPECT_GT(s->mixedDirection().x, 0.99f) << "heard from B, on its right";
  b->SetActive(false);
  h.Frames(1);
  EXPECT_LT(s->mixedDirection().x, -0.99f) << "heard from A, on its left";
}

// Music kept across a scene load goes on being mixed.
TEST(SourceState, SourceKeptAcrossScenesKeepsPlaying) {
  lrtest::Harness h;
  h.Load([](engine::Scene&) {}, "First", 100);
  AudioSource* music = MakeSource(lraudio::Sine(100, 1.0), true, true);
  engine::DontDestroyOnLoad(music->gameObject());
  h.Frames(5);
  h.Load([](engine::Scene&) {}, "Second", 101);
  const float at = music->time();
  h.Frames(5);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_NEAR(music->time(), at + 5 * 0.02, 1e-4);
}

TEST(SourceState, NoSoundDeviceMeansSilenceAndOneLogLine) {
  lrtest::Harness h;
  engine::LogCapture log;
  EXPECT_FALSE(AudioMixer::Get().UseDevice("no such sound device"));
  EXPECT_EQ(AudioMixer::Get().outputKind(), engine::AudioOutputKind::Headless);
  EXPECT_EQ(log.lines().size(), 1u);
  AudioSource* s = MakeSource(lraudio::Sine(100, 1.0), true);
  h.Frames(10);
  EXPECT_TRUE(s->isPlaying());
}

// A device that goes away mid-run: the game goes on silent, voices keep their time.
TEST(SourceState, VanishedDeviceFallsBackToSilence) {
  lrtest::Harness h;
  auto& mixer = AudioMixer::Get();
  ASSERT_TRUE(mixer.UseDevice());  // OpenAL's null driver: a device with no sound card behind it
  EXPECT_EQ(mixer.outputKind(), engine::AudioOutputKind::Device);
  AudioSource* s = MakeSource(lraudio::Sine(100, 2.0), true);
  h.Frames(20);
  engine::LogCapture log;
  mixer.DeviceLost();
  mixer.DeviceLost();
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(mixer.outputKind(), engine::AudioOutputKind::Headless);
  const float at = s->time();
  h.Frames(10);
  EXPECT_NEAR(s->time(), at + 10 * 0.02, 1e-4);
}

}  // namespace
