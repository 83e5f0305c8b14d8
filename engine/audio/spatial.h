#pragma once
// How a 3D source's place and motion turn into loudness, direction and pitch. One set of rules,
// shared by every output, so a headless run reports exactly what the sound card is told.
//
// Roll-off (logarithmic, the inverse-distance law):
//     gain = 1                              for distance <= minDistance
//     gain = minDistance / distance         for minDistance < distance < maxDistance
//     gain = minDistance / maxDistance      for distance >= maxDistance (it never falls further)
// so twice the minimum distance is half the amplitude (-6 dB), four times is a quarter (-12 dB).
// minDistance is taken as at least 0.01 m and maxDistance as at least minDistance.
//
// Spatial blend s: amplitude = volume x ((1 - s) + s x roll-off); the direction the sound comes
// from turns from straight ahead (s = 0: centred, no panning) to the true direction (s = 1).
//
// Doppler: f = (c - L x vListener) / (c - L x vSource), velocities projected on the line from
// the source to the listener, c = 343.3 m/s, L = dopplerLevel x spatial blend; each projected
// speed is limited to half of c / L so the factor stays finite, and the factor to 0.5 .. 2.
#include "engine/core/math/quaternion.h"
#include "engine/core/math/vector.h"

namespace engine {

inline constexpr float kSpeedOfSound = 343.3f;  // m/s in air at 20 C

struct ListenerPose {
  Vector3 position;
  Quaternion rotation = Quaternion::identity();
  Vector3 velocity;  // m/s
};

float LogRollOff(float distance, float minDistance, float maxDistance);
float SpatialGain(float distance, float minDistance, float maxDistance, float spatialBlend);
// Unit direction in the listener's frame (x right, y up, z forward), turned towards straight ahead
// as the spatial blend falls; zero (centred, no panning) for a 2D source or one on the listener.
Vector3 ListenerSpaceDirection(Vector3 sourcePosition, const ListenerPose& listener, float spatialBlend);
float DopplerFactor(Vector3 sourcePosition, Vector3 sourceVelocity, const ListenerPose& listener, float level);

}  // namespace engine
