#pragma once
// A time trial's best lap kept on disk, so its ghost drives again after the game restarts: one file
// per circuit and vehicle in the user's data folder ($XDG_DATA_HOME/lanerunner/ghosts, or
// ~/.local/share/lanerunner/ghosts), "<circuit>-<vehicle>.ghost".
//
// The file, little-endian throughout (floats as IEEE-754 single precision):
//   offset  size  what
//   0       8     magic "LRGHOST" and a zero byte
//   8       4     version (1)
//   12      4     flags: bit 0 = a chassis frame follows every frame (a motorbike); other bits 0
//   16      8     route fingerprint: RouteFingerprint() of the circuit the lap was driven on
//   24      4     fixed step, s (the physics step the frames are apart; 0 < step <= 0.1)
//   28      4     lap time, s (0 < time < 3600)
//   32      4     frame count n (1 .. kMaxFrames)
//   36      2     circuit id length c (1 .. kMaxName), then c bytes
//           2     vehicle name length v (1 .. kMaxName), then v bytes
//           n*68  frames: position 3, rotation 4 (x, y, z, w), velocity 3, angular velocity 3,
//                 throttle, brake, handbrake, steer
//           n*16  with flag bit 0: each frame's chassis rotation (x, y, z, w)
//           8     FNV-1a 64 of every byte before it
// Names are printable ASCII. Every float is finite, rotations of about unit length, throttle,
// brake and handbrake in 0..1 and steer in -1..1. A file that breaks any of this, is cut short or
// longer than it says, or was written by another version is refused whole; the reader says why.
// Files are written to a temporary name beside the final one and renamed over it, so a crash
// half-way leaves the last good lap (or nothing) and never half a file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "racing/vehicle_state.h"

namespace engine {
class Transform;
}

namespace CVLN {

struct GhostLap {
  std::string circuit;        // the circuit's id (its race scene's name)
  uint64_t route = 0;         // RouteFingerprint of its route
  std::string vehicle;        // the vehicle's template name ("PlayerCar3")
  float fixedStep = 0.02f;    // s between frames
  float lapTime = 0;          // s
  std::vector<VehicleState> frames;
  std::vector<MotorbikeChassisState> chassis;  // empty, or one per frame
};

namespace GhostFile {

inline constexpr uint32_t kVersion = 1;
inline constexpr size_t kMaxFrames = 30000;  // ten minutes at 50 steps a second
inline constexpr size_t kMaxName = 64;
inline constexpr size_t kFrameBytes = 17 * 4;
inline constexpr size_t kChassisBytes = 4 * 4;
// The largest file a reader looks at: a lap of kMaxFrames with chassis frames and the longest names.
inline constexpr size_t kMaxBytes = 36 + 2 + kMaxName + 2 + kMaxName + kMaxFrames * (kFrameBytes + kChassisBytes) + 8;

std::vector<std::byte> Encode(const GhostLap& lap);
// The lap in `bytes`, or nothing with `error` saying why it was refused.
std::optional<GhostLap> Decode(std::span<const std::byte> bytes, std::string& error);

// The folder ghost files live in; empty when no data folder is known. Not created here.
std::filesystem::path DefaultFolder();
// "<circuit>-<vehicle>.ghost" in `folder`, each name with every character other than letters,
// digits, '-' and '_' made '_' (the names inside the file are what decide whose lap it is).
std::filesystem::path PathFor(const std::filesystem::path& folder, std::string_view circuit, std::string_view vehicle);

// Writes the lap atomically (the folder is made when missing); false with `error` when it could not.
bool Save(const GhostLap& lap, const std::filesystem::path& path, std::string& error);
// The lap stored at `path`; nothing when there is no file (error empty) or it was refused (error
// says why: unreadable, too large, damaged, another version).
std::optional<GhostLap> Load(const std::filesystem::path& path, std::string& error);

}  // namespace GhostFile

// A fingerprint of a route: its nodes' positions to the centimetre, hashed. A circuit whose route
// moved gets another one, so an old lap on it is refused.
uint64_t RouteFingerprint(std::span<const engine::Transform* const> nodes);

}  // namespace CVLN
