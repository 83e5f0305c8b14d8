// The time trial's ghost file: a lap stored and read back bit for bit, every kind of damage refused
// with its reason, the file's name kept inside its folder, an atomic write, and the recorder
// refusing a stored lap that is someone else's.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "racing/ghost_file.h"
#include "racing/ghost_vehicle.h"
#include "tests/support/harness.h"

using namespace engine;
using namespace CVLN;
namespace fs = std::filesystem;

namespace {

// Builds valid laps, encodes them, and checks what comes back after the bytes or the lap were left
// alone or changed. Most damage is written at fixed byte offsets, so the helpers and the case
// table depend on the file's layout: a 36-byte header, two names with two-byte lengths, the
// frames, then an eight-byte checksum. Damage inside the frames shows up as a checksum error
// unless the bytes are resealed afterwards. The fixture gives each disk test a folder of its own,
// and the last test passes stored laps through the recorder, which compares them with its own
// circuit, route, vehicle and step.
GhostLap SampleLap(size_t frames, bool chassis) {
  GhostLap lap;
  lap.circuit = "CircuitRace";
  // The recorder test gives its recorder this same number as route fingerprint, so the two must be
  // changed together.
  lap.route = 0x0123456789abcdefull;
  lap.vehicle = chassis ? "Motorbike" : "PlayerCar3";
  lap.fixedStep = 0.02f;
  lap.lapTime = 41.37f;
  for (size_t k = 0; k < frames; ++k) {
    const float t = static_cast<float>(k);
    // The values stay inside the ranges the reader accepts (the sine keeps steering within -1 to
    // 1), so a refusal comes from the change a test makes. They differ from frame to frame, so
    // swapped frames would be noticed.
    lap.frames.push_back({{t, 0.5f, -2 * t},
                          Quaternion::Euler(0, t * 3, 1),
                          {0, -0.1f, 15.5f},
                          {0.01f, t * 0.001f, 0},
                          1,
                          0.25f,
                          chassis ? 0.0f : 1.0f,
                          std::sin(t * 0.1f)});
    if (chassis) lap.chassis.push_back({Quaternion::Euler(0, 0, t - 20)});
  }
  return lap;
}

// Compares the bits, since == takes -0 and +0 as equal. Frame 0 of the sample has such a value:
// its z is -2 * 0, which is -0.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(Vector3 a, Vector3 b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z); }
bool SameBits(const Quaternion& a, const Quaternion& b) {
  return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z) && SameBits(a.w, b.w);
}

// The file's own checksum over the bytes before it (what a careful forger would redo).
void Reseal(std::vector<std::byte>& b) {
  // This is 64-bit FNV-1a: each byte is XORed in first and the multiplication follows. Swapping
  // the two gives another checksum, and the resealed cases would then stop at the checksum instead
  // of reaching the check they are meant for.
  uint64_t h = 0xcbf29ce484222325ull;
  // Written as i + 8 < size because size - 8 would wrap around for a short buffer. The store below
  // does subtract, so callers must pass at least eight bytes.
  for (size_t i = 0; i + 8 < b.size(); ++i) {
    h ^= static_cast<uint8_t>(b[i]);
    h *= 0x100000001b3ull;
  }
  for (size_t i = 0; i < 8; ++i) b[b.size() - 8 + i] = static_cast<std::byte>((h >> (8 * i)) & 0xff);
}

// Writes the low byte first whatever the machine's own order; 30001 (0x7531) becomes 31 75 00 00.
// There is no bounds check: at + 4 must not exceed the buffer's size.
void PutU32(std::vector<std::byte>& b, size_t at, uint32_t v) {
  for (size_t i = 0; i < 4; ++i) b[at + i] = static_cast<std::byte>((v >> (8 * i)) & 0xff);
}
void PutF32(std::vector<std::byte>& b, size_t at, float f) {
  uint32_t v;
  // Copies the bits as they are, so NaN and infinity can be planted in a file too.
  std::memcpy(&v, &f, 4);
  PutU32(b, at, v);
}

// Where the first frame starts in a file of SampleLap (after the names).
size_t FirstFrame(const GhostLap& lap) { return 36 + 2 + lap.circuit.size() + 2 + lap.vehicle.size(); }

TEST(GhostFile, ALapIsReadBackBitForBitForACarAndForAMotorbikeWithItsChassis) {
  for (bool chassis : {false, true}) {
    SCOPED_TRACE(chassis);
    const GhostLap lap = SampleLap(240, chassis);
    const std::vector<std::byte> bytes = GhostFile::Encode(lap);
    // A frame is 17 floats, 68 bytes, and a chassis adds a quaternion of 16. The car's file is 61
    // + 240 * 68 + 8 = 16389 bytes, the motorbike's 60 + 240 * 84 + 8 = 20228.
    EXPECT_EQ(bytes.size(), FirstFrame(lap) + 240 * (68 + (chassis ? 16 : 0)) + 8);
    std::string error;
    const std::optional<GhostLap> back = GhostFile::Decode(bytes, error);
    ASSERT_TRUE(back) << error;
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(back->circuit, lap.circuit);
    EXPECT_EQ(back->vehicle, lap.vehicle);
    EXPECT_EQ(back->route, lap.route);
    EXPECT_TRUE(SameBits(back->fixedStep, lap.fixedStep));
    EXPECT_TRUE(SameBits(back->lapTime, lap.lapTime));
    // Both sizes are asserted first, because the loop indexes the two laps side by side.
    ASSERT_EQ(back->frames.size(), lap.frames.size());
    ASSERT_EQ(back->chassis.size(), lap.chassis.size());
    for (size_t k = 0; k < lap.frames.size(); ++k) {
      const VehicleState &a = back->frames[k], &b = lap.frames[k];
      ASSERT_TRUE(SameBits(a.Position, b.Position) && SameBits(a.Rotation, b.Rotation) && SameBits(a.Velocity, b.Velocity) &&
                  SameBits(a.AngularVelocity, b.AngularVelocity) && SameBits(a.Throttle, b.Throttle) && SameBits(a.Brake, b.Brake) &&
                  SameBits(a.Handbrake, b.Handbrake) && SameBits(a.Steer, b.Steer))
          << k;
      if (chassis) {
        ASSERT_TRUE(SameBits(back->chassis[k].chassisRot, lap.chassis[k].chassisRot)) << k;
      }
    }
    EXPECT_EQ(GhostFile::Encode(*back), bytes);
  }
}

TEST(GhostFile, ADamagedTruncatedForeignOrNewerFileIsRefusedSayingWhy) {
  const GhostLap lap = SampleLap(20, false);
  // 36 + 2 + 11 + 2 + 10 = 61 for this lap, so frame n starts at 61 + 68 * n. Inside a frame the
  // rotation starts at byte 12, throttle is at 52 and steering at 64.
  const size_t frame0 = FirstFrame(lap);
  struct Case {
    const char* what;
    std::function<void(std::vector<std::byte>&)> damage;
    // The reason also fixes the order of the checks. A changed version or frame count is not
    // resealed, yet it must be reported as such and not as a checksum error, so those checks have
    // to run before the checksum.
    const char* reason;  // part of the error
  } cases[] = {
      {"empty", [](auto& b) { b.clear(); }, "too short"},
      {"cut in the header", [](auto& b) { b.erase(b.begin() + 30, b.end()); }, "too short"},
      {"cut in the frames", [](auto& b) { b.erase(b.end() - 100, b.end()); }, "bytes where"},  // erase: GCC 12 takes resize for a huge memset
      {"cut by its checksum's last byte", [](auto& b) { b.pop_back(); }, "bytes where"},
      {"a byte too long", [](auto& b) { b.push_back(std::byte{0}); }, "bytes where"},
      {"another kind of file", [](auto& b) { b[0] = std::byte{'P'}; }, "not a ghost file"},
      {"a newer version", [](auto& b) { PutU32(b, 8, 2); }, "version 2"},
      {"unknown flags", [](auto& b) { PutU32(b, 12, 6); }, "unknown flags"},
      {"a flipped bit in a frame", [frame0](auto& b) { b[frame0 + 5] ^= std::byte{0x10}; }, "checksum"},
      {"a flipped bit in the checksum", [](auto& b) { b.back() ^= std::byte{1}; }, "checksum"},
      {"no frames", [](auto& b) { PutU32(b, 32, 0); }, "0 frames"},
      {"too many frames", [](auto& b) { PutU32(b, 32, 30001); }, "30001 frames"},
      {"a zero step", [](auto& b) { PutF32(b, 24, 0); }, "fixed step"},
      {"a NaN lap time", [](auto& b) { PutF32(b, 28, std::numeric_limits<float>::quiet_NaN()); }, "lap time"},
      {"a name as long as the file", [](auto& b) { b[36] = std::byte{0xff}; b[37] = std::byte{0xff}; }, "a name of 65535 bytes"},
      {"an empty name", [](auto& b) { b[36] = std::byte{0}; b[37] = std::byte{0}; }, "a name of 0 bytes"},
      // Resealed: only the frames' own checks can tell.
      {"a control character in a name", [](auto& b) { b[38] = std::byte{'\n'}; Reseal(b); }, "not printable"},
      {"an infinite position", [frame0](auto& b) { PutF32(b, frame0, INFINITY); Reseal(b); }, "frame 0"},
      {"a rotation of length 2", [frame0](auto& b) { PutF32(b, frame0 + 12 + 12, 2); Reseal(b); }, "frame 0"},
      {"full throttle and more", [frame0](auto& b) { PutF32(b, frame0 + 68 * 3 + 52, 1.5f); Reseal(b); }, "frame 3"},
      {"steering past full lock", [frame0](auto& b) { PutF32(b, frame0 + 68 * 19 + 64, -1.01f); Reseal(b); }, "frame 19"},
      {"a chassis flag without chassis frames", [](auto& b) { PutU32(b, 12, 1); Reseal(b); }, "bytes where"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Encoded anew for each case, so damage does not pile up from one to the next.
    std::vector<std::byte> bytes = GhostFile::Encode(lap);
    c.damage(bytes);
    std::string error;
    EXPECT_FALSE(GhostFile::Decode(bytes, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

class GhostFolder : public ::testing::Test {
 protected:
  // The process id and the test's name keep tests that run at the same time out of each other's
  // folder.
  fs::path folder = fs::temp_directory_path() / ("lr-ghost-file-" + std::to_string(getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
  // Clears what an earlier run may have left but does not create the folder, so the save test can
  // show that Save makes it.
  void SetUp() override { fs::remove_all(folder); }
  void TearDown() override { fs::remove_all(folder); }
  // Counts regular files directly in the folder, without going into subfolders. The folder must
  // exist, or the iterator throws.
  size_t FilesIn(const fs::path& dir) const {
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(dir)) n += e.is_regular_file() ? 1 : 0;
    return n;
  }
};

TEST_F(GhostFolder, SaveMakesTheFolderReplacesTheLapWholeAndLeavesNothingBeside) {
  const fs::path file = GhostFile::PathFor(folder / "ghosts", "CircuitRace", "PlayerCar3");
  EXPECT_EQ(file, folder / "ghosts" / "CircuitRace-PlayerCar3.ghost");
  std::string error;
  // An empty error is how a caller tells a lap that was never stored from one that was refused.
  EXPECT_FALSE(GhostFile::Load(file, error));  // no lap kept yet: nothing, and nothing wrong
  EXPECT_TRUE(error.empty());
  ASSERT_TRUE(GhostFile::Save(SampleLap(500, false), file, error)) << error;
  // Shorter than the 500 frames already on disk, so leftovers of the old lap would make the file
  // too long to load.
  GhostLap faster = SampleLap(300, false);
  faster.lapTime = 30;
  ASSERT_TRUE(GhostFile::Save(faster, file, error)) << error;
  // A temporary file left behind by either save would make this two.
  EXPECT_EQ(FilesIn(folder / "ghosts"), 1u);
  const std::optional<GhostLap> back = GhostFile::Load(file, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->frames.size(), 300u);
  EXPECT_EQ(back->lapTime, 30);
  // A lap the reader would refuse is never written.
  GhostLap broken = SampleLap(3, false);
  broken.frames[1].Position.x = NAN;
  EXPECT_FALSE(GhostFile::Save(broken, file, error));
  EXPECT_NE(error.find("cannot be stored"), std::string::npos) << error;
  // The failed save left the earlier lap in place, still readable.
  EXPECT_EQ(GhostFile::Load(file, error)->frames.size(), 300u);
}

// Each dot, slash or space becomes one underscore, so "../../" turns into six, and an empty name
// becomes a single one. Different names can therefore end up with the same file name; the names
// stored inside the lap tell whose it is.
TEST_F(GhostFolder, NamesMakeAPlainFileNameInsideTheFolder) {
  struct Case {
    const char* circuit;
    const char* vehicle;
    const char* file;
  } cases[] = {{"CircuitRace", "PlayerCar1", "CircuitRace-PlayerCar1.ghost"},
               {"../../etc", "passwd", "______etc-passwd.ghost"},
               {"Valley Circuit", "Bus/../x", "Valley_Circuit-Bus____x.ghost"},
               {"", "", "_-_.ghost"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.circuit);
    const fs::path p = GhostFile::PathFor(folder, c.circuit, c.vehicle);
    EXPECT_EQ(p.parent_path(), folder);
    EXPECT_EQ(p.filename(), c.file);
  }
}

TEST_F(GhostFolder, AFolderOrAnOversizedFileInItsPlaceIsRefused) {
  const fs::path file = folder / "a.ghost";
  // Puts a folder where the file should be. This creates the parent as well, which the stream
  // below needs.
  fs::create_directories(file);
  std::string error;
  EXPECT_FALSE(GhostFile::Load(file, error));
  EXPECT_EQ(error, "not a file");
  fs::remove(file);
  {
    std::ofstream big(file, std::ios::binary);
    // Seeking to the limit and writing one byte makes the file exactly one byte too large without
    // writing all its content. The stream must close before Load, hence the block around it.
    big.seekp(static_cast<std::streamoff>(GhostFile::kMaxBytes));
    big.put('x');
  }
  EXPECT_FALSE(GhostFile::Load(file, error));
  EXPECT_NE(error.find("more than a ghost file holds"), std::string::npos) << error;
}

// The recorder on the player's vehicle takes a stored lap only when it is its own.
TEST_F(GhostFolder, TheRecorderTakesOnlyALapOfItsCircuitRouteVehicleAndStepAndLogsWhyNot) {
  struct Case {
    const char* what;
    std::function<void(GhostLap&)> change;
    // The route case expects the same words as the circuit case: a circuit of the same name with a
    // changed route counts as another circuit.
    const char* logged;  // "" when it is taken
  } cases[] = {
      {"its own", [](GhostLap&) {}, ""},
      {"another circuit", [](GhostLap& l) { l.circuit = "Elsewhere"; }, "another circuit"},
      {"a moved route", [](GhostLap& l) { l.route ^= 1; }, "another circuit"},
      {"another vehicle", [](GhostLap& l) { l.vehicle = "PlayerCar5"; }, "another vehicle"},
      {"another step", [](GhostLap& l) { l.fixedStep = 0.01f; }, "physics step"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lrtest::Harness h;
    TROVA_GhostVehicle* recorder = nullptr;
    h.Load([&](Scene&) { recorder = GameObject::Create("PlayerCar3(Clone)")->AddComponent<TROVA_GhostVehicle>(); });
    // The recorder's identity is set by hand and must be complete before LoadStoredLap, which
    // compares the stored lap with it.
    recorder->lapFile = folder / "lap.ghost";
    recorder->circuitId = "CircuitRace";
    recorder->vehicleId = "PlayerCar3";
    recorder->routeFingerprint = 0x0123456789abcdefull;
    GhostLap lap = SampleLap(50, false);
    // Changes the lap to be stored, not the recorder, so the file itself is valid and only its
    // owner or step differs.
    c.change(lap);
    std::string error;
    ASSERT_TRUE(GhostFile::Save(lap, recorder->lapFile, error)) << error;
    // Started after the save, so it holds only what loading logs.
    LogCapture log;
    const bool taken = recorder->LoadStoredLap();
    EXPECT_EQ(taken, std::string(c.logged).empty());
    if (taken) {
      EXPECT_EQ(recorder->vehicleStateCache.size(), 50u);
      EXPECT_FLOAT_EQ(recorder->cachedLapTime, lap.lapTime);
      // A tie counts for the kept lap: against 41.37 it still is the faster one, while 41.36 beats
      // it.
      EXPECT_TRUE(recorder->HasFasterLap(lap.lapTime));
      EXPECT_FALSE(recorder->HasFasterLap(lap.lapTime - 0.01f));
      EXPECT_TRUE(log.lines().empty());
    } else {
      EXPECT_TRUE(recorder->vehicleStateCache.empty());
      EXPECT_TRUE(log.Contains(c.logged));
      EXPECT_TRUE(log.Contains("refused"));
    }
  }
  // A damaged file: refused with its reason, and nothing is kept.
  lrtest::Harness h;
  TROVA_GhostVehicle* recorder = nullptr;
  h.Load([&](Scene&) { recorder = GameObject::Create("P")->AddComponent<TROVA_GhostVehicle>(); });
  recorder->lapFile = folder / "lap.ghost";
  // The file is the one the last case saved. One byte less makes its length disagree with its
  // header, and the refusal comes from that, although this recorder was given no circuit or
  // vehicle.
  fs::resize_file(recorder->lapFile, fs::file_size(recorder->lapFile) - 1);
  LogCapture log;
  EXPECT_FALSE(recorder->LoadStoredLap());
  EXPECT_TRUE(log.Contains("bytes where"));
  EXPECT_TRUE(recorder->vehicleStateCache.empty());
}

}  // namespace
