#pragma once
// The rules the vehicle's lamps follow, as plain functions: what each kind of lamp aims its
// intensity at, how fast it gets there, how bright its flare is seen from a camera, and the police
// siren's flash pattern. The components in this folder apply them each frame.
//
// Intensities are the engine light's (0 dark .. 1 full); flare brightness is the lens flare's
// (it scales the sprites' size and strength).
namespace vehicle_lights {

enum class LampType { HeadLight, BrakeLight, ReverseLight, Indicator, ParkLight, HighBeamHeadLight, External };

// An intensity moved towards `target` by the fraction dt × inertia × 20 (at once on long frames).
float Fade(float current, float target, float dt, float inertia);

// What the vehicle's switches and pedals say to its lamps.
struct Switches {
  bool lowBeam = false, highBeam = false;
  float brake = 0;           // effective brake pedal, 0 .. 1
  int direction = 1;         // 1 forward, -1 reverse, 0 neutral
  bool parkLightFound = false;      // the vehicle has park lamps (tail lamps of their own)
  bool highBeamLightFound = false;  // the vehicle has separate high-beam lamps
};

// The intensity a lamp of `type` aims at (not for indicators, which blink with the vehicle's
// indicator timer; `External` lamps keep theirs: the function returns `current` for them). A head lamp that also does high beam
// reports its final aim here; the component fades it in the two steps the rules give it.
float LampTarget(LampType type, const Switches& s, float current);

// Head-lamp beam shapes: low beam reaches 50 m in a 90° cone, high beam 200 m in 45°.
struct Beam {
  float range, spotAngle;
};
inline constexpr Beam kLowBeam{50, 90}, kHighBeam{200, 45};

// How much of a lamp's flare shows seen `angle` degrees off the way it shines: (100 − 1.11 α) /
// 100, all of it straight on, none from 90° round (side on and behind).
float FlareFacing(float angle);

// Flare brightness of a lamp `distance` m from the camera seen `angle` degrees off its axis:
// 4 / d × flareBrightness × (100 − 1.11 α) / 100 / 3 (× 0.9889 / 3 for lamps seen from every
// side), never below 0, so a lamp shows its flare in front and none from behind. Straight down the
// axis (α = 0) the previous brightness holds. Closer than a metre counts as a metre: a lamp
// at the camera has a finite flare.
float FlareBrightness(bool seenFromEverySide, float distance, float angle, float flareBrightness, float previous);

// The police siren's lights at game time `t`: where the red and blue lamps are heading and how
// fast (the fraction of the way per second of frame time).
struct SirenStep {
  float red, redRate;
  float blue, blueRate;
  bool blueHolds;  // the blue lamps keep their intensity this frame
};
SirenStep SirenAt(double t);

}  // namespace vehicle_lights
