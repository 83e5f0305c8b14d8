// The race car's set-up and its frame update.
#include "racing/car_controller.h"

#include "racing/drift_point_controller.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

using namespace engine;

namespace CVLN {

RacerInputs TROVA_Car_Controller::inputs() const {
  return {motorInput, brakeInput, steerInput, handbrakeInput, usingNitro};
}

// The base class takes the shared inputs; the handbrake is the one stored here.
void TROVA_Car_Controller::ApplyInputs(const RacerInputs& in) {
  RaceVehicle::ApplyInputs(in);
  handbrakeInput = in.handbrake;
}

void TROVA_Car_Controller::Start() {
  if (!rigid) rigid = GetComponent<RigidBody>();
  if (RigidBody* body = rigid.get()) {
    body->SetCenterOfMass(centerOfMass);
    body->drag = 0.01f;
    body->angularDrag = 0;
  }

  wheeltransformList = {FL_Wheel, FR_Wheel, RL_Wheel, RR_Wheel};
  wheelcolliderList = {FL_WheelCollider, FR_WheelCollider, RL_WheelCollider, RR_WheelCollider};
  wheelsComponent.clear();
  // A missing collider still adds a null entry, so indexes stay in step with wheelcolliderList and
  // 3 remains the rear-right wheel.
  for (const auto& wc : wheelcolliderList)
    wheelsComponent.emplace_back(wc ? wc->GetComponent<TROVA_Wheels>() : nullptr);
  SetUpWheels();
  // SetUpForDrift must stay the first operand: it does set-up work as well as answering, and a
  // rear-driven car would skip it if the propulsion test came first.
  if (SetUpForDrift() && _propulsion == Propulsion::FWD) {
    _propulsion = Propulsion::RWD;
    Debug::Log("Setting propulsion to RWD for the drift race");
  }

  SetUpGearbox();
  SetUpAudio();
  SetUpMisc();
}

void TROVA_Car_Controller::Update() {
  ShiftGear(FL_WheelCollider ? FL_WheelCollider->rpm() : 0.0f);
  UpdateEngineSound();
  WheelVisuals();
  DetectSkids();
  DetectDrift();
  // With no rear-right TROVA_Wheels the flag keeps its last value.
  if (wheelsComponent.size() > 3)
    if (const TROVA_Wheels* rr = wheelsComponent[3].get()) onPenaltySurface = rr->wheelOnPenaltySurface;
  UpdateSpeed();
}

void TROVA_Car_Controller::DetectDrift() {
  auto* scorer = GetComponent<TROVA_DriftPointController>();
  if (!scorer) return;
  WheelHit hit;
  const WheelCollider* rl = RL_WheelCollider.get();
  // The slip's size is tested, so slides to either side count. A rear-left wheel that is missing
  // or off the ground clears the flag, because GetGroundHit fails before the slip is read.
  scorer->drifting = rl && rl->GetGroundHit(hit) && std::fabs(hit.sidewaysSlip) > sidewaySlipLimit;
}

void TROVA_Car_Controller::WheelVisuals() {
  for (size_t i = 0; i < wheeltransformList.size() && i < wheelcolliderList.size(); ++i) {
    Transform* model = wheeltransformList[i].get();
    const WheelCollider* wc = wheelcolliderList[i].get();
    if (!model || !wc) continue;
    Vector3 p;
    Quaternion q;
    wc->GetWorldPose(p, q);
    model->SetPositionAndRotation(p, q);
  }
}

}  // namespace CVLN
