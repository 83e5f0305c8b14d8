// The master limiter at the end of every mix: the plain law on made-up signals, then on OpenAL's
// loopback device with the whole mixer in front of it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/master_limiter.h"
#include "engine/core/game_object.h"
#include "tests/engine/audio/analysis.h"
#include "tests/engine/audio/audio_rig.h"

using engine::MasterLimiter;

namespace {

using lraudio::kRate;

std::vector<float> Stereo(double seconds, const std::function<float(double t, int ch)>& f) {
  std::vector<float> x(static_cast<size_t>(seconds * kRate) * 2);
  for (size_t i = 0; i < x.size(); ++i) x[i] = f(static_cast<double>(i / 2) / kRate, static_cast<int>(i % 2));
  return x;
}

double PeakOf(const std::vector<float>& x, size_t from = 0, size_t to = static_cast<size_t>(-1)) {
  double p = 0;
  for (size_t i = from; i < std::min(to, x.size()); ++i) p = std::max(p, static_cast<double>(std::fabs(x[i])));
  return p;
}

}  // namespace

// What goes in under the ceiling comes out as it went in, late by the look-ahead; what would go
// over it never does, however sharp, and the gain comes back once the loud part has passed.
TEST(MasterLimiter, KeepsEveryPeakUnderTheCeilingAndLeavesQuietSoundAlone) {
  const float c = MasterLimiter::kCeiling;
  EXPECT_NEAR(20 * std::log10(c), -1.0, 1e-3);
  struct Case {
    const char* what;
    std::function<float(double, int)> signal;
    bool touched;  // the limiter must reduce the gain somewhere
  };
  const Case cases[] = {
      {"a quiet sine", [](double t, int) { return 0.5f * static_cast<float>(std::sin(2 * M_PI * 440 * t)); }, false},
      {"a sine just under the ceiling", [c](double t, int) { return 0.999f * c * static_cast<float>(std::sin(2 * M_PI * 220 * t)); }, false},
      {"a sine four times too loud", [](double t, int) { return 3.5f * static_cast<float>(std::sin(2 * M_PI * 440 * t)); }, true},
      {"one sample of ten in silence", [](double t, int ch) { return std::fabs(t - 0.1) < 0.5 / kRate && ch == 1 ? 10.0f : 0.0f; }, true},
      {"a full-scale square wave", [](double t, int) { return std::sin(2 * M_PI * 60 * t) > 0 ? 1.0f : -1.0f; }, true},
      {"a loud burst in a quiet tone",
       [](double t, int) { return static_cast<float>((t > 0.2 && t < 0.3 ? 2.5 : 0.3) * std::sin(2 * M_PI * 300 * t)); }, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const std::vector<float> in = Stereo(1.0, k.signal);
    std::vector<float> out = in;
    MasterLimiter lim(kRate);
    // In blocks of odd sizes, as the outputs hand them over.
    for (size_t at = 0; at < out.size() / 2;) {
      const int n = static_cast<int>(std::min<size_t>(337, out.size() / 2 - at));
      lim.Process(out.data() + 2 * at, n);
      at += static_cast<size_t>(n);
    }
    EXPECT_LE(PeakOf(out), c + 1e-6);
    const float lowest = lim.TakeLowestGain();
    const size_t late = 2 * static_cast<size_t>(lim.latencyFrames());
    if (!k.touched) {
      EXPECT_EQ(lowest, 1.0f);
      for (size_t i = late; i < out.size(); ++i) ASSERT_EQ(out[i], in[i - late]) << "sample " << i;
    } else {
      EXPECT_LT(lowest, 1.0f);
    }
  }
  // The burst: the quiet tone around it keeps its level (a brief dip, not a pumping), and the
  // gain is back within half a second.
  MasterLimiter lim(kRate);
  std::vector<float> burst = Stereo(1.0, cases[5].signal);
  lim.Process(burst.data(), static_cast<int>(burst.size() / 2));
  const auto at = [](double t) { return 2 * static_cast<size_t>(t * kRate); };
  EXPECT_NEAR(PeakOf(burst, at(0.05), at(0.19)), 0.3, 0.01);
  EXPECT_GT(PeakOf(burst, at(0.21), at(0.29)), 0.85 * MasterLimiter::kCeiling);
  EXPECT_NEAR(PeakOf(burst, at(0.9), at(1.0)), 0.3, 0.01);
}

// Thirty loud sources at once through the mixer and the loopback device: the mix that would
// reach ten times full scale stays under the ceiling; the same sources at a whisper pass as
// they are.
TEST(MasterLimiter, TheLoopbackMixNeverReachesFullScale) {
  for (const float volume : {1.0f, 0.01f}) {
    lraudio::LoopbackRig rig;
    ASSERT_NE(rig.output, nullptr);
    for (int i = 0; i < 30; ++i) {
      rig.Source(lraudio::Sine(110 * (1 + i % 5), 1.0, 0.9f), {0, 0, 2}, [volume](engine::AudioSource& s) {
        s.spatialBlend = 0;
        s.volume = volume;
      });
    }
    rig.output->TakeLowestLimiterGain();
    const std::vector<float> mix = rig.Render(1.0);
    const double peak = lraudio::Peak(mix);
    if (volume == 1.0f) {
      EXPECT_LE(peak, MasterLimiter::kCeiling + 1e-6);
      EXPECT_GT(peak, 0.8 * MasterLimiter::kCeiling);
      EXPECT_LT(rig.output->TakeLowestLimiterGain(), 0.2f);
    } else {
      EXPECT_LT(peak, 0.3);
      EXPECT_EQ(rig.output->TakeLowestLimiterGain(), 1.0f);
    }
  }
}

// The window's path, on OpenAL's null driver (a sound device with nothing behind it): the mix is
// rendered by the same mixing device and limiter and streamed to the device a few frames ahead.
TEST(MasterLimiter, TheSoundDeviceIsFedTheLimitedMix) {
  lrtest::Harness h;
  auto& mixer = engine::AudioMixer::Get();
  ASSERT_TRUE(mixer.UseDevice());
  auto* out = dynamic_cast<engine::OpenALOutput*>(&mixer.output());
  ASSERT_NE(out, nullptr);
  out->SetCapture(true);
  for (int i = 0; i < 20; ++i) {
    auto* s = engine::GameObject::Create("Loud")->AddComponent<engine::AudioSource>();
    s->clip = lraudio::Sine(220, 1.0, 0.9f);
    s->loop = true;
    s->Play();
  }
  h.Frames(30);  // half a second of game frames
  const std::vector<float> fed = out->TakeCaptured();
  // Always at least 40 ms queued ahead of a device that has barely started playing.
  EXPECT_GE(fed.size() / 2, static_cast<size_t>(0.04 * out->frequency()));
  EXPECT_LE(lraudio::Peak(fed), MasterLimiter::kCeiling + 1e-6);
  EXPECT_GT(lraudio::Peak(fed), 0.8 * MasterLimiter::kCeiling);
}
