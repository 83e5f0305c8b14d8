// The real mix, rendered through OpenAL's loopback device and measured.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_filters.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "tests/engine/audio/analysis.h"
#include "tests/engine/audio/audio_rig.h"

namespace {

using engine::AudioSource;
using engine::Vector3;
using lraudio::Channel;
using lraudio::kRate;
using lraudio::Rms;

// A frame of 0.02 s at 44100 Hz is exactly 882 samples per channel, so the count can be compared
// for equality: 50 frames make 44100. A renderer that rounded or kept a remainder from frame to
// frame would miss it.
TEST(LoopbackMix, RendersExactlyTheRunClockInSamples) {
  lraudio::LoopbackRig rig;
  ASSERT_NE(rig.output, nullptr);
  rig.harness.Frames(50);  // 50 frames of 0.02 s
  EXPECT_EQ(rig.output->renderedFrames(), 50 * 882);
}

// A sound already playing carries on where it is when the output changes under it.
TEST(LoopbackMix, SwitchingOutputsCarriesOnWherePlayingHadGot) {
  lrtest::Harness h(0.02);
  auto& mixer = engine::AudioMixer::Get();
  ASSERT_TRUE(mixer.UseDevice());  // OpenAL's null driver
  auto* go = engine::GameObject::Create("Tone");
  auto* s = go->AddComponent<AudioSource>();
  s->clip = lraudio::Sine(440, 3.0, 0.3f);
  s->Play();
  h.Frames(26);
  // The playing source crosses two changes: null driver to loopback, then one loopback to the
  // next. After the second call `first` serves only as the sign that the first call worked and is
  // not dereferenced.
  engine::OpenALOutput* first = mixer.UseLoopback(kRate);
  engine::OpenALOutput* second = first ? mixer.UseLoopback(kRate) : nullptr;  // and once more
  ASSERT_NE(second, nullptr);
  second->SetCapture(true);
  h.Frames(10);
  const auto heard = Channel(second->TakeCaptured(), -1);
  // The first 882 samples, one frame, are left out so that the handover itself does not count
  // towards the tone's level.
  EXPECT_GT(lraudio::ToneAmplitude(std::vector<float>(heard.begin() + 882, heard.end()), kRate, 440), 0.1);
  // 26 frames before the change and 10 after make 36. The first one only starts the source, which
  // leaves 35 * 0.02 = 0.7 s, well inside the 3 s clip.
  EXPECT_NEAR(s->time(), 35 * 0.02, 1e-4);
}

// Amplitude of a 3D source against the listener's distance, min distance 2 m, max 20 m.
TEST(LoopbackMix, ThreeDSourceRollsOffAsMinDistanceOverDistance) {
  struct Case {
    float distance;
    double expected;  // amplitude relative to the one at the min distance
  };
  // The level is 2 / distance with the distance held between 2 and 20: 1 m counts as 2 and gives
  // 1.0, 8 m gives 2 / 8 = 0.25, and 60 m counts as 20 and stays at 0.1 instead of fading to
  // nothing.
  const Case cases[] = {{1.0f, 1.0}, {4.0f, 0.5}, {8.0f, 0.25}, {20.0f, 0.1}, {60.0f, 0.1}};
  lraudio::LoopbackRig rig;
  ASSERT_NE(rig.output, nullptr);
  const auto clip = lraudio::Sine(440, 1.0, 0.5f);
  AudioSource* s = rig.Source(clip, {0, 0, 2}, [](AudioSource& a) {
    a.minDistance = 2;
    a.maxDistance = 20;
  });
  // The start of playing is rendered and dropped. The 0.5 s measured next holds 220 whole cycles
  // of 440 Hz, so its level does not depend on the phase it begins at.
  rig.Render(0.1);
  const double atMin = Rms(Channel(rig.Render(0.5), -1));
  // This level divides all the later ones, so a silent mix has to stop the test here.
  ASSERT_GT(atMin, 0.05);
  for (const Case& c : cases) {
    // The new position is heard only in frames rendered after it is set, so 0.1 s goes by before
    // each measurement.
    s->transform()->SetPosition({0, 0, c.distance});
    rig.Render(0.1);
    const double level = Rms(Channel(rig.Render(0.5), -1));
    EXPECT_NEAR(level / atMin, c.expected, 0.01 * c.expected) << "at " << c.distance << " m";
  }
}

TEST(LoopbackMix, TwoDSourceSoundsTheSameWhereverTheListenerIs) {
  lraudio::LoopbackRig rig;
  ASSERT_NE(rig.output, nullptr);
  const auto clip = lraudio::Sine(330, 1.0, 0.5f);
  AudioSource* s = rig.Source(clip, {0, 0, 0}, [](AudioSource& a) {
    a.spatialBlend = 0;
    // Distances of zero would leave a 3D rolloff nothing to scale by; with a blend of 0 they must
    // not matter.
    a.minDistance = 0;
    a.maxDistance = 0;
  });
  rig.Render(0.1);
  const auto near = rig.Render(0.5);
  s->transform()->SetPosition({-80, 5, 40});
  rig.Render(0.1);
  const auto far = rig.Render(0.5);
  // The channels are compared one by one, because a source that had moved from one ear to the
  // other could still keep the same total.
  for (int ch = 0; ch < 2; ++ch)
    EXPECT_NEAR(Rms(Channel(far, ch)) / Rms(Channel(near, ch)), 1.0, 0.005) << "channel " << ch;
}

// The renderer shows +x to the right of a camera looking along +z; the ears must agree.
TEST(LoopbackMix, SourceOnTheRightIsHeardOnTheRight) {
  lraudio::LoopbackRig rig;
  ASSERT_NE(rig.output, nullptr);
  AudioSource* s = rig.Source(lraudio::Sine(500, 1.0), {3, 0, 0});
  rig.Render(0.1);
  auto mix = rig.Render(0.3);
  // Channel 0 is the left ear and 1 the right. A factor of 4 in level is about 12 dB, far more
  // than a slight lean to one side.
  EXPECT_GT(Rms(Channel(mix, 1)), 4 * Rms(Channel(mix, 0)));
  // Turn the listener round: the same source is now on its left.
  rig.listener->transform()->SetEulerAngles({0, 180, 0});
  rig.Render(0.1);
  mix = rig.Render(0.3);
  EXPECT_GT(Rms(Channel(mix, 0)), 4 * Rms(Channel(mix, 1)));
  (void)s;
}

TEST(LoopbackMix, LowPassAtThreeKilohertzRemovesMostEnergyAboveSixKilohertz) {
  lraudio::LoopbackRig rig;
  ASSERT_NE(rig.output, nullptr);
  const auto noise = lraudio::Noise(2.0, 0.3f, 7);
  AudioSource* s = rig.Source(noise, {0, 0, 0}, [](AudioSource& a) { a.spatialBlend = 0; });
  rig.Render(0.1);
  // The unfiltered sound from the same rig is the reference, so the noise's own spectrum and the
  // output's gain cancel in the ratios. The dry and wet windows cover different stretches of the
  // noise, so even an untouched band does not give exactly 1.
  const auto dry = lraudio::PowerSpectrum(Channel(rig.Render(1.0), 0));
  // The filter joins a source that is already playing and must take effect without a new Play.
  auto* lp = s->gameObject()->AddComponent<engine::AudioLowPassFilter>();
  lp->cutoffFrequency = 3000;
  rig.Render(0.1);
  const auto wet = lraudio::PowerSpectrum(Channel(rig.Render(1.0), 0));
  const double above = lraudio::BandPower(wet, kRate, 6000, 22050) / lraudio::BandPower(dry, kRate, 6000, 22050);
  const double below = lraudio::BandPower(wet, kRate, 0, 1500) / lraudio::BandPower(dry, kRate, 0, 1500);
  // Goes into the test report, so the share that was kept can be read even when the test passes.
  RecordProperty("energyAbove6kHzKept", std::to_string(above));
  EXPECT_LT(above, 0.05);
  EXPECT_NEAR(below, 1.0, 0.15);
  // Switching the filter off brings the highs back.
  lp->SetEnabled(false);
  rig.Render(0.1);
  const auto again = lraudio::PowerSpectrum(Channel(rig.Render(1.0), 0));
  EXPECT_NEAR(lraudio::BandPower(again, kRate, 6000, 22050) / lraudio::BandPower(dry, kRate, 6000, 22050), 1.0, 0.1);
}

// The turbo's whistle filter: a sharp high-pass at 10 kHz with resonance 10.
TEST(LoopbackMix, ResonantHighPassKeepsOnlyTheTopAndPeaksAtItsCutoff) {
  lraudio::LoopbackRig rig;
  ASSERT_NE(rig.output, nullptr);
  // The noise is quiet because resonance raises the band around the cutoff, and a mix loud enough
  // to reach the master limiter would no longer show the filter alone.
  AudioSource* s = rig.Source(lraudio::Noise(2.0, 0.05f, 11), {0, 0, 0}, [](AudioSource& a) { a.spatialBlend = 0; });
  auto* hp = s->gameObject()->AddComponent<engine::AudioHighPassFilter>();
  hp->cutoffFrequency = 10000;
  hp->highpassResonanceQ = 10;
  rig.Render(0.1);
  const auto wet = lraudio::PowerSpectrum(Channel(rig.Render(1.0), 0));
  // A factor of 0.001 in power is 30 dB. The peak check below needs the resonance too: a plain
  // high-pass over white noise would leave its strongest bin anywhere above the cutoff.
  const double low = lraudio::BandPower(wet, kRate, 0, 5000), high = lraudio::BandPower(wet, kRate, 9000, 22050);
  EXPECT_LT(low, 0.001 * high);
  EXPECT_NEAR(lraudio::PeakFrequency(wet, kRate, 2000, 20000), 10000, 300);
}

TEST(LoopbackMix, PitchZeroIsSilentAndHoldsThePlace) {
  lraudio::LoopbackRig rig;
  ASSERT_NE(rig.output, nullptr);
  AudioSource* s = rig.Source(lraudio::Sine(440, 2.0), {0, 0, 1});
  rig.Render(0.3);
  s->pitch = 0;
  rig.Render(0.1);  // the frame that applies it
  const float heldAt = s->time();
  const auto silent = rig.Render(0.5);
  // Exactly zero, not merely quiet: the 0.1 s before has to have carried off whatever was still
  // sounding.
  EXPECT_EQ(lraudio::Peak(silent), 0.0);
  // Pitch 0 is not a pause: the source still counts as playing while its time stands still.
  EXPECT_TRUE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->time(), heldAt);
  s->pitch = 1;
  rig.Render(0.1);
  EXPECT_GT(Rms(Channel(rig.Render(0.3), -1)), 0.05);
  // The place held is near 0.3 s and only about 0.4 s more is played, so the 2 s loop cannot wrap
  // round and make the later time the smaller one.
  EXPECT_GT(s->time(), heldAt);
}

TEST(LoopbackMix, PitchScalesTheFrequencyHeard) {
  lraudio::LoopbackRig rig;
  ASSERT_NE(rig.output, nullptr);
  AudioSource* s = rig.Source(lraudio::Sine(440, 1.0), {0, 0, 1});
  for (const float pitch : {0.5f, 1.0f, 1.5f, 2.0f}) {
    s->pitch = pitch;
    rig.Render(0.1);
    // Bins of a 16384-point spectrum lie about 2.7 Hz apart, wider than the 1 Hz allowed, so the
    // peak has to be placed between bins.
    const auto power = lraudio::PowerSpectrum(Channel(rig.Render(0.8), -1), 16384);
    EXPECT_NEAR(lraudio::PeakFrequency(power, kRate, 100, 2000), 440.0 * pitch, 1.0) << "pitch " << pitch;
  }
}

// A source passing the listener at 30 m/s: higher while it comes, lower once it has gone by.
TEST(LoopbackMix, MovingSourceIsShiftedByDoppler) {
  lraudio::LoopbackRig rig;
  ASSERT_NE(rig.output, nullptr);
  // The path runs 2 m to the side of the listener, so the distance never reaches zero as the
  // source goes by.
  AudioSource* s = rig.Source(lraudio::Sine(600, 1.0), {2, 0, 60});
  const float v = 30;  // m/s
  // Moves the source 0.6 m before each frame, which Render cannot do, and returns only what was
  // captured during this call, since older samples are thrown away first.
  auto drive = [&](double seconds) {
    std::vector<float> out;
    rig.output->TakeCaptured();
    // Rounded, because a quotient such as 0.6 / 0.02 can fall just below 30 and a plain cast would
    // lose a frame.
    const int frames = static_cast<int>(std::lround(seconds / 0.02));
    for (int i = 0; i < frames; ++i) {
      s->transform()->SetPosition(s->transform()->position() + Vector3{0, 0, -v * 0.02f});
      rig.harness.Frame();
    }
    return rig.output->TakeCaptured();
  };
  // In z the source goes from 60 to 54 here, to 36 while it is heard coming, to -54 in the long
  // drive and to -72 while it is heard going. Both measurements are far enough out for nearly all
  // of the 30 m/s to be along the line to the listener.
  drive(0.2);
  const auto coming = drive(0.6);
  drive(3.0);  // passes the listener
  const auto going = drive(0.6);
  const double c = engine::kSpeedOfSound;
  const double up = lraudio::PeakFrequency(lraudio::PowerSpectrum(Channel(coming, -1), 16384), kRate, 300, 1200);
  const double down = lraudio::PeakFrequency(lraudio::PowerSpectrum(Channel(going, -1), 16384), kRate, 300, 1200);
  // With sound at about 340 m/s this is roughly 658 Hz coming and 551 Hz going.
  EXPECT_NEAR(up, 600 * c / (c - v), 3);
  EXPECT_NEAR(down, 600 * c / (c + v), 3);
}

TEST(LoopbackMix, OneShotsSoundOnceAndAreGone) {
  lraudio::LoopbackRig rig;
  ASSERT_NE(rig.output, nullptr);
  auto& mixer = engine::AudioMixer::Get();
  const auto blip = lraudio::Sine(880, 0.1, 0.4f);
  AudioSource::PlayClipAtPoint(blip, {0, 0, 1});
  auto* holder = engine::GameObject::Create("Holder");
  auto* src = holder->AddComponent<AudioSource>();
  src->PlayOneShot(blip, 0.5f);
  // Both kinds of one-shot count at once, before any frame has run.
  EXPECT_EQ(mixer.activeOneShots(), 2);
  // The source has no clip of its own, so its one-shot alone makes it count as playing.
  EXPECT_TRUE(src->isPlaying());
  // Twice the length of the blip, so both one-shots end within this render.
  const auto heard = rig.Render(0.2);
  EXPECT_GT(Rms(Channel(heard, -1)), 0.05);
  EXPECT_EQ(mixer.activeOneShots(), 0);
  EXPECT_EQ(mixer.activeVoices(), 0);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(lraudio::Peak(Channel(rig.Render(0.3), -1)), 0.0);
}

// Four 2D sources, each on its own tone, tell apart who the listener's volume and pause reach.
TEST(LoopbackMix, ListenerVolumeAndPauseSpareTheSourcesThatIgnoreThem) {
  lraudio::LoopbackRig rig;
  ASSERT_NE(rig.output, nullptr);
  struct Voice {
    // Each of these tones makes a whole number of cycles in the 0.5 s that `levels` measures (300
    // Hz makes 150), which keeps one tone from leaking into another's reading.
    double hz;
    bool ignoreVolume, ignorePause;
    AudioSource* source = nullptr;
  };
  Voice voices[] = {{300, false, false}, {500, true, false}, {700, false, true}, {900, true, true}};
  for (Voice& v : voices)
    v.source = rig.Source(lraudio::Sine(v.hz, 1.0, 0.2f), {0, 0, 0}, [&](AudioSource& a) {
      a.spatialBlend = 0;
      a.ignoreListenerVolume = v.ignoreVolume;
      a.ignoreListenerPause = v.ignorePause;
    });
  // Each call moves the run on by 0.6 s: 0.1 s for the latest setting to take hold, then 0.5 s
  // measured.
  auto levels = [&] {
    rig.Render(0.1);
    const auto mix = Channel(rig.Render(0.5), -1);
    std::vector<double> out;
    for (const Voice& v : voices) out.push_back(lraudio::ToneAmplitude(mix, kRate, v.hz));
    return out;
  };
  const auto full = levels();
  for (double l : full) ASSERT_GT(l, 0.02);

  engine::AudioListener::SetVolume(0.25f);
  auto quiet = levels();
  for (size_t i = 0; i < 4; ++i)
    EXPECT_NEAR(quiet[i] / full[i], voices[i].ignoreVolume ? 1.0 : 0.25, 0.02) << voices[i].hz << " Hz";
  // The output volume (the player's setting) reaches every source, those that ignore the
  // listener's volume too, on top of the listener's.
  engine::AudioMixer::Get().SetOutputVolume(0.5f);
  // The two volumes multiply: 300 and 700 Hz drop to 0.25 * 0.5 = 0.125 of full, 500 and 900 Hz to
  // 0.5.
  const auto set = levels();
  for (size_t i = 0; i < 4; ++i)
    EXPECT_NEAR(set[i] / full[i], (voices[i].ignoreVolume ? 1.0 : 0.25) * 0.5, 0.02) << voices[i].hz << " Hz";
  engine::AudioMixer::Get().SetOutputVolume(0);
  for (double l : levels()) EXPECT_LT(l, 1e-4);
  // Both volumes go back to 1 before the pause is tried, because the levels that follow are again
  // compared with `full`.
  engine::AudioMixer::Get().SetOutputVolume(1);
  engine::AudioListener::SetVolume(1);

  std::vector<float> before;
  for (const Voice& v : voices) before.push_back(v.source->time());
  engine::AudioListener::SetPause(true);
  const auto paused = levels();
  for (size_t i = 0; i < 4; ++i) {
    if (voices[i].ignorePause) {
      EXPECT_NEAR(paused[i] / full[i], 1.0, 0.02) << voices[i].hz << " Hz";
    } else {
      EXPECT_LT(paused[i], 1e-4) << voices[i].hz << " Hz";
      // 0.03 s leaves room for one 0.02 s frame before the pause takes hold; a source that played
      // on would have moved 0.6 s.
      EXPECT_NEAR(voices[i].source->time(), before[i], 0.03) << "a paused source holds its place";
      EXPECT_TRUE(voices[i].source->isPlaying());
    }
  }
  engine::AudioListener::SetPause(false);
  const auto back = levels();
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(back[i] / full[i], 1.0, 0.02) << voices[i].hz << " Hz";
}

// More voices than the output can sound: the least important is held silent and keeps time.
TEST(LoopbackMix, BeyondTheOutputsVoicesTheLeastImportantFallsSilent) {
  lraudio::LoopbackRig rig;
  ASSERT_NE(rig.output, nullptr);
  const int capacity = rig.output->capacity();
  // The hums are identical and start together, so their amplitudes add up: a hundred of them reach
  // 0.5.
  const auto hum = lraudio::Sine(200, 1.0, 0.005f);
  for (int i = 0; i < capacity; ++i) rig.Source(hum, {0, 0, 0}, [](AudioSource& a) { a.spatialBlend = 0; });
  AudioSource* minor = rig.Source(lraudio::Sine(1234, 1.0, 0.2f), {0, 0, 0}, [](AudioSource& a) {
    a.spatialBlend = 0;
    // A larger number means less important, so this source loses to the hums at 256 and beats them
    // at 0.
    a.priority = 256;
  });
  rig.Render(0.1);
  auto mix = Channel(rig.Render(0.5), -1);
  EXPECT_LT(lraudio::ToneAmplitude(mix, kRate, 1234), 1e-4);
  // 30 frames have run and the first only starts the source, so its time is near 0.58 s although
  // nothing of it was heard. The 1 s loop has not wrapped yet.
  EXPECT_GT(minor->time(), 0.5f);
  EXPECT_TRUE(minor->isPlaying());
  // Make it the most important one: it takes a voice from a hum.
  minor->priority = 0;
  rig.Render(0.1);
  mix = Channel(rig.Render(0.5), -1);
  EXPECT_GT(lraudio::ToneAmplitude(mix, kRate, 1234), 0.05);
}

}  // namespace
