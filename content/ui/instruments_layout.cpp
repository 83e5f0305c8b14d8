/*
 * Sizes and places the instrument cluster from its parent's size and from which steering control
 * is showing. InstrumentsLayout::Place picks a thumb footprint, PlaceInstruments measures two
 * candidate slots and returns the one with the larger scale, and Place writes that position and
 * scale to the object. Nothing is kept between calls, so a resize or a change of control is picked
 * up at the next LateUpdate.
 */
#include "content/ui/instruments_layout.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "vehicle/ui/mobile_buttons.h"
#include "vehicle/ui/steering_wheel_controller.h"

using engine::Vector2;

namespace content {

namespace {
constexpr float kInstrumentsMargin = 12;

// The largest scale (at most 1) at which the cluster fits a `w` x `h` slot; 0 when it does not.
float InstrumentsFit(float w, float h) {
  if (w <= 0 || h <= 0) return 0;
  return std::min({1.0f, w / kInstrumentsSize.x, h / kInstrumentsSize.y});
}
}  // namespace

InstrumentsPlacement PlaceInstruments(Vector2 canvas, const LeftThumbFootprint& thumb) {
  const float clearLeft = canvas.x / 2 - kBusClearHalfWidth * canvas.y - kInstrumentsMargin;
  const float panelsBottom = canvas.y - kLeftPanelsBottom - kInstrumentsMargin;
  const float aboveY = thumb.top + kInstrumentsMargin;
  const InstrumentsPlacement above{{16, aboveY}, InstrumentsFit(clearLeft - 16, panelsBottom - aboveY)};
  const float besideX = thumb.right + kInstrumentsMargin;
  const float besideY = thumb.bandBase;
  const InstrumentsPlacement beside{{besideX, besideY}, InstrumentsFit(clearLeft - besideX, panelsBottom - besideY)};
  // On a 1280 x 720 canvas the buttons give above 160 / 240 = 0.67 and beside 119.2 / 340 = 0.35;
  // the wheel gives 0.25 and 0.54. A tie, including 0 for both, goes to above.
  return beside.scale > above.scale ? beside : above;
}

void InstrumentsLayout::LateUpdate() { Place(); }

void InstrumentsLayout::Place() {
  auto* rect = GetComponent<engine::ui::RectTransform>();
  const engine::ui::RectTransform* parent = rect ? rect->parentRect() : nullptr;
  if (!parent) return;
  const TROVA_GVM_MobileButtons* panel = TROVA_GVM_MobileButtons::Instance();
  const bool wheel = panel && panel->steeringWheel && panel->steeringWheel->gameObject()->activeSelf();
  const InstrumentsPlacement at = PlaceInstruments(parent->rect().size(), wheel ? kSteeringWheelFootprint : kSteeringButtonsFootprint);
  rect->SetAnchoredPosition(at.position);
  transform()->SetLocalScale({at.scale, at.scale, 1});
}

}  // namespace content
