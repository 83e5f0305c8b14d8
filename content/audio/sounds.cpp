/*
 * Turns a fixed table of named recipes into audio clips and hands them to the engine's resources.
 * RegisterSounds asks Sounds for the list; on first use that reads the cache through UnpackSounds
 * or, failing that, runs GenerateSounds and writes the result through PackSounds. The table's
 * order ties these together: generation fills slot i from recipe i, and unpacking expects the
 * packed sounds in that same order. CacheKey mixes the recipes' names and loop flags into the key
 * that both the read and the write use.
 */
#include "content/audio/sounds.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "content/audio/generators.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/services/file_cache.h"

namespace content {

namespace {

// The lambdas capture nothing, so they convert to plain function pointers. GenerateSounds may call
// any make from any worker thread, several at once, so a maker must not change state it shares
// with another.
struct Recipe {
  const char* name;
  // Passed on to the GeneratedSound; whether the samples wrap round is decided by the buffer that
  // make returns, so the two must agree.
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
    {"AmbienceDay", true, [] { return gen::AmbienceDay(57); }},
    {"AmbienceNight", true, [] { return gen::AmbienceNight(58); }},
    {"AmbienceRain", true, [] { return gen::AmbienceRain(59); }},
    {"AmbienceSnow", true, [] { return gen::AmbienceSnow(60); }},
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
  // Sized up front so that each worker writes its own element without a lock and the vector never
  // reallocates under them.
  std::vector<GeneratedSound> out(n);
  // A few workers pull recipes from a shared counter, last first: the music at the end of the
  // list takes longest, so it starts first.
  std::atomic<size_t> next{0};
  auto work = [&] {
    // fetch_add gives each k to one worker: k = 0 makes the last recipe, MenuMusic2, and k = n - 1
    // the first. Each worker's final fetch lands on n or beyond and ends its loop.
    for (size_t k; (k = next.fetch_add(1)) < n;) {
      const size_t i = n - 1 - k;
      synth::Buffer b = kRecipes[i].make();
      synth::RemoveDc(b);
      out[i] = {kRecipes[i].name, kRecipes[i].loop,
                engine::AudioClip::Create(kRecipes[i].name, b.channels, b.rate, std::move(b.data))};
    }
  };
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of one: 0 gives 1
  // worker, 6 gives 6 and 16 gives 8.
  const unsigned workers = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  std::vector<std::thread> pool;
  // Counts from 1 because the calling thread is a worker too; with one worker the pool stays
  // empty.
  for (unsigned w = 1; w < workers; ++w) pool.emplace_back(work);
  work();
  // The workers hold references to next and out, so all must finish before this function returns.
  for (auto& t : pool) t.join();
  return out;
}

namespace {

// The cache's key: the sources of every generator (hashed by the build) and the list of recipes.
uint64_t CacheKey() {
  // Of a recipe, the name and the loop flag enter the key here; a changed seed or engine speed can
  // show only through the sources' hash.
  uint64_t key = engine::FileCache::Hash(LR_SOUND_SOURCES_HASH);
  for (const Recipe& r : kRecipes) key = engine::FileCache::Hash(std::string(r.name) + (r.loop ? "+" : "-"), key);
  return key;
}

// Layout: per sound in recipe order, its name length (u32) and name, channels (u32), rate (u32),
// sample count (u64) and the float samples, all in this machine's byte order (a cache never
// travels).
template <typename T>
void Append(std::vector<std::byte>& out, const T& v) {
  // Copies the object's bytes as they lie in memory, so T must be trivially copyable.
  const auto* p = reinterpret_cast<const std::byte*>(&v);
  out.insert(out.end(), p, p + sizeof(T));
}

// Reads one value and moves the span past it; with too few bytes left it returns false and changes
// neither.
template <typename T>
bool Take(std::span<const std::byte>& in, T& v) {
  if (in.size() < sizeof(T)) return false;
  // Copied rather than cast, because after a name of arbitrary length the bytes need not be
  // aligned for T.
  std::memcpy(&v, in.data(), sizeof(T));
  in = in.subspan(sizeof(T));
  return true;
}

}  // namespace

std::vector<std::byte> PackSounds(const std::vector<GeneratedSound>& sounds) {
  size_t total = 0;
  // The fixed fields take 4 + 4 + 4 + 8 = 20 bytes, so 32 is an upper bound and the appends below
  // never reallocate.
  for (const GeneratedSound& s : sounds) total += 32 + s.name.size() + (s.clip ? s.clip->pcm().size() * 4 : 0);
  std::vector<std::byte> out;
  out.reserve(total);
  for (const GeneratedSound& s : sounds) {
    Append(out, static_cast<uint32_t>(s.name.size()));
    const auto* n = reinterpret_cast<const std::byte*>(s.name.data());
    out.insert(out.end(), n, n + s.name.size());
    // A sound without a clip is written with zeros; UnpackSounds refuses a count of 0, so one such
    // sound makes the whole file unreadable as a cache.
    const uint32_t channels = s.clip ? static_cast<uint32_t>(s.clip->channels()) : 0;
    const uint32_t rate = s.clip ? static_cast<uint32_t>(s.clip->frequency()) : 0;
    const uint64_t count = s.clip ? s.clip->pcm().size() : 0;
    Append(out, channels);
    Append(out, rate);
    Append(out, count);
    if (count) {
      const auto* d = reinterpret_cast<const std::byte*>(s.clip->pcm().data());
      out.insert(out.end(), d, d + count * sizeof(float));
    }
  }
  return out;
}

// All or nothing: the first mismatch drops everything read so far, so a caller never gets a
// partial list. The loop flag is not in the bytes and comes from the recipe.
std::optional<std::vector<GeneratedSound>> UnpackSounds(std::span<const std::byte> in) {
  std::vector<GeneratedSound> out;
  for (const Recipe& r : kRecipes) {
    uint32_t nameLength = 0, channels = 0, rate = 0;
    uint64_t count = 0;
    // The order matters: the length must equal the recipe's (4 for "Coin") and that many bytes
    // must remain before memcmp may look at them.
    if (!Take(in, nameLength) || nameLength != std::strlen(r.name) || in.size() < nameLength ||
        std::memcmp(in.data(), r.name, nameLength) != 0)
      return std::nullopt;
    in = in.subspan(nameLength);
    // Divides the remaining size instead of multiplying count, which could overflow: a count of
    // 2^62 times 4 wraps to 0 in 64 bits and would pass.
    if (!Take(in, channels) || !Take(in, rate) || !Take(in, count) || count > in.size() / sizeof(float)) return std::nullopt;
    if (count == 0) return std::nullopt;
    std::vector<float> pcm(static_cast<size_t>(count));
    std::memcpy(pcm.data(), in.data(), pcm.size() * sizeof(float));
    in = in.subspan(pcm.size() * sizeof(float));
    auto clip = engine::AudioClip::Create(r.name, static_cast<int>(channels), static_cast<int>(rate), std::move(pcm));
    if (!clip) return std::nullopt;
    out.push_back({r.name, r.loop, std::move(clip)});
  }
  // Left-over bytes mean the data holds more than this list of sounds.
  if (!in.empty()) return std::nullopt;
  return out;
}

// Threads that arrive during the first call wait in call_once until the list is ready. If the
// making throws, the flag stays unset and the next call tries again.
const std::vector<GeneratedSound>& Sounds() {
  static std::once_flag once;
  static std::vector<GeneratedSound> sounds;
  std::call_once(once, [] {
    const auto start = std::chrono::steady_clock::now();
    const uint64_t key = CacheKey();
    auto ms = [&] { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(); };
    if (auto cached = engine::FileCache::Read(kSoundCacheName, key)) {
      // Data that does not unpack falls through to generation, and the write below is then made
      // under the same key.
      if (auto read = UnpackSounds(cached->bytes())) {
        sounds = std::move(*read);
        engine::Debug::Logf("Audio: {} sounds read from the cache in {:.0f} ms", sounds.size(), ms());
        return;
      }
    }
    sounds = GenerateSounds();
    // Taken before packing and writing, so the logged time covers the failed cache read and the
    // generation but not the saving.
    const double made = ms();
    // A failed write changes only the log line; the sounds in memory are used either way.
    const bool kept = engine::FileCache::Write(kSoundCacheName, key, PackSounds(sounds));
    engine::Debug::Logf("Audio: {} sounds made in {:.0f} ms{}", sounds.size(), made, kept ? "" : " (not cached)");
  });
  return sounds;
}

// When this is the first use of Sounds, the calling thread waits here for the whole read or
// generation.
void RegisterSounds() {
  for (const GeneratedSound& s : Sounds())
    if (s.clip) engine::Resources::Register<engine::AudioClip>(s.name, s.clip);
}

}  // namespace content
