#include "racing/motorbike_controller.h"

#include <cmath>

#include "engine/core/engine.h"

using namespace engine;

namespace CVLN {

namespace {
constexpr float kReverseLimit = 10;  // in the speed unit
}  // namespace

TROVA_Motorbike_Controller::TROVA_Motorbike_Controller() {
  engineTorque = 1000;
  brakeTorque = 1000;
  boost = 2000;
  brakeForce = 8000;
  downforce = 100;
  steerHelper = 0.5f;
  wheelMass = 150;
  suspensionSpring = 60000;
  suspensionDamper = 4500;
}

void TROVA_Motorbike_Controller::Start() {
  if (!rigid) rigid = GetComponent<RigidBody>();
  if (RigidBody* body = rigid.get()) {
    body->constraints = body->constraints | RigidbodyConstraints::FreezeRotationZ;
    body->SetCenterOfMass(centerOfMass);
    body->drag = 0.01f;
    body->angularDrag = 0;
    body->maxAngularVelocity = 2;
  }
  wheeltransformList = {frontWheelTransform, rearWheelTransform};
  wheelcolliderList = {frontWheelCollider, rearWheelCollider};
  wheelsComponent.clear();
  for (const auto& wc : wheelcolliderList) wheelsComponent.emplace_back(wc ? wc->GetComponent<TROVA_Wheels>() : nullptr);
  SetUpWheels();
  SetUpForDrift();
  SetUpGearbox();
  SetUpAudio();
  SetUpMisc();
}

void TROVA_Motorbike_Controller::Update() {
  ShiftGear(rearWheelCollider ? rearWheelCollider->rpm() : 0.0f);
  UpdateEngineSound();
  DetectSkids();
  SpinWheels();
  SteerVisuals();
  UpdateSpeed();
}

void TROVA_Motorbike_Controller::FixedUpdate() {
  if (!rigid) return;
  if (controllable) Ride();
  WheelCollider* rear = rearWheelCollider.get();
  LimitSpeed(rear ? std::span<WheelCollider* const>(&rear, 1) : std::span<WheelCollider* const>());
  SteerVisuals();
  Downforce();
  Lean();
  StoreVelocityDir();
}

void TROVA_Motorbike_Controller::Ride() {
  WheelCollider* rear = rearWheelCollider.get();
  const auto driven = rear ? std::span<WheelCollider* const>(&rear, 1) : std::span<WheelCollider* const>();
  MotorTorque(driven);
  currentSteerAngle = SteerRange(maxSteerAngle, currentSpeed, topSpeed, 3);
  if (WheelCollider* front = frontWheelCollider.get())
    front->steerAngle = Mathf::Clamp(currentSteerAngle * steerInput, -maxSteerAngle, maxSteerAngle);
  Brake();
  SteerHelper(1);
  Traction(driven);
  ReverseState(kReverseLimit);
  Boost();
  Slipstream();
  Nitro();
}

void TROVA_Motorbike_Controller::Brake() {
  WheelCollider* rear = rearWheelCollider.get();
  WheelCollider* front = frontWheelCollider.get();
  if (!reversing && brakeInput > 0) {
    rigid->AddForce(-transform()->forward() * brakeForce);
    if (rear) {
      rear->brakeTorque = brakeInput * brakeTorque;
      rear->motorTorque = 0;
    }
  } else {
    if (rear) rear->brakeTorque = 0;
    if (front) front->brakeTorque = 0;
  }
  Coast();
  ShowBrakeLights(brakeInput > 0.3f);
}

// The wheel models turn with their colliders' spin, once a frame by the frame's time, so they
// roll at the speed the bike goes.
void TROVA_Motorbike_Controller::SpinWheels() {
  const float dt = Time::deltaTime();
  auto spin = [dt](const WheelCollider* wc, float& angle) {
    if (!wc) return;
    angle = std::fmod(angle + wc->rpm() / 60.0f * 360.0f * dt, 360.0f);
  };
  spin(frontWheelCollider.get(), frontSpin_);
  spin(rearWheelCollider.get(), rearSpin_);
  if (Transform* r = rearWheelTransform.get()) r->SetLocalRotation(Quaternion::Euler(rearSpin_, 0, 0));
}

// The front wheel model turns about its steering axis by the steer angle, spinning about its
// axle; the handlebars turn with it.
void TROVA_Motorbike_Controller::SteerVisuals() {
  const WheelCollider* wc = frontWheelCollider.get();
  const float steer = wc ? wc->steerAngle : 0.0f;
  if (Transform* f = frontWheelTransform.get()) f->SetLocalRotation(Quaternion::Euler(frontSpin_, steer, 0));
  if (Transform* bars = handlebars.get(); bars && wc)
    bars->SetLocalRotation(wc->transform()->localRotation() * Quaternion::Euler(0, steer, 0));
}

void TROVA_Motorbike_Controller::Lean() {
  Transform* body = chassis.get();
  RigidBody* rb = rigid.get();
  if (!body || !rb || playingBack) return;
  const float dt = Time::deltaTime();
  const float yawRate = transform()->InverseTransformDirection(rb->angularVelocity()).y;  // rad/s
  const float want = leanAmount * yawRate * (velocityDir.z > 0 ? -1.0f : 1.0f);
  lean = Mathf::Clamp(Mathf::Lerp(lean, want, dt * leanDamping), -maxLeanAngle, maxLeanAngle);
  body->SetLocalRotation(Quaternion::Euler(0, body->localEulerAngles().y, lean));
  // The frozen roll keeps the body upright; any drift the solver leaves is taken out here (only
  // when there is some, as moving the body by code costs it a step of interpolation).
  const Vector3 e = transform()->eulerAngles();
  if (std::fabs(Mathf::DeltaAngle(0, e.z)) > 0.05f) rb->SetRotation(Quaternion::Euler(e.x, e.y, 0));
  rb->SetCenterOfMass(Vector3::Scale(centerOfMass, transform()->localScale()));
}

}  // namespace CVLN
