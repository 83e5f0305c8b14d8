// A highway run as it sounds, rendered through OpenAL's loopback device: the autopilot's run
// through the hand-over, where the pooled traffic comes in, in each of the four weathers. The mix
// stays under the master limiter's ceiling and carries no offset, the traffic's engines come in
// gently, and each weather is heard in its own bed.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "content/game_options.h"
#include "content/scenes.h"
#include "engine/audio/master_limiter.h"
#include "engine/core/engine.h"
#include "engine/prefs/player_prefs.h"
#include "highway/gameplay_handler.h"
#include "highway/traffic_car.h"
#include "highway/traffic_pooling.h"
#include "player_data/pref_keys.h"
#include "tests/engine/audio/analysis.h"
#include "tests/engine/audio/audio_rig.h"

using namespace engine;

namespace {

struct Heard {
  std::vector<float> mix;   // the whole run, interleaved stereo
  std::string bed;          // the clip of the scene's ambience source
  float trafficAtHandOver = -1, trafficLater = -1;  // loudest traffic engine volume
};

// The time-attack run of scene `index` driven by the autopilot, for `seconds`.
Heard PlayRun(int index, double seconds) {
  lraudio::LoopbackRig rig;
  Heard h;
  if (!rig.output) return h;
  content::RegisterScenes();
  content::GameOptions::Current().autopilot = true;
  PlayerPrefs::SetInt(PrefKeys::SelectedModeIndex, 2);
  rig.output->TakeCaptured();
  rig.harness.engine.LoadNow(*SceneManager::Find(index));
  auto loudestTraffic = [] {
    float v = 0;
    for (auto* car : FindObjectsOfType<TROVA_ZR_TrafficCar>(true))
      if (car->engineSoundSource) v = std::max(v, car->engineSoundSource->volume);
    return v;
  };
  while (!(TROVA_ZR_GamePlayHandler::Instance() && TROVA_ZR_GamePlayHandler::Instance()->gameStarted)) rig.harness.Frame();
  rig.harness.Frames(2);  // the pool places its cars in the frame the run starts
  h.trafficAtHandOver = loudestTraffic();
  rig.harness.Seconds(1.5);
  h.trafficLater = loudestTraffic();
  if (GameObject* bed = GameObject::Find("Ambience"))
    if (auto* s = bed->GetComponent<AudioSource>(); s && s->clip) h.bed = s->clip->name;
  rig.harness.Seconds(seconds - rig.harness.engine.time.time);
  h.mix = rig.output->TakeCaptured();
  return h;
}

}  // namespace

TEST(RunSound, EachWeathersMixIsCleanWithTrafficFadingInAndItsOwnBed) {
  struct Scene {
    int index;
    const char* bed;
  };
  const Scene scenes[] = {{2, "AmbienceDay"}, {3, "AmbienceNight"}, {4, "AmbienceRain"}, {5, "AmbienceSnow"}};
  // Bands that tell the beds apart (dB of their power in the mix after the fade-in):
  // birds 2.5-5 kHz, the crickets' two notes, the rain's hiss 6-9 kHz.
  std::map<int, std::map<std::string, double>> bands;
  for (const Scene& s : scenes) {
    SCOPED_TRACE(s.bed);
    const Heard h = PlayRun(s.index, 9);
    ASSERT_FALSE(h.mix.empty());
    EXPECT_EQ(h.bed, s.bed);
    // The pool's cars are placed at the hand-over with their engines silent, and are heard in
    // full a little later.
    EXPECT_LT(h.trafficAtHandOver, 0.05f);
    EXPECT_EQ(h.trafficLater, 1.0f);
    // Under the ceiling all through; no offset on either channel.
    EXPECT_LE(lraudio::Peak(h.mix), MasterLimiter::kCeiling + 1e-6);
    for (int ch : {0, 1}) {
      const std::vector<float> c = lraudio::Channel(h.mix, ch);
      double sum = 0;
      for (float v : c) sum += v;
      EXPECT_LT(std::fabs(sum / static_cast<double>(c.size())), 1e-3) << "channel " << ch;  // -60 dBFS
    }
    const std::vector<float> mono = lraudio::Channel(h.mix, -1);
    const std::vector<float> late(mono.begin() + static_cast<long>(5 * lraudio::kRate), mono.end());
    const auto spectrum = lraudio::PowerSpectrum(late, 8192);
    auto db = [&](double lo, double hi) { return 10 * std::log10(lraudio::BandPower(spectrum, lraudio::kRate, lo, hi)); };
    bands[s.index] = {{"birds", db(2500, 5000)}, {"crickets", db(4350, 4450) + db(4850, 4950)}, {"rain", db(6000, 9000)}};
  }
  for (int other : {2, 4, 5}) EXPECT_GT(bands[3]["crickets"], bands[other]["crickets"] + 10) << "night against scene " << other;
  for (int other : {2, 3, 5}) EXPECT_GT(bands[4]["rain"], bands[other]["rain"] + 8) << "rain against scene " << other;
  // Snow muffles: its highs are the lowest of all; the day's birds stand above them.
  for (int other : {2, 3, 4}) EXPECT_LT(bands[5]["birds"], bands[other]["birds"] - 3) << "snow against scene " << other;
}
