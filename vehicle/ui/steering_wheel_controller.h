#pragma once
// The on-screen steering wheel. A finger on the wheel turns it by how far the finger travels round
// the wheel's centre; let go, it winds back to straight at a fixed number of degrees per frame.
// The wheel's image sits on a child object of this one (the control panel shows and hides this
// object by layout; this component shows and hides the image).
//
// Angles are degrees, positive clockwise on screen; screen positions are pixels, origin
// bottom-left. The output is the wheel angle over its limit, rounded to hundredths (halves to the
// even hundredth), -1 .. 1.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math/vector.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class CanvasGroup;
class EventTrigger;
class Image;
class RectTransform;
struct PointerEventData;
}  // namespace engine::ui

class TROVA_GVM_Settings;

class TROVA_GVM_UISteeringWheelController : public engine::Component {
 public:
  float input = 0;                                 // -1 .. 1 in steps of 0.01
  float steeringWheelAngle = 0;                    // degrees, positive clockwise
  float steeringWheelMaximumsteerAngle = 270;      // degrees either way
  float steeringWheelResetPosSpeed = 20;           // degrees per frame back to straight after release
  float steeringWheelCenterDeadZoneRadius = 5;     // pixels: no turning this close to the centre
  float steeringWheelTempAngle = 0;                // finger's angle from up at the last frame, 0 .. 180
  float steeringWheelNewAngle = 0;                 // finger's angle from up at this frame, 0 .. 180
  bool steeringWheelPressed = false;
  engine::Vector2 steeringWheelCenter;             // pixels
  engine::Vector2 steeringWheelTouchPos;           // pixels
  engine::Handle<engine::ui::Image> steeringWheelTexture;
  engine::Handle<engine::ui::RectTransform> steeringWheelRect;
  engine::Handle<engine::ui::CanvasGroup> steeringWheelCanvasGroup;
  engine::Handle<engine::ui::EventTrigger> eventTrigger;
  engine::Handle<engine::GameObject> steeringWheelGameObject;

  bool isSteeringWheelPressed() const { return steeringWheelPressed; }
  // The output for a wheel angle: angle / maximum rounded to hundredths, halves to even.
  static float InputFor(float angle, float maximum);

  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  void Initialize();
  void Control();
  void OnDown(engine::ui::PointerEventData& e);
  void OnDrag(engine::ui::PointerEventData& e);
  void OnEndDrag(engine::ui::PointerEventData& e);
  std::shared_ptr<TROVA_GVM_Settings> settings_;
  // The pointer that holds the wheel: a second finger landing on it neither turns nor frees it.
  int pointer_ = 0;
  bool initialized_ = false;  // the handlers are registered once, on the first frame in wheel mode
};
