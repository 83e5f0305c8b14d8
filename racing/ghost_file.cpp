/*
 * Stores a recorded lap as a checksummed binary file, reads it back, and fingerprints the route it
 * belongs to. Encode writes a fixed header, two names, the frames, optional chassis rotations and
 * a closing hash; Decode reads the same order and refuses the data at the first value out of
 * range. Save runs its bytes through Decode before it touches the disk, and Load limits the file
 * size before handing over to Decode. A change to the layout therefore has to be made in Encode
 * and Decode together.
 */
#include "racing/ghost_file.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/transform.h"
#include "engine/prefs/player_prefs.h"

namespace CVLN {

namespace {

constexpr char kGhostMagic[8] = {'L', 'R', 'G', 'H', 'O', 'S', 'T', '\0'};
constexpr uint32_t kGhostChassisFlag = 1;
// 8 bytes of mark, 4 version, 4 flags, 8 route, 4 fixed step, 4 lap time and 4 frame count make
// 36.
constexpr size_t kGhostFixedHeader = 36;

// 64-bit FNV-1a. Passing an earlier result as h continues that hash, which is how RouteFingerprint
// chains its coordinates.
uint64_t GhostHash(std::span<const std::byte> data, uint64_t h = 0xcbf29ce484222325ull) {
  for (std::byte b : data) {
    h ^= static_cast<uint8_t>(b);
    h *= 0x100000001b3ull;
  }
  return h;
}

class GhostWriter {
 public:
  std::vector<std::byte> out;
  void U16(uint16_t v) { Bytes(v, 2); }
  void U32(uint32_t v) { Bytes(v, 4); }
  void U64(uint64_t v) { Bytes(v, 8); }
  void F32(float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    U32(v);
  }
  // A two-byte length, then the characters with no terminator.
  void Text(std::string_view s) {
    U16(static_cast<uint16_t>(s.size()));
    for (char c : s) out.push_back(static_cast<std::byte>(c));
  }

 private:
  // Shifts put the lowest byte first whatever the machine's byte order: a U16 of 0x0102 is written
  // as 02 01.
  void Bytes(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) out.push_back(static_cast<std::byte>((v >> (8 * i)) & 0xff));
  }
};

class GhostReader {
 public:
  explicit GhostReader(std::span<const std::byte> in) : in_(in) {}
  // Subtracting instead of adding at_ + n means a large n cannot wrap round and pass.
  bool Has(size_t n) const { return in_.size() - at_ >= n; }
  size_t at() const { return at_; }
  // Does no bounds check. The caller must have made sure the bytes exist, through Has or one of
  // Decode's size tests; Text relies on the same.
  uint64_t Bytes(int n) {
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(static_cast<uint8_t>(in_[at_ + static_cast<size_t>(i)])) << (8 * i);
    at_ += static_cast<size_t>(n);
    return v;
  }
  float F32() {
    const auto v = static_cast<uint32_t>(Bytes(4));
    float f;
    std::memcpy(&f, &v, 4);
    return f;
  }
  std::string Text(size_t n) {
    std::string s(reinterpret_cast<const char*>(in_.data() + at_), n);
    at_ += n;
    return s;
  }

 private:
  std::span<const std::byte> in_;
  size_t at_ = 0;
};

bool GhostPrintableName(std::string_view s) {
  // Printable ASCII only, 0x20 to 0x7e. Bytes above that fail one of the two comparisons whether
  // char is signed or not.
  return !s.empty() && s.size() <= GhostFile::kMaxName &&
         std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

bool GhostUnitQuaternion(const engine::Quaternion& q) {
  const float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  // Tests the squared length, so 0.02 allows about one percent of error in the length itself.
  return std::isfinite(n) && std::fabs(n - 1) <= 0.02f;
}

bool GhostFinite(engine::Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A NaN would pass through clamp unchanged, so values that are not finite become 0 first.
float GhostInput(float v, float lo, float hi) { return std::clamp(std::isfinite(v) ? v : 0.0f, lo, hi); }

void GhostPutVector(GhostWriter& w, engine::Vector3 v) {
  w.F32(v.x);
  w.F32(v.y);
  w.F32(v.z);
}
void GhostPutQuaternion(GhostWriter& w, const engine::Quaternion& q) {
  w.F32(q.x);
  w.F32(q.y);
  w.F32(q.z);
  w.F32(q.w);
}
engine::Vector3 GhostGetVector(GhostReader& r) {
  // Separate declarations fix the reading order; as arguments of one function call the three reads
  // could happen in any order.
  const float x = r.F32(), y = r.F32(), z = r.F32();
  return {x, y, z};
}
engine::Quaternion GhostGetQuaternion(GhostReader& r) {
  engine::Quaternion q;
  q.x = r.F32();
  q.y = r.F32();
  q.z = r.F32();
  q.w = r.F32();
  return q;
}

// Makes a name fit for a file name: "Bay Road/2" becomes "Bay_Road_2". Different names can end up
// the same. The unsigned char cast is needed because isalnum is undefined for negative values.
std::string GhostPlainName(std::string_view name) {
  std::string s(name);
  for (char& c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')) c = '_';
  return s.empty() ? std::string("_") : s;
}

}  // namespace

namespace GhostFile {

std::vector<std::byte> Encode(const GhostLap& lap) {
  GhostWriter w;
  w.out.reserve(kGhostFixedHeader + 4 + lap.circuit.size() + lap.vehicle.size() + lap.frames.size() * (kFrameBytes + kChassisBytes) + 8);
  for (char c : kGhostMagic) w.out.push_back(static_cast<std::byte>(c));
  const bool chassis = !lap.chassis.empty();
  w.U32(kVersion);
  w.U32(chassis ? kGhostChassisFlag : 0);
  w.U64(lap.route);
  w.F32(lap.fixedStep);
  w.F32(lap.lapTime);
  w.U32(static_cast<uint32_t>(lap.frames.size()));
  w.Text(lap.circuit);
  w.Text(lap.vehicle);
  // Each frame is 17 floats, 68 bytes. Decode's exact size test relies on kFrameBytes agreeing
  // with what is written here.
  for (const VehicleState& f : lap.frames) {
    GhostPutVector(w, f.Position);
    GhostPutQuaternion(w, f.Rotation);
    GhostPutVector(w, f.Velocity);
    GhostPutVector(w, f.AngularVelocity);
    // The drivers' inputs as the racer took them (a driver may ask for more than full travel).
    w.F32(GhostInput(f.Throttle, 0, 1));
    w.F32(GhostInput(f.Brake, 0, 1));
    w.F32(GhostInput(f.Handbrake, 0, 1));
    w.F32(GhostInput(f.Steer, -1, 1));
  }
  // The chassis block must hold one rotation per frame, so a shorter list is filled up with
  // identity.
  if (chassis)
    for (size_t k = 0; k < lap.frames.size(); ++k)
      GhostPutQuaternion(w, k < lap.chassis.size() ? lap.chassis[k].chassisRot : engine::Quaternion::identity());
  // The hash is computed before its own bytes are appended, so it covers everything ahead of it.
  w.U64(GhostHash(w.out));
  // out is a member and not a local variable, so without the move it would be copied.
  return std::move(w.out);
}

std::optional<GhostLap> Decode(std::span<const std::byte> bytes, std::string& error) {
  error.clear();
  // The header, two name lengths and the checksum need 36 + 4 + 8 = 48 bytes. Passing this test is
  // what lets the header be read without further checks.
  if (bytes.size() < kGhostFixedHeader + 4 + 8) {
    error = fmt::format("too short for a ghost file ({} bytes)", bytes.size());
    return std::nullopt;
  }
  if (std::memcmp(bytes.data(), kGhostMagic, 8) != 0) {
    error = "not a ghost file (no LRGHOST mark)";
    return std::nullopt;
  }
  GhostReader r(bytes);
  r.Bytes(8);
  const auto version = static_cast<uint32_t>(r.Bytes(4));
  if (version != kVersion) {
    error = fmt::format("ghost file version {} (this game reads version {})", version, kVersion);
    return std::nullopt;
  }
  const auto flags = static_cast<uint32_t>(r.Bytes(4));
  // An unknown flag could mean data this reader cannot place, so it is refused instead of ignored.
  if ((flags & ~kGhostChassisFlag) != 0) {
    error = fmt::format("unknown flags {:#x}", flags);
    return std::nullopt;
  }
  GhostLap lap;
  lap.route = r.Bytes(8);
  lap.fixedStep = r.F32();
  lap.lapTime = r.F32();
  const auto count = static_cast<size_t>(r.Bytes(4));
  // Written as a negated range so that NaN, which fails every comparison, is refused as well; the
  // lap time test does the same.
  if (!(lap.fixedStep > 0 && lap.fixedStep <= 0.1f)) {
    error = fmt::format("fixed step {} s out of range", lap.fixedStep);
    return std::nullopt;
  }
  if (!(lap.lapTime > 0 && lap.lapTime < 3600)) {
    error = fmt::format("lap time {} s out of range", lap.lapTime);
    return std::nullopt;
  }
  // Bounding the count here keeps the size calculation and the later resize within reason.
  if (count < 1 || count > kMaxFrames) {
    error = fmt::format("{} frames (1 to {} allowed)", count, kMaxFrames);
    return std::nullopt;
  }
  for (std::string* name : {&lap.circuit, &lap.vehicle}) {
    if (!r.Has(2)) {
      error = "cut short in its names";
      return std::nullopt;
    }
    const auto length = static_cast<size_t>(r.Bytes(2));
    if (length < 1 || length > kMaxName || !r.Has(length)) {
      error = fmt::format("a name of {} bytes", length);
      return std::nullopt;
    }
    *name = r.Text(length);
    if (!GhostPrintableName(*name)) {
      error = "a name that is not printable text";
      return std::nullopt;
    }
  }
  const bool chassis = (flags & kGhostChassisFlag) != 0;
  // The size must match exactly, which makes the unchecked frame reads below stay in bounds. Names
  // of 5 and 3 bytes put r.at() at 48, so 100 frames without chassis need 48 + 6800 + 8 = 6856
  // bytes.
  const size_t expected = r.at() + count * (kFrameBytes + (chassis ? kChassisBytes : 0)) + 8;
  if (bytes.size() != expected) {
    error = fmt::format("{} bytes where {} frames take {}", bytes.size(), count, expected);
    return std::nullopt;
  }
  uint64_t sum = 0;
  // The sum is taken straight from the tail because the reader still stands at the first frame.
  for (size_t i = 0; i < 8; ++i) sum |= static_cast<uint64_t>(static_cast<uint8_t>(bytes[bytes.size() - 8 + i])) << (8 * i);
  if (GhostHash(bytes.first(bytes.size() - 8)) != sum) {
    error = "checksum does not match (the file is damaged)";
    return std::nullopt;
  }
  lap.frames.resize(count);
  for (size_t k = 0; k < count; ++k) {
    VehicleState& f = lap.frames[k];
    f.Position = GhostGetVector(r);
    f.Rotation = GhostGetQuaternion(r);
    f.Velocity = GhostGetVector(r);
    f.AngularVelocity = GhostGetVector(r);
    f.Throttle = r.F32();
    f.Brake = r.F32();
    f.Handbrake = r.F32();
    f.Steer = r.F32();
    // NaN fails these comparisons too, so the inputs need no separate finite test.
    const bool inputs = f.Throttle >= 0 && f.Throttle <= 1 && f.Brake >= 0 && f.Brake <= 1 && f.Handbrake >= 0 && f.Handbrake <= 1 &&
                        f.Steer >= -1 && f.Steer <= 1;
    if (!GhostFinite(f.Position) || !GhostFinite(f.Velocity) || !GhostFinite(f.AngularVelocity) || !GhostUnitQuaternion(f.Rotation) || !inputs) {
      error = fmt::format("frame {} is not a racer's pose", k);
      return std::nullopt;
    }
  }
  if (chassis) {
    lap.chassis.resize(count);
    for (size_t k = 0; k < count; ++k) {
      lap.chassis[k].chassisRot = GhostGetQuaternion(r);
      if (!GhostUnitQuaternion(lap.chassis[k].chassisRot)) {
        error = fmt::format("chassis frame {} is not a rotation", k);
        return std::nullopt;
      }
    }
  }
  return lap;
}

std::filesystem::path DefaultFolder() {
  // An empty result tells the caller there is no folder to use.
  const std::filesystem::path prefs = engine::DefaultPrefsPath();
  return prefs.empty() ? std::filesystem::path{} : prefs.parent_path() / "ghosts";
}

std::filesystem::path PathFor(const std::filesystem::path& folder, std::string_view circuit, std::string_view vehicle) {
  return folder / (GhostPlainName(circuit) + "-" + GhostPlainName(vehicle) + ".ghost");
}

bool Save(const GhostLap& lap, const std::filesystem::path& path, std::string& error) {
  const std::vector<std::byte> bytes = Encode(lap);
  // Never leave a file the reader would refuse.
  if (!Decode(bytes, error)) {
    error = "the lap cannot be stored: " + error;
    return false;
  }
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) {
    error = "cannot make " + path.parent_path().string() + ": " + ec.message();
    return false;
  }
  // The process id and a counter keep two saves from sharing a temporary file. It sits beside the
  // target, so the rename stays on one file system and replaces the old lap in a single step.
  static std::atomic<unsigned> serial{0};
  const std::filesystem::path temp = path.string() + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(serial++);
  bool ok = false;
  if (std::FILE* out = std::fopen(temp.c_str(), "wb")) {
    ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && std::fflush(out) == 0;
    // fclose comes first in the expression so the file is closed even after a failed write. Its
    // result counts because buffered data may fail only then.
    ok = std::fclose(out) == 0 && ok;
  }
  if (ok) {
    std::filesystem::rename(temp, path, ec);
    ok = !ec;
  }
  if (!ok) {
    // Removes what a failed write or rename left behind; an earlier file at path is untouched.
    std::filesystem::remove(temp, ec);
    error = "cannot write " + path.string();
  }
  return ok;
}

std::optional<GhostLap> Load(const std::filesystem::path& path, std::string& error) {
  error.clear();
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  // Returning with error still empty separates this case from a file that exists but is refused,
  // which always comes with a text.
  if (ec || !std::filesystem::exists(status)) return std::nullopt;  // no lap kept yet
  if (!std::filesystem::is_regular_file(status)) {
    error = "not a file";
    return std::nullopt;
  }
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    error = "unreadable: " + ec.message();
    return std::nullopt;
  }
  // Checked before the buffer is allocated, so an oversized file never gets loaded into memory.
  if (size > kMaxBytes) {
    error = fmt::format("{} bytes, more than a ghost file holds ({})", size, kMaxBytes);
    return std::nullopt;
  }
  std::vector<std::byte> bytes(static_cast<size_t>(size));
  std::ifstream in(path, std::ios::binary);
  // A read that ends early also fails here, for instance when the file shrank after its size was
  // taken.
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    error = "unreadable";
    return std::nullopt;
  }
  return Decode(bytes, error);
}

}  // namespace GhostFile

// Hashes node positions in order, so moving, adding or reordering nodes changes the result, while
// null entries are skipped.
uint64_t RouteFingerprint(std::span<const engine::Transform* const> nodes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (const engine::Transform* t : nodes) {
    if (!t) continue;
    const engine::Vector3 p = t->position();
    for (float v : {p.x, p.y, p.z}) {
      // Rounding to whole centimetres hides tiny float differences: 1.234 and 1.233 both give 123.
      const auto cm = static_cast<int64_t>(std::llround(static_cast<double>(v) * 100.0));
      std::byte b[8];
      // Lowest byte first, as in the file, so the fingerprint does not depend on the machine's
      // byte order.
      for (int i = 0; i < 8; ++i) b[i] = static_cast<std::byte>((static_cast<uint64_t>(cm) >> (8 * i)) & 0xff);
      h = GhostHash(b, h);
    }
  }
  return h;
}

}  // namespace CVLN
