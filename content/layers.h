#pragma once
// The game's object layers by name. "Default" (0) and "IgnoreCollision" are the engine's.
namespace content {

inline constexpr int kTrafficLayer = 9;          // traffic cars' bodies
inline constexpr int kTrafficVolumeLayer = 10;   // their look-ahead volumes
inline constexpr int kPlayerLayer = 11;          // the player's bus
inline constexpr int kAsphaltLayer = 12;         // road surfaces that define a road piece's length
inline constexpr int kBarrierLayer = 13;         // road-side barrier volumes

void RegisterLayers();

}  // namespace content
