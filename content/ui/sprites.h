#pragma once
// The driving interface's generated sprites, made once per process (and kept in the user's cache
// folder for the next: engine/services/file_cache.h). Buttons, pedals and icons are
// light greys and whites so an image's colour tints them; the wheel, dial faces and needles carry
// their own colours.
//
// Dial angles are degrees counter-clockwise from straight up (a needle's Z rotation): a dial
// starting at +120 and sweeping 240 ends at -120, lower right.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine::ui {
struct Sprite;
}

namespace content::ui_art {

class Raster;
using SpritePtr = std::shared_ptr<engine::ui::Sprite>;

// The sprite `name` painted on a width x height raster by `paint`, or read back from the user's
// cache folder, where it was kept the first time as `entry` (painting the dials took a tenth of a
// second of every start). `params` are whatever the picture depends on beyond the painter's
// sources, whose hash the build supplies: a change to either paints it afresh.
SpritePtr Painted(const char* name, const std::string& entry, std::string_view params, int width, int height,
                  const std::function<void(Raster&)>& paint);

// 384 x 384: a three-spoke steering wheel with an orange mark at twelve o'clock.
SpritePtr SteeringWheelSprite();
// 160 x 256: a pedal plate with rubber ribs.
SpritePtr PedalSprite();
// 192 x 192: a round button with a bright rim.
SpritePtr RoundButtonSprite();

// 128 x 128 white icons.
enum class Icon { ArrowLeft, ArrowRight, Headlight, Power, IndicatorLeft, IndicatorRight, Hazard, ParkBrake, Flame };
SpritePtr IconSprite(Icon icon);

// A dial face: a dark disc with a rim, a tick every `minorStep` degrees (a long one every
// `majorEvery` ticks) from `startDeg` clockwise over `sweepDeg`, red beyond `redFrom` (0..1 of
// the sweep; 1 for none). 384 x 384.
struct DialStyle {
  float startDeg = 120;
  float sweepDeg = 240;
  float minorStep = 10;
  int majorEvery = 2;
  float redFrom = 1;
};
SpritePtr DialSprite(const DialStyle& style);
// 32 x 256: a needle pointing up, turning about the point 12 % of the way up from its tail.
SpritePtr NeedleSprite();
inline constexpr float kNeedlePivot = 0.12f;

}  // namespace content::ui_art
