/*
 * Turns keyboard and game controller input into one set of racer inputs per frame, and moves a
 * camera behind a racer. The driver takes the racer's seat when enabled, hands itself over with
 * each Drive call and leaves the seat when disabled. The camera works in LateUpdate, easing
 * towards a point found from the racer's position, heading and speed. Both reach the racer through
 * a handle and neither drives nor moves while it is empty.
 */
#include "content/racing/race_drivers.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "racing/motorbike_controller.h"

using namespace engine;

namespace content {

void DeviceDriver::OnEnable() {
  if (!racer) racer = GetComponent<CVLN::RaceVehicle>();
  if (CVLN::RaceVehicle* r = racer.get()) r->seat.Take(*this);
}

void DeviceDriver::OnDisable() {
  if (CVLN::RaceVehicle* r = racer.get()) r->seat.Leave(*this);
}

void DeviceDriver::Update() {
  CVLN::RaceVehicle* r = racer.get();
  if (!r) return;
  const float vertical = Input::GetAxis("Vertical");
  CVLN::RacerInputs in;
  in.motor = std::max(Mathf::Clamp01(vertical), Mathf::Clamp01(Input::GetAxis("RT")));
  in.brake = std::max(Mathf::Clamp01(-vertical), Mathf::Clamp01(Input::GetAxis("LT")));
  const float stick = Input::GetAxis("LeftAnalogHorizontal");
  // The larger deflection wins with its sign kept: stick -0.6 against axis 0.3 steers -0.6, and a
  // tie goes to the axis.
  in.steer = Mathf::Clamp(std::fabs(stick) > std::fabs(Input::GetAxis("Horizontal")) ? stick : Input::GetAxis("Horizontal"), -1.0f, 1.0f);
  in.handbrake = std::max(Mathf::Clamp01(Input::GetAxis("Jump")), Input::GetButton("B") ? 1.0f : 0.0f);
  in.nitro = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::F) || Input::GetButton("A");
  if (in.brake > 0) in.motor = 0;
  r->Drive(*this, in);
}

void RacerCamera::Start() {
  if (const CVLN::RaceVehicle* r = racer.get()) {
    const Transform* t = r->transform();
    transform()->SetPosition(t->position() - t->forward() * distance + Vector3::up() * height);
    transform()->LookAt(t->position() + Vector3::up() * lookHeight);
  }
}

void RacerCamera::FitTo(const CVLN::RaceVehicle& r) {
  if (r.GetComponent<CVLN::TROVA_Motorbike_Controller>()) {
    distance = 5;
    height = 2;
    lookHeight = 0.9f;
  } else if (const auto* body = r.transform()->Find("Body Collider")) {
    // Far enough behind a bus to see over it and down the road.
    const float length = body->gameObject()->GetComponent<BoxCollider>()->size.z;
    distance = length * 0.8f + 5;
    height = 5;
    lookHeight = 2;
  }
}

void RacerCamera::LateUpdate() {
  if (!racer && followPlayer) {
    if (GameObject* p = GameObject::FindWithTag("Player")) {
      if (auto* v = p->GetComponent<CVLN::RaceVehicle>()) {
        racer = v;
        FitTo(*v);
        // Jumps straight to the new place; otherwise the camera would glide in from wherever it
        // stood.
        Start();
      }
    }
  }
  const CVLN::RaceVehicle* r = racer.get();
  if (!r) return;
  const Transform* t = r->transform();
  Vector3 back = t->forward();
  back.y = 0;
  back = back.normalized();
  // A racer pointing straight up or down has no level heading left, so world forward stands in.
  if (back.sqrMagnitude() == 0) back = Vector3::forward();
  const float far = distance + r->speedMetresPerSecond() * distancePerSpeed;
  const Vector3 want = t->position() - back * far + Vector3::up() * height;
  // The exponential makes the easing independent of frame rate and keeps k below 1: at smoothing 5
  // and 1/60 s it is about 0.08.
  const float k = 1 - std::exp(-smoothing * Time::unscaledDeltaTime());
  transform()->SetPosition(Vector3::Lerp(transform()->position(), want, k));
  transform()->LookAt(t->position() + back * 4 + Vector3::up() * lookHeight);
}

}  // namespace content
