/*
 * Turns a finger's movement round the wheel's centre into a steering output. The pointer handlers
 * only record which finger holds the wheel and where it is; the turning, the winding back and the
 * output are worked out once per Update, so several drag events within a frame count as one move.
 * Initialize has to run before the first Control, because it finds the rectangle that Control
 * reads and hooks up the handlers.
 */
#include "vehicle/ui/steering_wheel_controller.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/math/mathf.h"
#include "engine/core/math/quaternion.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "vehicle/settings/gvm_settings.h"

using namespace engine;

namespace {
// Unsigned angle between the screen's up direction and `v`, 0 .. 180 degrees (0 for no direction).
float AngleFromUp(Vector2 v) {
  const float m = v.magnitude();
  if (m < 1e-5f) return 0;
  // Rounding can push the ratio just past 1, where the arc cosine is not a number, hence the
  // clamp. A finger straight right and one straight left both give 90; Control tells the sides
  // apart by x.
  return Mathf::Acos(Mathf::Clamp(v.y / m, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}
}  // namespace

float TROVA_GVM_UISteeringWheelController::InputFor(float angle, float maximum) {
  if (maximum == 0) return 0;
  // In double, so a half hundredth that is exact in binary (0.125, 0.625) stays exactly half and
  // the default rounding mode sends it to the even neighbour.
  const double hundredths = static_cast<double>(angle) / static_cast<double>(maximum) * 100.0;
  // With a limit of 270, an angle of 100 is 37.04 hundredths, which rounds to 37 and gives 0.37.
  return static_cast<float>(std::nearbyint(hundredths) / 100.0);
}

void TROVA_GVM_UISteeringWheelController::Awake() { settings_ = TROVA_GVM_Settings::InstanceOrDefaults(); }

void TROVA_GVM_UISteeringWheelController::Initialize() {
  initialized_ = true;
  steeringWheelGameObject = steeringWheelTexture->gameObject();
  GameObject* go = steeringWheelGameObject;
  steeringWheelRect = go->GetComponent<ui::RectTransform>();
  steeringWheelCanvasGroup = go->GetComponent<ui::CanvasGroup>();
  // Update runs Control only when both the group and the rectangle exist, so a missing group is
  // added here.
  if (!steeringWheelCanvasGroup) steeringWheelCanvasGroup = go->AddComponent<ui::CanvasGroup>();
  if (steeringWheelRect) steeringWheelCenter = steeringWheelRect->screenPosition();
  eventTrigger = go->GetComponent<ui::EventTrigger>();
  if (!eventTrigger) eventTrigger = go->AddComponent<ui::EventTrigger>();
  eventTrigger->AddListener(ui::EventTriggerType::PointerDown, this, [this](ui::PointerEventData& e) { OnDown(e); });
  eventTrigger->AddListener(ui::EventTriggerType::Drag, this, [this](ui::PointerEventData& e) { OnDrag(e); });
  eventTrigger->AddListener(ui::EventTriggerType::EndDrag, this, [this](ui::PointerEventData& e) { OnEndDrag(e); });
}

void TROVA_GVM_UISteeringWheelController::OnDown(ui::PointerEventData& e) {
  e.Use();
  if (steeringWheelPressed) return;
  pointer_ = e.pointerId;
  steeringWheelPressed = true;
  steeringWheelTouchPos = e.position;
  // Taking the landing point as the reference keeps the wheel from jumping to the finger: the
  // first delta is only what the finger has moved since it touched down.
  steeringWheelTempAngle = AngleFromUp(steeringWheelTouchPos - steeringWheelCenter);
}

void TROVA_GVM_UISteeringWheelController::OnDrag(ui::PointerEventData& e) {
  e.Use();
  if (steeringWheelPressed && e.pointerId == pointer_) steeringWheelTouchPos = e.position;
}

void TROVA_GVM_UISteeringWheelController::OnEndDrag(ui::PointerEventData& e) {
  if (e.pointerId == pointer_) steeringWheelPressed = false;
}

void TROVA_GVM_UISteeringWheelController::Update() {
  if (!settings_) settings_ = TROVA_GVM_Settings::InstanceOrDefaults();
  const bool wheelMode =
      settings_ && settings_->mobileController == TROVA_GVM_Settings::MobileController::SteeringWheel;
  // Setup waits for wheel mode and an assigned image, so either may arrive after creation.
  if (wheelMode && steeringWheelTexture && !initialized_) Initialize();
  if (wheelMode && steeringWheelCanvasGroup && steeringWheelRect) {
    Control();
  } else if (steeringWheelGameObject && steeringWheelGameObject->activeSelf()) {
    steeringWheelGameObject->SetActive(false);
  }
}

void TROVA_GVM_UISteeringWheelController::Control() {
  if (!steeringWheelGameObject->activeSelf()) steeringWheelGameObject->SetActive(true);
  // The centre follows the layout, so a resized window keeps turning the wheel about its middle.
  steeringWheelCenter = steeringWheelRect->screenPosition();
  const float maximum = steeringWheelMaximumsteerAngle;
  bool turnImage = true;
  if (steeringWheelPressed) {
    steeringWheelNewAngle = AngleFromUp(steeringWheelTouchPos - steeringWheelCenter);
    if (Vector2::Distance(steeringWheelTouchPos, steeringWheelCenter) > steeringWheelCenterDeadZoneRadius) {
      // The unsigned angle grows both ways from the top; on the left half of the wheel growing
      // means turning anticlockwise.
      const float delta = steeringWheelNewAngle - steeringWheelTempAngle;
      // A finger going from 30 to 40 degrees turns the wheel +10 on the right half and -10 on the
      // left.
      steeringWheelAngle += steeringWheelTouchPos.x > steeringWheelCenter.x ? delta : -delta;
    }
    // Travel beyond the limit is dropped rather than stored, so the wheel answers at once when the
    // finger turns back.
    steeringWheelAngle = Mathf::Clamp(steeringWheelAngle, -maximum, maximum);
    // Updated inside the dead zone as well, so a finger leaving it does not add the whole angle it
    // swept while in there.
    steeringWheelTempAngle = steeringWheelNewAngle;
  } else if (!Mathf::Approximately(0.0f, steeringWheelAngle)) {
    // The last step snaps to 0 so the wheel cannot overshoot and swing about straight. At 20 per
    // frame, 50 goes to 30, 10, then 0.
    if (steeringWheelResetPosSpeed > Mathf::Abs(steeringWheelAngle)) {
      steeringWheelAngle = 0;
      turnImage = false;  // the image catches up next frame
    } else {
      steeringWheelAngle -= Mathf::Sign(steeringWheelAngle) * steeringWheelResetPosSpeed;
    }
  }
  // Rotation about Z is positive anticlockwise, the opposite of the wheel angle, hence the minus.
  if (turnImage) steeringWheelRect->transform()->SetEulerAngles({0, 0, -steeringWheelAngle});
  input = InputFor(steeringWheelAngle, maximum);
}

// Drops the finger and the output so a hidden wheel cannot go on steering. The angle is kept and
// winds back once Control runs again.
void TROVA_GVM_UISteeringWheelController::OnDisable() {
  steeringWheelPressed = false;
  input = 0;
}
