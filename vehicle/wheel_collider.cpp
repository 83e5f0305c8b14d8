/*
 * Runs one wheel of a vehicle. Each physics step turns the car's pedals, steering and handbrake
 * into motor torque, brake torque and steer angle on the physics wheel, then sets grip from the
 * surface below and measures slip; each frame poses the visible model, which the caliper follows.
 * The torque setters replace the earlier value rather than add to it, so the order of calls in
 * FixedUpdate decides which one holds. Frictions runs before SkidMarks and therefore works with
 * the slip measured in the previous step.
 */
#include "vehicle/wheel_collider.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "vehicle/car_controller.h"

using namespace engine;

// Looked up on first use, so it also works before Awake; while nothing is found it returns null
// and the next call searches again.
WheelCollider* TROVA_GVM_WheelCollider::wheelCollider() {
  if (!wheel_) wheel_ = GetComponent<WheelCollider>();
  return wheel_;
}

// A wheel with a car uses whatever settings the car hands out; only a wheel without one fetches
// and keeps its own.
TROVA_GVM_Settings& TROVA_GVM_WheelCollider::GVMSettings() {
  if (carController) return carController->GVMSettings();
  if (!settings_) settings_ = TROVA_GVM_Settings::InstanceOrDefaults();
  return *settings_;
}

TROVA_GVM_GroundMaterials& TROVA_GVM_WheelCollider::GVMGroundMaterials() {
  if (!ground_) ground_ = TROVA_GVM_GroundMaterials::InstanceOrDefaults();
  return *ground_;
}

bool TROVA_GVM_WheelCollider::IsFront() const {
  return carController && (carController->FrontLeftWheelCollider == this || carController->FrontRightWheelCollider == this);
}
bool TROVA_GVM_WheelCollider::IsRear() const {
  return carController && (carController->RearLeftWheelCollider == this || carController->RearRightWheelCollider == this);
}
bool TROVA_GVM_WheelCollider::IsExtraRear() const {
  if (!carController) return false;
  for (const auto& w : carController->ExtraRearWheelsCollider)
    if (w == this) return true;
  return false;
}

void TROVA_GVM_WheelCollider::Awake() {
  // Has to come first: GVMSettings below asks the car when there is one.
  carController = GetComponentInParent<TROVA_GVM_CarControllerV3>();
  rigid = carController ? carController->GetComponent<RigidBody>() : nullptr;
  allWheelColliders.clear();
  for (auto* w : GetComponentsInChildren<TROVA_GVM_WheelCollider>(true))
    if (w != this) allWheelColliders.emplace_back(w);

  terrain_ = FindObjectOfType<TerrainCollider>();
  TROVA_GVM_Settings& s = GVMSettings();
  if (!s.dontUseSkidmarks) {
    // A sink already in the scene is reused; the template is instantiated only when there is none.
    skidmarks = FindObjectOfType<SkidmarkSink>();
    if (!skidmarks && s.skidmarksManager) {
      GameObject* m = Instantiate(*s.skidmarksManager, Vector3::zero(), Quaternion::identity());
      skidmarks = m->GetComponentInChildren<SkidmarkSink>();
    }
  }
  WheelCollider* wc = wheelCollider();
  if (!wc) return;
  // A 9000 kg body gives each wheel 600 kg, whatever mass the wheel was set up with.
  if (s.useFixedWheelColliders && rigid) wc->mass = rigid->mass / 15;
  // These copies are the working curves: Frictions changes only their stiffness and writes them
  // back whole, so the shape set here lasts.
  forwardFrictionCurve = wc->forwardFriction;
  sidewaysFrictionCurve = wc->sidewaysFriction;
  if (s.behaviorType == TROVA_GVM_Settings::BehaviorType::LaneRunner) {
    // Peak and asymptote values are equal, so a tyre in full slide keeps the grip it had at the
    // peak.
    for (WheelFrictionCurve* c : {&forwardFrictionCurve, &sidewaysFrictionCurve}) {
      c->extremumSlip = 0.25f;
      c->extremumValue = 2;
      c->asymptoteSlip = 2;
      c->asymptoteValue = 2;
    }
    wc->forceAppPointDistance = Mathf::Clamp(wc->forceAppPointDistance, 0.15f, 1.0f);
  }
  wc->forwardFriction = forwardFrictionCurve;
  wc->sidewaysFriction = sidewaysFrictionCurve;

  // One slot per record, so emitter i belongs to record i; each is made the first time its surface
  // makes this wheel slip (WheelParticlesFor), so a long list of surfaces costs nothing until
  // driven on.
  if (!s.dontUseAnyParticleEffects) {
    allWheelParticles.assign(GVMGroundMaterials().frictions.size(), {});
    particlesTried_.assign(allWheelParticles.size(), false);
  }
  SkidSoundSetUp();
}

// Returns the emitter for a surface record, building it on the first request. Null means particles
// are off (the list is then empty), the record has no template, or the template holds no emitter.
WheelParticles* TROVA_GVM_WheelCollider::WheelParticlesFor(size_t record) {
  if (record >= allWheelParticles.size()) return nullptr;
  if (particlesTried_[record]) return allWheelParticles[record];
  // Marked before the checks, so a record that yields nothing is not tried again on every slipping
  // step.
  particlesTried_[record] = true;
  const auto& frictions = GVMGroundMaterials().frictions;
  if (record >= frictions.size() || !frictions[record].groundParticles) return nullptr;
  GameObject* g = Instantiate(*frictions[record].groundParticles, transform()->position(), transform()->rotation());
  g->transform()->SetParent(transform(), false);
  g->transform()->SetLocalPosition(Vector3::zero());
  g->transform()->SetLocalRotation(Quaternion::identity());
  WheelParticles* p = g->GetComponentInChildren<WheelParticles>();
  // Starts silent; Frictions switches it on in the same step if the wheel is slipping on this
  // surface.
  if (p) p->SetEmitting(false);
  if (particleStartColor) {
    for (ParticleSystem* ps : g->GetComponentsInChildren<ParticleSystem>(true)) ps->startColor = ps->startColor2 = *particleStartColor;
  }
  allWheelParticles[record] = p;
  // Lists the records whose template was instantiated, so the per-step loop skips the untouched
  // ones. The emitter itself may still be null, which is why users of this list test it.
  made_.push_back(record);
  return p;
}

void TROVA_GVM_WheelCollider::SetParticleStartColor(Color color) {
  // Kept as well as applied, so emitters built later take the same colour.
  particleStartColor = color;
  for (const size_t i : made_) {
    WheelParticles* p = allWheelParticles[i];
    if (!p) continue;
    for (ParticleSystem* ps : p->gameObject()->GetComponentsInChildren<ParticleSystem>(true)) ps->startColor = ps->startColor2 = color;
  }
}

// Reads the colour from the first built emitter that has a particle system, and falls back to the
// requested colour, which may be unset.
std::optional<Color> TROVA_GVM_WheelCollider::ParticleStartColor() const {
  for (const auto& h : allWheelParticles) {
    const WheelParticles* p = h;
    if (!p) continue;
    if (const auto* ps = p->gameObject()->GetComponentInChildren<ParticleSystem>(true)) return ps->startColor;
  }
  return particleStartColor;
}

void TROVA_GVM_WheelCollider::FixedUpdate() {
  WheelCollider* wc = wheelCollider();
  TROVA_GVM_CarControllerV3* car = carController;
  if (!wc || !car || !car->isActiveAndEnabled()) return;
  const float scale = car->transform()->lossyScale().y;
  // ApplyMotorTorque feeds this to the gear's torque curve, so it is refreshed before any torque
  // is applied. 290 rpm on a 0.5 radius at scale 1 gives 50.
  wheelRPMToSpeed = wc->rpm() * wc->radius / 2.9f * scale;

  const float T = car->engineTorque;
  const bool front = IsFront(), rear = IsRear(), extra = IsExtraRear();
  switch (car->_wheelTypeChoise) {
    case TROVA_GVM_CarControllerV3::WheelType::FWD:
      if (front) ApplyMotorTorque(T);
      break;
    case TROVA_GVM_CarControllerV3::WheelType::RWD:
      if (rear) ApplyMotorTorque(T);
      break;
    case TROVA_GVM_CarControllerV3::WheelType::AWD:
      ApplyMotorTorque(T * 0.5f);
      break;
    case TROVA_GVM_CarControllerV3::WheelType::BIASED:
      // With T = 1000 and a bias of 60, each front wheel gets 200 and each rear wheel 300.
      if (front) ApplyMotorTorque(T * (100 - car->biasedWheelTorque) / 100 * 0.5f);
      if (rear) ApplyMotorTorque(T * car->biasedWheelTorque / 100 * 0.5f);
      break;
  }
  // Comes after the switch so that it replaces the AWD half share: an extra rear wheel with this
  // option gets the full T.
  if (extra && car->applyEngineTorqueToExtraRearWheelColliders) ApplyMotorTorque(T);

  if (front) ApplySteering();

  const float hb = car->_handbrakeInput();
  // Past 0.1 the handbrake takes over from the pedal and acts on the rear pair at up to 1.5 times
  // the brake torque. Otherwise the pedal brakes the front wheels fully and the others at half.
  if (hb > 0.1f) {
    if (rear) ApplyBrakeTorque(car->brakeTorque * 1.5f * hb);
  } else {
    const float b = car->brakeTorque * Mathf::Clamp01(car->_brakeInput());
    ApplyBrakeTorque(front ? b : b * 0.5f);
  }

  // Stability control brakes a single wheel, and the sign of the slip picks the side. With e = 500
  // and a frontSlip of -0.4 while understeering, the rear left wheel gets 200 and the rear right
  // 0, in place of the pedal's value.
  if (car->ESP && hb < 0.5f) {
    const float e = car->brakeTorque * car->ESPStrength;
    if (car->underSteering) {
      if (car->RearLeftWheelCollider == this) ApplyBrakeTorque(e * Mathf::Max(-car->frontSlip, 0.0f));
      if (car->RearRightWheelCollider == this) ApplyBrakeTorque(e * Mathf::Max(car->frontSlip, 0.0f));
    }
    if (car->overSteering) {
      if (car->FrontLeftWheelCollider == this) ApplyBrakeTorque(e * Mathf::Max(-car->rearSlip, 0.0f));
      if (car->FrontRightWheelCollider == this) ApplyBrakeTorque(e * Mathf::Max(car->rearSlip, 0.0f));
    }
  }

  if (!car->isSleeping) {
    Frictions();
    SkidMarks();
    SkidSound();
  }
}

void TROVA_GVM_WheelCollider::ApplyMotorTorque(float q) {
  WheelCollider* wc = wheelCollider();
  TROVA_GVM_CarControllerV3* car = carController;
  if (!wc || !car) return;
  if (car->TCS) {
    WheelHit hit;
    wc->GetGroundHit(hit);
    // Below 100 rpm in either direction traction control stays out and the torque passes
    // unchanged.
    if (std::fabs(wc->rpm()) >= 100) {
      const float s = hit.forwardSlip;
      if (s > 0.25f) {
        car->TCSAct = true;
        // With q = 1000, slip 0.5 and strength 0.5 the cut is 250, leaving 750. The cut never
        // exceeds the engine torque.
        q -= Mathf::Clamp(s * q * car->TCSStrength, 0.0f, car->engineTorque);
      } else {
        car->TCSAct = false;
        // Slip from 0 to 0.25 clamps to no change; negative slip reduces a positive q in the same
        // proportion as above.
        q += Mathf::Clamp(s * q * car->TCSStrength, -car->engineTorque, 0.0f);
      }
    } else {
      car->TCSAct = false;
    }
  }
  if (car->speed > car->maxspeed || !car->engineRunning) q = 0;
  // A gear beyond the list uses the last curve. With no curves the index means nothing, and the
  // emptiness test below keeps it from being used.
  const auto g = static_cast<size_t>(Mathf::Clamp(car->currentGear, 0, static_cast<int>(car->engineTorqueCurve.size()) - 1));
  const float curve = car->engineTorqueCurve.empty()
                          ? 0.0f
                          : car->engineTorqueCurve[g].Evaluate(wheelRPMToSpeed * static_cast<float>(car->direction));
  // A plain product, so a fully pressed clutch, a released pedal or a zero on the curve each cuts
  // the drive entirely. The direction gives the torque its sign.
  const float torque = car->_boostInput() * q * (1 - car->clutchInput) * car->_gasInput() * curve *
                       static_cast<float>(car->direction);
  // One non-finite value handed to the physics could spread through the whole body, so it becomes
  // 0.
  wc->motorTorque = std::isfinite(torque) ? torque : 0.0f;
}

void TROVA_GVM_WheelCollider::ApplyBrakeTorque(float b) {
  WheelCollider* wc = wheelCollider();
  TROVA_GVM_CarControllerV3* car = carController;
  if (!wc || !car) return;
  // Handbrake use beyond 0.1 bypasses the anti-lock, so the rear wheels can lock.
  if (car->ABS && car->_handbrakeInput() <= 0.1f) {
    WheelHit hit;
    wc->GetGroundHit(hit);
    // The clamp makes any brake torque of 1 or more count as full, so this compares the slip
    // itself while braking. Slip 0.4 against a threshold of 0.35 releases the brake for this step;
    // the next step decides anew.
    if (std::fabs(hit.forwardSlip) * Mathf::Clamp01(b) >= car->ABSThreshold) {
      car->ABSAct = true;
      b = 0;
    } else {
      car->ABSAct = false;
    }
  }
  wc->brakeTorque = std::isfinite(b) && b > 0 ? b : 0.0f;
}

float TROVA_GVM_WheelCollider::HeadingCorrection(const TROVA_GVM_CarControllerV3& car) {
  return car.roadPooling ? kHeadingCorrection * car.verticalAngle : 0.0f;
}

void TROVA_GVM_WheelCollider::ApplySteering() {
  WheelCollider* wc = wheelCollider();
  TROVA_GVM_CarControllerV3* car = carController;
  if (!wc || !car) return;
  const float s = car->steerAngle;
  float a = car->steerInput * s;
  // The heading correction and the road-edge limits belong to the highway: with no road in the
  // scene the vehicle steers freely.
  if (HighwayRoad* road = car->roadPooling) {
    a += HeadingCorrection(*car);
    const float x = car->transform()->position().x;
    // Past the right edge only steering to the left survives, then the road-angle term is added:
    // with s = 30, an angle of 12 becomes 0 while -12 stays. The left edge mirrors this. roadWidth
    // is measured from x = 0 to each side.
    if (x > road->roadWidth) {
      a = Mathf::Clamp(a, -s, 0.0f) + kRoadEdgeCorrection * car->roadAngle;
    } else if (x < -road->roadWidth) {
      a = Mathf::Clamp(a, 0.0f, s) + kRoadEdgeCorrection * car->roadAngle;
    }
  }
  wc->steerAngle = std::isfinite(a) ? a : 0.0f;
}

// Finds the surface record under the wheel. Record 0 is the fallback for no contact, an unknown
// material or a spot off the weight map.
int TROVA_GVM_WheelCollider::GroundMaterialIndex() {
  WheelCollider* wc = wheelCollider();
  WheelHit hit;
  if (!wc || !wc->GetGroundHit(hit) || hit.point == Vector3::zero()) return 0;
  TROVA_GVM_GroundMaterials& gm = GVMGroundMaterials();
  const Collider* touched = hit.collider;
  const std::shared_ptr<PhysicMaterial> material = touched ? touched->sharedMaterial : nullptr;
  int index = -1;
  // The loop runs to the end, so when several records share a material the last one wins.
  for (size_t i = 0; i < gm.frictions.size(); ++i)
    if (gm.frictions[i].groundMaterial == material) index = static_cast<int>(i);
  if (index >= 0) return index;
  if (gm.useTerrainSplatMapForGroundFrictions && material && material == gm.terrainPhysicMaterial && terrain_ &&
      terrain_->terrainData) {
    // Outside the weight map (or with more layers than records) the fallback record holds.
    int x = 0, z = 0;
    if (!terrain_->WorldToAlphamap(transform()->position(), x, z)) return 0;
    const TerrainData& d = *terrain_->terrainData;
    // Limited to the number of records so that a layer number is always a valid record index.
    const int layers = Mathf::Min(d.alphamapLayers(), static_cast<int>(gm.frictions.size()));
    int found = 0;
    // Picks the highest-numbered layer with any weight, not the heaviest: weights 0.9, 0, 0.1 give
    // layer 2.
    for (int i = 0; i < layers; ++i)
      if (d.GetAlphamap(x, z, i) > 0) found = i;
    return found;
  }
  return 0;
}

void TROVA_GVM_WheelCollider::Frictions() {
  WheelCollider* wc = wheelCollider();
  TROVA_GVM_CarControllerV3* car = carController;
  if (!wc || !car) return;
  const int g = GroundMaterialIndex();
  // The index can be the fallback 0, so the list must hold at least one record.
  const auto& r = GVMGroundMaterials().frictions[static_cast<size_t>(g)];
  // A hard handbrake takes 30 percent off the rear wheels' sideways grip, which lets the tail
  // slide.
  const float h = IsRear() && car->_handbrakeInput() > 0.7f ? 0.7f : 1.0f;
  forwardFrictionCurve.stiffness = r.forwardStiffness;
  sidewaysFrictionCurve.stiffness = h * r.sidewaysStiffness * tractionHelpedSidewaysStiffness;
  wc->forwardFriction = forwardFrictionCurve;
  wc->sidewaysFriction = sidewaysFrictionCurve;
  wc->wheelDampingRate = r.damp;
  audioClip = r.groundSound;
  const bool slipping = wheelSlipAmountSideways > r.slip || wheelSlipAmountForward > r.slip;
  // Called before the loop so that a newly built emitter is already in made_ and starts this step.
  if (slipping) WheelParticlesFor(static_cast<size_t>(g));
  for (const size_t i : made_) {
    WheelParticles* p = allWheelParticles[i];
    if (!p) continue;
    // Only the emitter of the current surface may run; moving onto another surface stops the old
    // one.
    const bool on = static_cast<int>(i) == g && slipping;
    if (p->emitting() != on) p->SetEmitting(on);
  }
}

void TROVA_GVM_WheelCollider::SkidMarks() {
  WheelCollider* wc = wheelCollider();
  if (!wc) return;
  WheelHit hit;
  wc->GetGroundHit(hit);
  // Stored before the sink is checked, because Frictions needs the slip even when no marks are
  // drawn.
  wheelSlipAmountSideways = std::fabs(hit.sidewaysSlip);
  wheelSlipAmountForward = std::fabs(hit.forwardSlip);
  totalSlip = wheelSlipAmountSideways + wheelSlipAmountForward;
  SkidmarkSink* marks = skidmarks;
  if (!marks) return;
  const Vector3 v = rigid ? rigid->velocity() : Vector3{};
  // Marks need a body moving faster than 1 m/s; without a rigid body the velocity is zero and none
  // are drawn.
  if ((wheelSlipAmountForward > startSlipValue || wheelSlipAmountSideways > startSlipValue) && v.magnitude() > 1) {
    // The point is moved ahead by two physics steps of travel, 0.8 m at 20 m/s with a 0.02 s step.
    // Passing the previous index links this mark to the last one.
    lastSkidmark = marks->AddSkidMark(hit.point + v * (2 * Time::fixedDeltaTime()), hit.normal,
                                      0.5f * wheelSlipAmountForward + 0.5f * wheelSlipAmountSideways, lastSkidmark);
  } else {
    // Breaks the chain, so the next slide does not join up with this one.
    lastSkidmark = -1;
  }
}

void TROVA_GVM_WheelCollider::Update() {
  TROVA_GVM_CarControllerV3* car = carController;
  WheelCollider* wc = wheelCollider();
  if (!car || !wc || !car->isActiveAndEnabled() || car->isSleeping) return;
  if (!wheelModel) {
    Debug::LogError(gameObject()->name + " wheel of the " + car->gameObject()->name +
                    " is missing wheel model. This wheel is disabled");
    // Switching itself off also keeps the error from repeating every frame.
    SetEnabled(false);
    return;
  }
  const float dt = Time::deltaTime();
  const float scaleY = transform()->lossyScale().y;
  float target = wc->suspensionDistance;
  WheelHit hit;
  if (wc->GetGroundHit(hit)) {
    const float d = Vector3::Dot(transform()->position() - hit.point, transform()->up());
    // On the ground 1 is fully compressed and 0 fully extended. At scale 1 with radius 0.5,
    // suspension 0.2 and the ground 0.6 away, this gives 0.5, which lowers the model by 0.1 below.
    // Without suspension travel it is 1, so nothing is divided by zero and the model is not moved.
    target = wc->suspensionDistance > 0 ? 1 - (d - wc->radius * scaleY) / wc->suspensionDistance : 1.0f;
  }
  // Closes part of the gap each frame to smooth bumps: half of it at 100 frames per second.
  compression = Mathf::Lerp(compression, target, dt * 50);
  Vector3 p = transform()->position();
  p.y += (compression - 1) * wc->suspensionDistance;
  wheelModel->SetPosition(p);
  // One rpm is 6 degrees per second. The remainder keeps the angle small, so it does not lose
  // precision on a long drive.
  wheelRotation = std::fmod(wheelRotation + wc->rpm() * 6 * dt, 360.0f);
  const Quaternion r = transform()->rotation();
  wheelModel->SetRotation(r * Quaternion::Euler(wheelRotation, wc->steerAngle, r.z));
  // Mirrored by side, so left and right wheels lean opposite ways.
  const float side = transform()->localPosition().x > 0 ? camber : -camber;
  transform()->SetLocalRotation(Quaternion::AngleAxis(side, Vector3::forward()));
}

void TROVA_GVM_Caliper::Start() {
  if (!wheelCollider) {
    Debug::LogError("Wheel collider is not selected for the caliper " + gameObject()->name + ", disabling it");
    SetEnabled(false);
    return;
  }
  // The pivot sits at the wheel's centre, so turning it swings the caliper round the wheel instead
  // of about its own origin.
  GameObject* p = GameObject::Create("Pivot_" + gameObject()->name, wheelCollider->transform());
  p->transform()->SetLocalPosition(Vector3::zero());
  // Keeps the world pose, so the caliper stays where it was modelled.
  transform()->SetParent(p->transform(), true);
  pivot_ = p->transform();
  // Steering is applied to this rest rotation each frame, so it does not build up.
  defLocalRotation_ = p->transform()->localRotation();
}

void TROVA_GVM_Caliper::Update() {
  if (!wheelCollider || !pivot_ || !wheelCollider->wheelModel || !wheelCollider->wheelCollider()) return;
  Vector3 p = pivot_->position();
  // Only the height is taken from the model, so the caliper rides with the suspension.
  p.y = wheelCollider->wheelModel->position().y;
  pivot_->SetPosition(p);
  // Uses the steer angle alone: the caliper turns with the wheel but does not spin with it.
  pivot_->SetLocalRotation(defLocalRotation_ *
                           Quaternion::AngleAxis(wheelCollider->wheelCollider()->steerAngle, Vector3::up()));
}
