// The game's procedural sounds: loops that join, engines that rise in pitch as they should
// when played faster through the real mix, tones where they belong, the same samples every run,
// and every clip a settings asset names is there.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "content/audio/sounds.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "tests/engine/audio/analysis.h"
#include "tests/engine/audio/audio_rig.h"

namespace {

using content::GeneratedSound;

const GeneratedSound& Sound(const std::string& name) {
  for (const GeneratedSound& s : content::Sounds())
    if (s.name == name) return s;
  static const GeneratedSound none{"", false, nullptr};
  ADD_FAILURE() << "no sound named " << name;
  return none;
}

std::vector<float> ChannelOf(const engine::AudioClip& c, int ch) {
  std::vector<float> x(static_cast<size_t>(c.samples()));
  for (int i = 0; i < c.samples(); ++i) x[static_cast<size_t>(i)] = c.Sample(i, ch);
  return x;
}

// Each loop's last sample leads into its first as smoothly as any sample leads into the next.
TEST(Sounds, EveryLoopJoinsItsStartWithoutAClick) {
  int loops = 0;
  for (const GeneratedSound& s : content::Sounds()) {
    ASSERT_NE(s.clip, nullptr) << s.name;
    if (!s.loop) continue;
    ++loops;
    for (int ch = 0; ch < s.clip->channels(); ++ch) {
      const lraudio::Seam seam = lraudio::MeasureSeam(ChannelOf(*s.clip, ch));
      EXPECT_LE(seam.step, 1.0) << s.name << " channel " << ch;
      EXPECT_LE(seam.slope, 1.0) << s.name << " channel " << ch;
    }
  }
  EXPECT_GT(loops, 0);
}

// No sound carries a DC term: offsets add up in the mix (the loops play all run long) and push
// every peak towards one rail. Each channel's mean is below -60 dBFS.
TEST(Sounds, NoneCarriesADcOffset) {
  for (const GeneratedSound& s : content::Sounds()) {
    ASSERT_NE(s.clip, nullptr) << s.name;
    for (int ch = 0; ch < s.clip->channels(); ++ch) {
      double sum = 0;
      for (int i = 0; i < s.clip->samples(); ++i) sum += s.clip->Sample(i, ch);
      const double mean = sum / s.clip->samples();
      EXPECT_LT(std::fabs(mean), 1e-3) << s.name << " channel " << ch << ": " << 20 * std::log10(std::fabs(mean)) << " dBFS";
    }
  }
}

// A one-shot starts from silence and dies away to it, so it never clicks on or off.
TEST(Sounds, OneShotsStartAndEndInSilence) {
  for (const GeneratedSound& s : content::Sounds()) {
    if (s.loop || !s.clip) continue;
    const auto& pcm = s.clip->pcm();
    EXPECT_LT(std::fabs(pcm.front()), 0.02f) << s.name;
    EXPECT_LT(std::fabs(pcm.back()), 1e-3f) << s.name;
  }
}

// The engine layers played through the loopback device at the pitches the vehicle drives them
// at: the firing frequency (crank rpm / 20 for six cylinders at pitch 1) follows the pitch.
TEST(Sounds, EngineLayerFundamentalRisesWithPitch) {
  struct Layer {
    const char* name;
    double rpm;
  };
  const Layer layers[] = {{"EngineIdle", 600}, {"EngineLow", 850}, {"EngineMedium", 1200}, {"EngineHigh", 1600},
                          {"EngineHighOff", 1600}};
  const float pitches[] = {0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f};
  lraudio::LoopbackRig rig;
  ASSERT_NE(rig.output, nullptr);
  for (const Layer& layer : layers) {
    engine::AudioSource* s = rig.Source(Sound(layer.name).clip, {0, 0, 0}, [](engine::AudioSource& a) { a.spatialBlend = 0; });
    double previous = 0;
    for (const float pitch : pitches) {
      s->pitch = pitch;
      rig.Render(0.1);
      const auto heard = lraudio::Channel(rig.Render(0.8), -1);
      const double f = lraudio::HarmonicFundamental(lraudio::PowerSpectrum(heard, 16384), lraudio::kRate, 15, 400);
      EXPECT_GT(f, previous) << layer.name << " at pitch " << pitch;
      EXPECT_NEAR(f, layer.rpm / 20.0 * pitch, 0.02 * layer.rpm / 20.0 * pitch) << layer.name << " at pitch " << pitch;
      previous = f;
    }
    engine::DestroyImmediate(s->gameObject());
  }
}

// Where the tonal sounds sit: the strongest partial in a band of the spectrum.
TEST(Sounds, TonalSoundsSoundAtTheirPitch) {
  struct Tone {
    const char* name;
    double loHz, hiHz, expectedHz;
  };
  const Tone tones[] = {{"Horn", 300, 380, 350},          {"Horn", 400, 480, 440},
                        {"ReversingBeeper", 500, 5000, 1100}, {"CountdownBeep", 200, 5000, 880},
                        {"CountdownGo", 200, 5000, 1760},     {"BrakeSqueal", 1000, 8000, 2900},
                        {"TurboWhistle", 6000, 20000, 10500}};
  for (const Tone& t : tones) {
    const auto& clip = *Sound(t.name).clip;
    const auto spectrum = lraudio::PowerSpectrum(ChannelOf(clip, 0), 8192);
    EXPECT_NEAR(lraudio::PeakFrequency(spectrum, clip.frequency(), t.loHz, t.hiHz), t.expectedHz, 0.01 * t.expectedHz) << t.name;
  }
  // The siren wails: its strongest partial sweeps from about 650 Hz up to about 1.5 kHz and back.
  const auto& siren = *Sound("Siren").clip;
  const auto x = ChannelOf(siren, 0);
  double lo = 1e9, hi = 0;
  for (size_t at = 0; at + 4096 <= x.size(); at += 2205) {
    const auto spectrum = lraudio::PowerSpectrum(std::vector<float>(x.begin() + static_cast<long>(at), x.begin() + static_cast<long>(at) + 4096), 4096);
    const double f = lraudio::PeakFrequency(spectrum, siren.frequency(), 300, 3000);
    lo = std::min(lo, f);
    hi = std::max(hi, f);
  }
  EXPECT_NEAR(lo, 650, 30);
  EXPECT_NEAR(hi, 1500, 40);
}

TEST(Sounds, SameSamplesEveryTime) {
  const auto again = content::GenerateSounds();
  const auto& first = content::Sounds();
  ASSERT_EQ(again.size(), first.size());
  for (size_t i = 0; i < first.size(); ++i) {
    ASSERT_NE(again[i].clip, nullptr);
    EXPECT_EQ(again[i].clip->pcm(), first[i].clip->pcm()) << first[i].name;
  }
}

// The cache file holds the sounds exactly; a file of another list of sounds, or a damaged one,
// gives nothing back (the game then makes them afresh).
TEST(Sounds, TheCacheHoldsEverySampleAndRefusesAnyOtherList) {
  const auto& sounds = content::Sounds();
  const std::vector<std::byte> packed = content::PackSounds(sounds);
  const auto back = content::UnpackSounds(packed);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), sounds.size());
  for (size_t i = 0; i < sounds.size(); ++i) {
    EXPECT_EQ((*back)[i].name, sounds[i].name);
    EXPECT_EQ((*back)[i].loop, sounds[i].loop);
    EXPECT_EQ((*back)[i].clip->frequency(), sounds[i].clip->frequency());
    EXPECT_EQ((*back)[i].clip->channels(), sounds[i].clip->channels());
    EXPECT_EQ((*back)[i].clip->pcm(), sounds[i].clip->pcm()) << sounds[i].name;
  }
  std::vector<GeneratedSound> swapped = sounds, fewer = sounds;
  std::swap(swapped[0], swapped[1]);
  fewer.pop_back();
  std::vector<std::byte> longer = packed;
  longer.push_back(std::byte{0});
  const std::span<const std::byte> all(packed);
  struct Case {
    const char* what;
    std::vector<std::byte> bytes;
  };
  const Case cases[] = {
      {"another order", content::PackSounds(swapped)},
      {"one missing", content::PackSounds(fewer)},
      {"cut short", std::vector<std::byte>(all.begin(), all.end() - 1)},
      {"bytes left over", longer},
      {"nothing", {}},
  };
  for (const Case& c : cases) EXPECT_FALSE(content::UnpackSounds(c.bytes)) << c.what;
}

// Collects every string under a key that names a clip ("...Clip", "...Clips", "...Sound") in a
// settings asset.
void ClipNames(const nlohmann::json& j, std::set<std::string>& out) {
  if (j.is_object()) {
    for (const auto& [key, value] : j.items()) {
      const bool names = key.find("Clip") != std::string::npos || key.find("Sound") != std::string::npos;
      if (names && value.is_string()) out.insert(value.get<std::string>());
      if (names && value.is_array())
        for (const auto& v : value)
          if (v.is_string()) out.insert(v.get<std::string>());
      ClipNames(value, out);
    }
  } else if (j.is_array()) {
    for (const auto& v : j) ClipNames(v, out);
  }
}

TEST(Sounds, EveryClipASettingsAssetNamesIsRegistered) {
  lrtest::Harness h;
  content::RegisterSounds();
  const std::filesystem::path assets = engine::Resources::ContentRoot() / "assets";
  if (!std::filesystem::exists(assets)) GTEST_SKIP() << "no settings assets";
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(assets)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    const auto doc = nlohmann::json::parse(in, nullptr, false);
    if (!doc.is_discarded()) ClipNames(doc, names);
  }
  for (const std::string& name : names)
    EXPECT_NE(engine::Resources::Find<engine::AudioClip>(name), nullptr) << "a settings asset names the clip '" << name << "'";
}

}  // namespace
