/*
 * Turns driver input into drivetrain state for one vehicle and orders the work of each frame and
 * physics step. Update settles who holds the seat, reads the keyboard into the raw inputs and runs
 * sounds, self-righting and damage, while FixedUpdate runs the engine, gearbox, clutch, driving
 * aids and highway helpers in a fixed order. The effective-input getters sit between the two: they
 * combine raw inputs with speed, direction, changingGear and cutGas, so a gear change or the rev
 * limiter cuts the throttle without touching gasInput. Gear changes and delayed engine starts are
 * coroutines that change this shared state after a wait.
 */
#include "vehicle/car_controller.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "vehicle/chassis/chassis.h"
#include "vehicle/wheel_collider.h"

using namespace engine;

// The settings are looked up on first use and kept in settings_, so a call made before Awake gets
// them too. The const getters below cast const away because that first call fills the cache.
TROVA_GVM_Settings& TROVA_GVM_CarControllerV3::GVMSettings() {
  if (!settings_) settings_ = TROVA_GVM_Settings::InstanceOrDefaults();
  return *settings_;
}

bool TROVA_GVM_CarControllerV3::automaticGear() const {
  return const_cast<TROVA_GVM_CarControllerV3*>(this)->GVMSettings().useAutomaticGear;
}
bool TROVA_GVM_CarControllerV3::runEngineAtAwake() const {
  return const_cast<TROVA_GVM_CarControllerV3*>(this)->GVMSettings().runEngineAtAwake;
}
bool TROVA_GVM_CarControllerV3::autoReverse() const {
  return const_cast<TROVA_GVM_CarControllerV3*>(this)->GVMSettings().autoReverse;
}

// ---- effective inputs ----

float TROVA_GVM_CarControllerV3::_gasInput() const {
  // ChangeGear and RevLimiter cut the throttle through these flags alone, so the raw pedal value
  // is intact when they clear. KillEngine sets fuelInput to 0, so a killed engine passes no
  // throttle either.
  if (fuelInput <= 0.25f || changingGear || cutGas) return 0;
  if (automaticGear() && direction != 1) return Mathf::Clamp01(brakeInput);  // the brake pedal drives in reverse
  return Mathf::Clamp01(gasInput + minGasInput);
}

float TROVA_GVM_CarControllerV3::_brakeInput() const {
  if (speed <= minimumSpeed) return 0;
  if (automaticGear()) {
    if (cutGas) return 0;
    // Mirrors the swap in _gasInput: with an automatic box, any direction but forward, neutral
    // included, makes the gas pedal the brake.
    if (direction != 1) return Mathf::Clamp01(gasInput);
  }
  return Mathf::Clamp01(brakeInput);
}

float TROVA_GVM_CarControllerV3::_handbrakeInput() const { return speed < minimumSpeed ? 0 : handbrakeInput; }

float TROVA_GVM_CarControllerV3::_boostInput() const {
  // A result of 1 means no boost. Because the test uses the effective throttle, boost also drops
  // out during a gear change, when _gasInput is 0.
  return useNOS && NoS > 5 && _gasInput() >= 0.5f ? boostInput : 1.0f;
}

// Reading this can change state: an empty tank under a running engine stops it and stores 0 in
// fuelInput. Filling the tank again therefore still yields 0 until something sets fuelInput.
float TROVA_GVM_CarControllerV3::_fuelInput() {
  if (fuelTank > 0) return fuelInput;
  if (engineRunning) {
    fuelInput = 0;
    engineRunning = false;
  }
  return 0;
}

// ---- creation and lifecycle ----

void TROVA_GVM_CarControllerV3::Awake() {
  TROVA_GVM_Settings& s = GVMSettings();
  if (s.overrideFixedTimeStep) Time::SetFixedDeltaTime(s.fixedTimeStep);
  rigid_ = GetComponent<RigidBody>();
  if (rigid_) rigid_->maxAngularVelocity = s.maxAngularVelocity;

  allWheelColliders.clear();
  for (auto* w : GetComponentsInChildren<TROVA_GVM_WheelCollider>(true)) allWheelColliders.emplace_back(w);
  // A missing collider or model is skipped, so that wheel keeps the model it already has. The
  // extra rear lists are paired by index, up to the end of the shorter one.
  auto give = [](const Handle<TROVA_GVM_WheelCollider>& w, const Handle<Transform>& model) {
    if (w && model) w->wheelModel = model;
  };
  give(FrontLeftWheelCollider, FrontLeftWheelTransform);
  give(FrontRightWheelCollider, FrontRightWheelTransform);
  give(RearLeftWheelCollider, RearLeftWheelTransform);
  give(RearRightWheelCollider, RearRightWheelTransform);
  for (size_t i = 0; i < ExtraRearWheelsCollider.size() && i < ExtraRearWheelsTransform.size(); ++i)
    give(ExtraRearWheelsCollider[i], ExtraRearWheelsTransform[i]);

  orgSteerAngle = steerAngle;
  GameObject::Create("All Contact Particles", transform());
  SetTorqueCurves();
  if (useDamage) DamageInit();
  // An externally driven vehicle starts with its engine already running, without the wait in
  // StartEngineDelayed.
  if (runEngineAtAwake() || externalController) {
    engineRunning = true;
    fuelInput = 1;
  }
  if (chassis && !chassis->GetComponent<TROVA_GVM_Chassis>()) chassis->AddComponent<TROVA_GVM_Chassis>()->carController = this;
  // Has to come after rigid_ is found, because the preset also raises the body's drag.
  if (s.behaviorType == TROVA_GVM_Settings::BehaviorType::LaneRunner) ApplyBehaviorPreset();
  roadPooling = FindObjectOfType<HighwayRoad>();
}

// Max only raises a value: an anti-roll of 8000 stays 8000, while 3000 becomes 5000. The aid
// switches are overwritten whatever they were set to.
void TROVA_GVM_CarControllerV3::ApplyBehaviorPreset() {
  tractionHelper = ABS = TCS = ESP = applyCounterSteering = false;
  steeringHelper = true;
  antiRollFrontHorizontal = Mathf::Max(antiRollFrontHorizontal, 5000.0f);
  antiRollRearHorizontal = Mathf::Max(antiRollRearHorizontal, 5000.0f);
  if (rigid_) {
    rigid_->drag = Mathf::Max(rigid_->drag, 0.025f);
    rigid_->angularDrag = Mathf::Max(rigid_->angularDrag, 5.0f);
  }
}

void TROVA_GVM_CarControllerV3::OnEnable() {
  instance_.Claim(*this);
  StartCoroutine(SpawnNotification());
  currentGear = 0;
  // A gear change cut short by disabling must not leave this set, as it would hold _gasInput at 0
  // and make GearShiftUp refuse.
  changingGear = false;
}

// externalController is tested after the wait, so a driver attached later in the frame of the
// enable still suppresses the player event.
Routine TROVA_GVM_CarControllerV3::SpawnNotification() {
  co_await WaitForEndOfFrame();
  if (!externalController) OnGVMPlayerSpawned.Raise(this);
}

void TROVA_GVM_CarControllerV3::OnDisable() { instance_.Release(*this); }

void TROVA_GVM_CarControllerV3::OnDestroy() { OnGVMPlayerDestroyed.Raise(this); }

void TROVA_GVM_CarControllerV3::OnCollisionEnter(const Collision& collision) {
  if (collision.contactCount() < 1 || collision.relativeVelocity.magnitude() < minimumCollisionForce) return;
  // Listeners hear only of the active player's hits, while damage handling is called for any
  // vehicle past the threshold.
  if (ActivePlayerVehicle() == this) OnGVMPlayerCollision.Raise(this, collision);
  CollisionDamage(collision);
}

// ---- operations ----

void TROVA_GVM_CarControllerV3::StartEngine(bool instantStart) {
  if (instantStart) {
    fuelInput = 1;
    engineRunning = true;
  } else {
    StartCoroutine(StartEngineDelayed());
  }
}
void TROVA_GVM_CarControllerV3::StartEngine() { StartCoroutine(StartEngineDelayed()); }
void TROVA_GVM_CarControllerV3::KillEngine() {
  fuelInput = 0;
  engineRunning = false;
}
void TROVA_GVM_CarControllerV3::KillOrStartEngine() {
  if (engineRunning) {
    KillEngine();
  } else {
    StartEngine();
  }
}
void TROVA_GVM_CarControllerV3::SetEngine(bool state) {
  if (state) {
    StartEngine();
  } else {
    KillEngine();
  }
}

// Reverse is stored as gear 0, so shifting up from it asks for 0 again, now forward; adding one
// would skip the first gear. With 6 gears the last index is 5, where the call does nothing.
void TROVA_GVM_CarControllerV3::GearShiftUp() {
  if (currentGear < totalGears - 1 && !changingGear) StartChangeGear(direction == -1 ? 0 : currentGear + 1);
}

// From gear 0 this asks for -1, which ChangeGear takes as reverse.
void TROVA_GVM_CarControllerV3::GearShiftDown() {
  if (currentGear >= 0) StartChangeGear(currentGear - 1);
}

void TROVA_GVM_CarControllerV3::GetControllerType() {
  TROVA_GVM_Settings& s = GVMSettings();
  if (s.controllerType != TROVA_GVM_Settings::ControllerType::Mobile) return;
  s.mobileController = ControllerTypePreference() != 0 ? TROVA_GVM_Settings::MobileController::Gyro
                                                      : TROVA_GVM_Settings::MobileController::TouchScreen;
}

// The body is made kinematic so that the held throttle cannot drive the vehicle away. Update must
// find canControl set and the seat taken, or KeyboardInputs would not run and hold gasInput at 1.
void TROVA_GVM_CarControllerV3::PreviewSmokeParticle(bool state) {
  canControl = state;
  permanentGas = state;
  if (rigid_) rigid_->isKinematic = state;
  // The preview holds the throttle itself: it drives while it lasts.
  if (state) {
    seat.Take(*this);
  } else {
    seat.Leave(*this);
  }
}

void TROVA_GVM_CarControllerV3::StartChangeGear(int gear) { StartCoroutine("ChangeGear", ChangeGear(gear)); }

// A request of -1 is stored as gear 0 with direction -1; others are clamped, so with 6 gears a
// request for 9 becomes 5. During the wait changingGear keeps the effective throttle at 0, and the
// old gear and direction stay in force until the delay has passed.
Routine TROVA_GVM_CarControllerV3::ChangeGear(int gear) {
  changingGear = true;
  if (GVMSettings().useTelemetry) Debug::Log("Shifted to: " + std::to_string(gear));
  GearShiftSound();
  co_await WaitForSeconds(gearShiftingDelay);
  if (gear == -1) {
    currentGear = 0;
    direction = -1;
  } else {
    currentGear = Mathf::Clamp(gear, 0, Mathf::Max(totalGears - 1, 0));
    direction = 1;
  }
  // Comes after the choice above so that a held neutral key overrides the new direction; the gear
  // itself is kept.
  if (NGear) direction = 0;
  changingGear = false;
}

// For the first second the engine counts as stopped, even if it was running. State and fuel then
// come on together, as in an instant start.
Routine TROVA_GVM_CarControllerV3::StartEngineDelayed() {
  engineRunning = false;
  EngineStartSound();
  co_await WaitForSeconds(1.0f);
  engineRunning = true;
  fuelInput = 1;
  co_await WaitForSeconds(1.0f);
}

// ---- each frame ----

void TROVA_GVM_CarControllerV3::Update() {
  // In the keyboard scheme the vehicle is the player's driver and reads the devices itself (and
  // gives the seat up when the scheme changes, unless its preview holds the throttle).
  const bool keyboard = GVMSettings().controllerType == TROVA_GVM_Settings::ControllerType::Keyboard;
  // The seat is settled before the devices are read, so the keyboard acts in the same frame the
  // vehicle takes an empty seat, and is ignored while another driver holds it.
  if (keyboard && seat.empty()) seat.Take(*this);
  if (!keyboard && !permanentGas && seat.IsDriver(*this)) seat.Leave(*this);
  if (canControl && !externalController && seat.IsDriver(*this)) KeyboardInputs();
  FrameSounds();
  SelfRighting();
  if (useDamage) Damage();
  SteeringWheelModel();
  indicatorTimer += Time::deltaTime();
  const float g = _gasInput();
  // Rises with the throttle and falls at a fixed 1 per second: half throttle takes 2 s to reach 1,
  // and a release from 1 empties it in 1 s.
  launched = Mathf::Clamp01(launched + (g >= 0.1f ? g * Time::deltaTime() : -Time::deltaTime()));
  // Heading error against the world forward direction, for the highway's heading correction
  // (TROVA_GVM_WheelCollider::kHeadingCorrection): full (±1) at 20 degrees off.
  constexpr float kHeadingErrorSpan = 20;  // degrees
  // This is the whole rotation away from identity, so pitch and roll add to it; yaw only picks the
  // sign. On level ground yaw 10 gives -0.5, yaw 350 gives 0.5, and yaw 90 is clamped to -1.
  const float a = Quaternion::Angle(transform()->rotation(), Quaternion::identity());
  const float yaw = transform()->eulerAngles().y;
  verticalAngle = Mathf::Clamp(yaw <= 180 ? a / -kHeadingErrorSpan : a / kHeadingErrorSpan, -1.0f, 1.0f);
}

void TROVA_GVM_CarControllerV3::KeyboardInputs() {
  TROVA_GVM_Settings& s = GVMSettings();
  if (s.controllerType == TROVA_GVM_Settings::ControllerType::Keyboard) {
    // One axis feeds both pedals: at -0.6 brakeInput becomes 0.6 and gasInput stays at -0.6, which
    // _gasInput clamps to 0 in forward gear when minGasInput is 0.
    const float v = TouchInput::GetAxis(s.verticalInput);
    gasInput = v;
    brakeInput = Mathf::Clamp01(-v);
    handbrakeInput = TouchInput::GetKey(s.handbrakeKB) ? 1.0f : 0.0f;
    steerInput = TouchInput::GetAxis(s.horizontalInput);
    boostInput = TouchInput::GetKey(s.boostKB) ? 2.5f : 1.0f;
    if (TouchInput::GetKeyDown(s.lowBeamHeadlightsKB)) lowBeamHeadLightsOn = !lowBeamHeadLightsOn;
    if (TouchInput::GetKeyDown(s.highBeamHeadlightsKB)) highBeamHeadLightsOn = true;
    if (TouchInput::GetKeyUp(s.highBeamHeadlightsKB)) highBeamHeadLightsOn = false;
    if (TouchInput::GetKeyDown(s.startEngineKB)) KillOrStartEngine();
    // The key of the side already blinking turns it off; another key moves straight to its own
    // side.
    auto toggle = [this](IndicatorsOn side) { indicatorsOn = indicatorsOn == side ? IndicatorsOn::Off : side; };
    if (TouchInput::GetKeyDown(s.rightIndicatorKB)) toggle(IndicatorsOn::Right);
    if (TouchInput::GetKeyDown(s.leftIndicatorKB)) toggle(IndicatorsOn::Left);
    if (TouchInput::GetKeyDown(s.hazardIndicatorKB)) toggle(IndicatorsOn::All);
    if (TouchInput::GetKeyDown(s.NGear)) NGear = true;
    if (TouchInput::GetKeyUp(s.NGear)) NGear = false;
    if (!automaticGear()) {
      if (TouchInput::GetKeyDown(s.shiftGearUp)) GearShiftUp();
      if (TouchInput::GetKeyDown(s.shiftGearDown)) GearShiftDown();
    }
  }
  // Applied after the device read so that it wins over the axis, and outside the scheme test so
  // that the preview works in every scheme.
  if (permanentGas) gasInput = 1;
}

// Roll is read as 0 to 360, so between 60 and 300 means leaning over 60 degrees to either side: 90
// counts, 330 does not. resetTime adds up such frames, and past 3 s the vehicle is lifted by 3 and
// levelled, keeping only its yaw.
void TROVA_GVM_CarControllerV3::SelfRighting() {
  if (!rigid_ || speed >= 5 || rigid_->isKinematic || !GVMSettings().autoReset) return;
  const float roll = transform()->eulerAngles().z;
  if (roll <= 60 || roll >= 300) return;
  resetTime += Time::deltaTime();
  if (resetTime <= 3) return;
  const Vector3 e = transform()->eulerAngles();
  transform()->SetPositionAndRotation(transform()->position() + Vector3{0, 3, 0}, Quaternion::Euler(0, e.y, 0));
  resetTime = 0;
}

// The model turns 2 degrees per degree of the front left collider's steer angle, so 20 gives 40.
// The X and Y cases set the rotation outright; the Z case eases towards it and adds a fixed tilt
// of 10 degrees.
void TROVA_GVM_CarControllerV3::SteeringWheelModel() {
  if (!SteeringWheel || !FrontLeftWheelCollider) return;
  WheelCollider* fl = FrontLeftWheelCollider->wheelCollider();
  if (!fl) return;
  const float a = fl->steerAngle;
  const Quaternion body = transform()->rotation();
  switch (steeringWheelRotateAround) {
    case SteeringWheelRotateAround::XAxis:
      SteeringWheel->SetRotation(body * Quaternion::AngleAxis(2 * a, Vector3::left()));
      break;
    case SteeringWheelRotateAround::YAxis:
      SteeringWheel->SetRotation(body * Quaternion::AngleAxis(2 * a, Vector3::down()));
      break;
    case SteeringWheelRotateAround::ZAxis:
      SteeringWheel->SetRotation(Quaternion::Slerp(SteeringWheel->rotation(), body * Quaternion::Euler(10, 0, -2 * a),
                                                   Time::deltaTime() * 5));
      break;
  }
}

// ---- each physics step ----

void TROVA_GVM_CarControllerV3::FixedUpdate() {
  if (!rigid_) return;
  SetTorqueCurves();
  Engine();
  EngineSounds();
  Gearbox();
  Clutch();
  AntiRollBars();
  // cutGas changes here, after Engine and Clutch have run, so they see a new cut from the next
  // step on.
  RevLimiter();
  Turbo();
  NOS();
  RoadWidthCheck();
  if (useFuelConsumption) Fuel();
  if (useEngineHeat) EngineHeat();
  if (steeringHelper) SteerHelper();
  if (tractionHelper) TractionHelper();
  if (ESP) ESPCheck();
  HighwayBrakingHelper();
  if (COM) {
    // The marker is fixed in the body: only a real move (not rounding in the transform chain)
    // shifts the body's centre of mass.
    const Vector3 local = transform()->InverseTransformPoint(COM->position());
    // The limit is on a squared distance: 1e-8 stands for a move of 0.1 mm.
    if ((local - rigid_->centerOfMass()).sqrMagnitude() > 1e-8f) rigid_->SetCenterOfMass(local);
  }
  HighwaySteeringHelperStrength();
}

// Signed, unlike speed: negative while the vehicle rolls backwards, and 0 without a body.
float TROVA_GVM_CarControllerV3::ForwardVelocity() const {
  return rigid_ ? Vector3::Dot(rigid_->velocity(), transform()->forward()) : 0.0f;
}

float TROVA_GVM_CarControllerV3::YawRate() const { return rigid_ ? rigid_->angularVelocity().y : 0.0f; }

// The gap between cutting and restoring stops the throttle from flickering at the limit: with a
// maximum of 7000 rpm it cuts at 7000 and returns below 6650, and in between the last state holds.
// The restore does not test useRevLimiter, so a cut still clears after the limiter is switched
// off.
void TROVA_GVM_CarControllerV3::RevLimiter() {
  if (useRevLimiter && engineRPM >= maxEngineRPM) {
    cutGas = true;
  } else if (engineRPM < maxEngineRPM * 0.95f) {
    cutGas = false;
  }
}
