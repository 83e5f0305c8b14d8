// The executable's sound set-up: --audio-out renders the run's mix into a WAV file in step with
// the run clock; a headless run without it opens no OpenAL device at all.
#include <gtest/gtest.h>

#include <AL/alc.h>

#include <filesystem>

#include "app/hooks.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/wav.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "tests/engine/audio/analysis.h"
#include "tests/engine/audio/audio_rig.h"

namespace {

std::string TempWav(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

// The clip lasts one second, so a whole number of hertz fits a whole number of cycles and the loop
// joins without a click.
void Tone(double hz) {
  auto* go = engine::GameObject::Create("Tone");
  auto* s = go->AddComponent<engine::AudioSource>();
  s->clip = lraudio::Sine(hz, 1.0, 0.3f);
  s->loop = true;
  s->Play();
}

TEST(AudioOut, WritesTheMixAsCdStereoInStepWithTheRun) {
  const std::string path = TempWav("lanerunner_audio_out_test.wav");
  {
    // The engine lives in its own block, so it is gone before the file is read back.
    engine::Engine engine(engine::Engine::Options{1.0 / 60.0, 1});
    app::Options options;
    options.headless = true;
    options.audioOut = path;
    std::string error;
    ASSERT_TRUE(app::SetUpAudio(engine, options, false, error)) << error;
    EXPECT_EQ(engine::AudioMixer::Get().outputKind(), engine::AudioOutputKind::Loopback);
    Tone(440);
    engine.Frames(120);  // 2 s
    ASSERT_TRUE(app::FinishAudio(engine, options, error)) << error;
  }
  engine::WavData wav;
  std::string error;
  ASSERT_TRUE(engine::ReadWav(path, wav, error)) << error;
  EXPECT_EQ(wav.frequency, 44100);
  EXPECT_EQ(wav.channels, 2);
  // One step of 1/60 s is 44100 / 60 = 735 frames, so 120 steps must give exactly 88200.
  EXPECT_EQ(wav.frames(), 120 * 735);
  const auto mono = lraudio::Channel(wav.samples, -1);
  // The first 4410 frames, 0.1 s, are left out to keep the start of the sound from blurring the
  // peak. Blocks of 16384 give bins of about 2.7 Hz, which the parabola refines to within the 1 Hz
  // allowed.
  const auto spectrum = lraudio::PowerSpectrum(std::vector<float>(mono.begin() + 4410, mono.end()), 16384);
  EXPECT_NEAR(lraudio::PeakFrequency(spectrum, 44100, 100, 2000), 440, 1);
  std::filesystem::remove(path);
}

// The error has to come from the set-up call, before a single frame has run, and its text must
// name the option.
TEST(AudioOut, UnwritableFileIsAnErrorBeforeTheRun) {
  engine::Engine engine(engine::Engine::Options{1.0 / 60.0, 1});
  app::Options options;
  options.audioOut = "/nonexistent-folder/out.wav";
  std::string error;
  EXPECT_FALSE(app::SetUpAudio(engine, options, false, error));
  EXPECT_NE(error.find("--audio-out"), std::string::npos);
}

TEST(AudioOut, HeadlessRunWithoutItOpensNoOpenAlDevice) {
  engine::Engine engine(engine::Engine::Options{1.0 / 60.0, 1});
  app::Options options;
  options.headless = true;
  std::string error;
  ASSERT_TRUE(app::SetUpAudio(engine, options, false, error));
  Tone(440);
  // Half a second with a playing source shows that playback does not open a device later on
  // either.
  engine.Frames(30);
  EXPECT_EQ(engine::AudioMixer::Get().outputKind(), engine::AudioOutputKind::Headless);
  EXPECT_EQ(alcGetCurrentContext(), nullptr);
  ASSERT_TRUE(app::FinishAudio(engine, options, error));
}

}  // namespace
