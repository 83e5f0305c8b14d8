#pragma once
// The driver's seat as the first-person view shows it: a simple cab round the windscreen (the
// dashboard's top along the bottom of the picture, the roof's edge along the top, the left
// windscreen pillar) and mirrors that work. Each of the bus's two mirrors gets a camera at its
// glass looking back down the bus's side, drawn mirrored into the part of the picture where the
// glass is seen from the driver's eyes, so the glass shows the road behind instead of a dark slab.
// The cameras hang under the bus's "Mirrors" object, which the chase camera switches on only in
// the first-person view (and the vehicle's mirror component only while the bus is driven).
//
// The cab's parts sit inside the body: from outside they are never seen. The mirrors draw the
// scene again, small: only in the first-person view.
#include "engine/core/component.h"
#include "engine/core/math/bounds.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"

namespace content {

// In a highway scene: fits the run's bus (once it is spawned) with its cab and mirrors.
class CabView final : public engine::Component {
 public:
  void Start() override;
  // Fits `bus` (a player bus: it has a hood camera point and its body collider) and hands the
  // scene's chase camera the new "Mirrors" object. Null when the bus has no hood point.
  static engine::GameObject* Fit(engine::GameObject& bus);
};

// A mirror's camera: each frame after the chase camera has moved, its viewport is where its glass
// is seen in the main camera's picture, or, when the glass is not all in the picture (a bus's
// mirrors hang just beyond the edges of a 16:9 first-person view), its inset on that side: below
// the score plate on the left, below the gear lever on the right.
class MirrorView final : public engine::Component {
 public:
  static constexpr engine::Rect kLeftInset{0.015f, 0.47f, 0.15f, 0.25f};   // fractions, from the bottom left
  static constexpr engine::Rect kRightInset{0.835f, 0.5f, 0.15f, 0.25f};

  engine::Handle<engine::Transform> glass;  // the mirror part
  engine::Bounds glassBounds;               // the glass, in the part's frame
  engine::Rect inset;

  void LateUpdate() override;
};

}  // namespace content
