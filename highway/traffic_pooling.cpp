/*
 * Keeps a fixed pool of traffic cars circulating around the camera instead of creating and
 * destroying them during the run. Start finds the camera and fills the pool with inactive copies.
 * While animateNow allows it, Update compares the z of the pooled cars with the camera's and sends
 * those outside the window to ReAlignTraffic, which draws a lane and a distance and moves the car
 * there. A car whose trigger volume then meets another's is switched off but stays in the pool,
 * and it is tried again once the camera has left it behind.
 */
#include "highway/traffic_pooling.h"

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "highway/gameplay_handler.h"
#include "highway/traffic_car.h"

using namespace engine;

bool TROVA_ZR_TrafficPooling::animateNow() const {
  TROVA_ZR_GamePlayHandler* h = TROVA_ZR_GamePlayHandler::Instance();
  return !h || h->gameStarted;
}

void TROVA_ZR_TrafficPooling::OnEnable() { instance.Claim(*this); }
void TROVA_ZR_TrafficPooling::OnDisable() { instance.Release(*this); }

void TROVA_ZR_TrafficPooling::Start() {
  if (Camera* c = Camera::main()) reference = c->transform();
  CreateTraffic();
}

void TROVA_ZR_TrafficPooling::CreateTraffic() {
  for (const TrafficCars& entry : trafficCars) {
    if (!entry.trafficCar) continue;
    for (int i = 0; i < entry.frequence; ++i) {
      GameObject* copy = Instantiate(*entry.trafficCar);
      // A copy without the car component is still made and switched off, but never joins the pool.
      if (auto* car = copy->GetComponent<TROVA_ZR_TrafficCar>()) _trafficCars.emplace_back(car);
      copy->SetActive(false);
    }
  }
}

void TROVA_ZR_TrafficPooling::Update() {
  if (animateNow()) AnimateTraffic();
}

void TROVA_ZR_TrafficPooling::AnimateTraffic() {
  if (!reference) return;
  for (size_t i = 0; i < _trafficCars.size(); ++i) {
    TROVA_ZR_TrafficCar* car = _trafficCars[i];
    if (!car) continue;
    const float camZ = reference->position().z;
    const float z = car->transform()->position().z;
    // With the camera at z 1000, cars below 985 or above 1325 are re-placed.
    if (camZ > z + 15 || camZ < z - 325) ReAlignTraffic(*car);
  }
}

void TROVA_ZR_TrafficPooling::ReAlignTraffic(TROVA_ZR_TrafficCar& car) {
  if (!car.gameObject()->activeSelf()) car.gameObject()->SetActive(true);
  if (lines.empty() || !reference) return;
  car.currentLine = Random::Range(0, static_cast<int>(lines.size()));
  const Transform* lane = lines[static_cast<size_t>(car.currentLine)];
  const float x = lane ? lane->position().x : 0.0f;
  const Vector3 at{x, car.transform()->position().y, reference->position().z + static_cast<float>(Random::Range(100, 300))};
  TROVA_ZR_GamePlayHandler* h = TROVA_ZR_GamePlayHandler::Instance();
  // In two-way mode the lanes at x 0 or below face back down the road; a null lane counts as x 0
  // and so faces back too.
  const bool facing = h && h->mode == TROVA_ZR_GamePlayHandler::Mode::TwoWay && x <= 0;
  const Quaternion rot = facing ? Quaternion::Euler(0, 180, 0) : Quaternion::identity();
  car.transform()->SetPositionAndRotation(at, rot);
  if (car.rigid) {
    car.rigid->SetPosition(at);
    car.rigid->SetRotation(rot);
  }
  car.gameObject()->SendMessage("OnReAligned");
  if (car.triggerCollider && CheckIfClipping(*car.triggerCollider)) car.gameObject()->SetActive(false);
}

// Inactive cars are skipped, so a car switched off for clipping does not block the place it holds.
bool TROVA_ZR_TrafficPooling::CheckIfClipping(const BoxCollider& bound) const {
  const Bounds mine = bound.bounds();
  for (const auto& h : _trafficCars) {
    const TROVA_ZR_TrafficCar* other = h;
    if (!other || !other->gameObject()->activeInHierarchy()) continue;
    if (bound.transform()->IsChildOf(*other->transform())) continue;  // the volume's own car
    if (!other->triggerCollider) continue;
    if (TROVA_ZR_BoundsExtension::ContainBounds(*bound.transform(), mine, other->triggerCollider->bounds())) return true;
  }
  return false;
}
