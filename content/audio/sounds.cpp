#include "content/audio/sounds.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "content/audio/generators.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace content {

namespace {

struct Recipe {
  const char* name;
  bool loop;
  synth::Buffer (*make)();
};

// Seeds are fixed per sound: changing one changes only that sound.
const Recipe kRecipes[] = {
    {"EngineIdle", true, [] { return gen::DieselLoop(600, 0.35, 2.0, 11); }},
    {"EngineIdleOff", true, [] { return gen::DieselLoop(600, 0.15, 2.0, 12); }},
    {"EngineLow", true, [] { return gen::DieselLoop(850, 1.0, 2.0, 13); }},
    {"EngineLowOff", true, [] { return gen::DieselLoop(850, 0.18, 2.0, 14); }},
    {"EngineMedium", true, [] { return gen::DieselLoop(1200, 1.0, 2.0, 15); }},
    {"EngineMediumOff", true, [] { return gen::DieselLoop(1200, 0.18, 2.0, 16); }},
    {"EngineHigh", true, [] { return gen::DieselLoop(1600, 1.0, 2.0, 17); }},
    {"EngineHighOff", true, [] { return gen::DieselLoop(1600, 0.18, 2.0, 18); }},
    {"EngineStart", false, [] { return gen::EngineStart(19); }},
    {"TrafficEngine", true, [] { return gen::TrafficEngine(20); }},
    {"MotorbikeEngine", true, [] { return gen::MotorbikeEngine(56); }},
    {"Backfire1", false, [] { return gen::Backfire(0, 21); }},
    {"Backfire2", false, [] { return gen::Backfire(1, 22); }},
    {"ReversingBeeper", true, [] { return gen::ReversingBeeper(); }},
    {"Wind", true, [] { return gen::Wind(31); }},
    {"BrakeSqueal", true, [] { return gen::BrakeSqueal(32); }},
    {"SkidAsphalt", true, [] { return gen::SkidAsphalt(33); }},
    {"SkidGrass", true, [] { return gen::SkidGrass(34); }},
    {"SkidSand", true, [] { return gen::SkidSand(35); }},
    {"Horn", true, [] { return gen::Horn(); }},
    {"Siren", true, [] { return gen::Siren(); }},
    {"NitrousHiss", true, [] { return gen::NitrousHiss(36); }},
    {"TurboWhistle", true, [] { return gen::TurboWhistle(37); }},
    {"BlowOff1", false, [] { return gen::BlowOff(0, 38); }},
    {"BlowOff2", false, [] { return gen::BlowOff(1, 39); }},
    {"GearShift1", false, [] { return gen::GearShift(0, 40); }},
    {"GearShift2", false, [] { return gen::GearShift(1, 41); }},
    {"Crash1", false, [] { return gen::Crash(0, 42); }},
    {"Crash2", false, [] { return gen::Crash(1, 43); }},
    {"Crash3", false, [] { return gen::Crash(2, 44); }},
    {"Crash4", false, [] { return gen::Crash(3, 45); }},
    {"IndicatorTick", false, [] { return gen::IndicatorTick(46); }},
    {"HighwayAmbience", true, [] { return gen::HighwayAmbience(47); }},
    {"CountdownBeep", false, [] { return gen::CountdownBeep(false); }},
    {"CountdownGo", false, [] { return gen::CountdownBeep(true); }},
    {"Coin", false, [] { return gen::Coin(); }},
    {"ButtonClick", false, [] { return gen::ButtonClick(51); }},
    {"LabelSlide", false, [] { return gen::LabelSlide(52); }},
    {"CountingPoints", true, [] { return gen::CountingPoints(); }},
    {"NearMiss", false, [] { return gen::NearMiss(53); }},
    {"Checkpoint", false, [] { return gen::Checkpoint(); }},
    {"SpeedTrap", false, [] { return gen::SpeedTrap(54); }},
    {"BombTimer", false, [] { return gen::BombTimer(); }},
    {"Explosion", false, [] { return gen::Explosion(55); }},
    {"GameplayMusic1", true, [] { return gen::GameplayMusic(0); }},
    {"GameplayMusic2", true, [] { return gen::GameplayMusic(1); }},
    {"GameplayMusic3", true, [] { return gen::GameplayMusic(2); }},
    {"MenuMusic1", true, [] { return gen::MenuMusic(0); }},
    {"MenuMusic2", true, [] { return gen::MenuMusic(1); }},
};

}  // namespace

std::vector<GeneratedSound> GenerateSounds() {
  constexpr size_t n = std::size(kRecipes);
  std::vector<GeneratedSound> out(n);
  // A few workers pull recipes from a shared counter, last first: the music at the end of the
  // list takes longest, so it starts first.
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t k; (k = next.fetch_add(1)) < n;) {
      const size_t i = n - 1 - k;
      synth::Buffer b = kRecipes[i].make();
      out[i] = {kRecipes[i].name, kRecipes[i].loop,
                engine::AudioClip::Create(kRecipes[i].name, b.channels, b.rate, std::move(b.data))};
    }
  };
  const unsigned workers = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  std::vector<std::thread> pool;
  for (unsigned w = 1; w < workers; ++w) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();
  return out;
}

const std::vector<GeneratedSound>& Sounds() {
  static std::once_flag once;
  static std::vector<GeneratedSound> sounds;
  std::call_once(once, [] {
    const auto start = std::chrono::steady_clock::now();
    sounds = GenerateSounds();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    engine::Debug::Logf("Audio: {} sounds made in {:.0f} ms", sounds.size(), ms);
  });
  return sounds;
}

void RegisterSounds() {
  for (const GeneratedSound& s : Sounds())
    if (s.clip) engine::Resources::Register<engine::AudioClip>(s.name, s.clip);
}

}  // namespace content
