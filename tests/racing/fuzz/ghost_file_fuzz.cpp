// libFuzzer target for the time trial's ghost file. The input is read twice: as it stands, and
// resealed (its last eight bytes replaced by the checksum of the rest, as a file someone edited
// with care would be), so the checks behind the checksum are reached too. Either way it is refused
// with a reason, or read as a lap the game can drive: names of printable text, a frame count in
// range, finite poses of unit rotations, inputs in their ranges; and a lap read writes back to the
// very same bytes. The same bytes on disk load just as they decode.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "racing/ghost_file.h"

namespace fs = std::filesystem;

namespace {

void GhostFuzzCheck(bool ok) {
  if (!ok) std::abort();
}

bool GhostFuzzFinite(engine::Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool GhostFuzzUnit(const engine::Quaternion& q) {
  const float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  return std::isfinite(n) && std::fabs(n - 1) <= 0.021f;
}

void GhostFuzzReseal(std::vector<std::byte>& b) {
  if (b.size() < 8) return;
  uint64_t h = 0xcbf29ce484222325ull;
  for (size_t i = 0; i + 8 < b.size(); ++i) {
    h ^= static_cast<uint8_t>(b[i]);
    h *= 0x100000001b3ull;
  }
  for (size_t i = 0; i < 8; ++i) b[b.size() - 8 + i] = static_cast<std::byte>((h >> (8 * i)) & 0xff);
}

void GhostFuzzOne(const std::vector<std::byte>& bytes) {
  std::string error;
  const std::optional<CVLN::GhostLap> lap = CVLN::GhostFile::Decode(bytes, error);
  GhostFuzzCheck(lap ? error.empty() : !error.empty());
  if (!lap) return;
  GhostFuzzCheck(!lap->circuit.empty() && lap->circuit.size() <= CVLN::GhostFile::kMaxName);
  GhostFuzzCheck(!lap->vehicle.empty() && lap->vehicle.size() <= CVLN::GhostFile::kMaxName);
  for (char c : lap->circuit + lap->vehicle) GhostFuzzCheck(c >= 0x20 && c < 0x7f);
  GhostFuzzCheck(lap->fixedStep > 0 && lap->fixedStep <= 0.1f);
  GhostFuzzCheck(lap->lapTime > 0 && lap->lapTime < 3600);
  GhostFuzzCheck(!lap->frames.empty() && lap->frames.size() <= CVLN::GhostFile::kMaxFrames);
  GhostFuzzCheck(lap->chassis.empty() || lap->chassis.size() == lap->frames.size());
  for (const CVLN::VehicleState& f : lap->frames) {
    GhostFuzzCheck(GhostFuzzFinite(f.Position) && GhostFuzzFinite(f.Velocity) && GhostFuzzFinite(f.AngularVelocity));
    GhostFuzzCheck(GhostFuzzUnit(f.Rotation));
    GhostFuzzCheck(f.Throttle >= 0 && f.Throttle <= 1 && f.Brake >= 0 && f.Brake <= 1 && f.Handbrake >= 0 && f.Handbrake <= 1);
    GhostFuzzCheck(f.Steer >= -1 && f.Steer <= 1);
  }
  for (const CVLN::MotorbikeChassisState& c : lap->chassis) GhostFuzzCheck(GhostFuzzUnit(c.chassisRot));
  GhostFuzzCheck(CVLN::GhostFile::Encode(*lap) == bytes);
}

// A folder of its own in memory where there is one (/dev/shm), so many loads stay quick.
const fs::path& GhostFuzzFolder() {
  static const fs::path dir = [] {
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path d = base / ("lr_fuzz_ghost_" + std::to_string(getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::byte> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::byte>(data[i]);
  GhostFuzzOne(bytes);
  std::vector<std::byte> resealed = bytes;
  GhostFuzzReseal(resealed);
  GhostFuzzOne(resealed);

  // From disk: the same answer as the bytes decode to.
  const fs::path file = GhostFuzzFolder() / "lap.ghost";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(resealed.data()), static_cast<std::streamsize>(resealed.size()));
  }
  std::string loadError, decodeError;
  const auto loaded = CVLN::GhostFile::Load(file, loadError);
  const auto decoded = CVLN::GhostFile::Decode(resealed, decodeError);
  GhostFuzzCheck(loaded.has_value() == decoded.has_value());
  GhostFuzzCheck(loadError == decodeError);
  return 0;
}
