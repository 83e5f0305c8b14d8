#pragma once
// Where the instrument cluster goes on screens of any shape, so the bus and the road just ahead
// of it stay clear in the outside views.
//
// In canvas units (the driving canvases' 1280 x 720 reference, scaled with the screen's
// geometric mean): the bus in the third-person view covers the middle of the screen's lower half,
// about 0.155 of the screen's height either side of the centre, and the high view sees it from
// above in its lane; both keep to the lower 55 %. So the cluster lives left of a clear column
// `kBusClearHalfWidth` x height either side of the centre, in one of two slots:
//
//   above   on the left edge, between the left thumb's controls and the sliding panels under the
//           run's figures (tall screens: 4:3, 16:10, 16:9 with the buttons)
//   beside  on the bottom edge, right of the left thumb's controls (wide screens: 21:9, and 16:9
//           with the steering wheel)
//
// whichever lets it be larger, never above its own size. The cluster is `kInstrumentsSize` units
// with its pivot at the lower left.
#include "engine/core/component.h"
#include "engine/core/math/vector.h"
#include "engine/core/object.h"

namespace engine::ui {
class RectTransform;
}

namespace content {

inline constexpr engine::Vector2 kInstrumentsSize{340, 240};
inline constexpr float kBusClearHalfWidth = 0.19f;  // of the screen's height, either side of the centre
// The lowest of the sliding panels under the run's figures, from the top edge (content/ui/hud.cpp).
inline constexpr float kLeftPanelsBottom = 346;

// What the left thumb has on screen (content/ui/controls.cpp): everything below `top`, and
// everything right of `right` lies above `bandBase`.
struct LeftThumbFootprint {
  float top = 0;
  float right = 0;
  float bandBase = 0;
};
inline constexpr LeftThumbFootprint kSteeringButtonsFootprint{190, 360, 8};
// The wheel, with its nitrous button to its right at the bottom.
inline constexpr LeftThumbFootprint kSteeringWheelFootprint{290, 294, 120};

struct InstrumentsPlacement {
  engine::Vector2 position;  // of the cluster's lower left corner, from the canvas's lower left
  float scale = 1;
};

InstrumentsPlacement PlaceInstruments(engine::Vector2 canvasSize, const LeftThumbFootprint& thumb);

// Keeps the cluster placed as the screen and the steering layout change (on the cluster's own
// object).
class InstrumentsLayout final : public engine::Component {
 public:
  void LateUpdate() override;
  void Place();
};

}  // namespace content
