/*
 * Keeps the account of one highway run on the player's bus and decides when it ends. Update
 * measures distance, score and the mode's clock or bomb, FixedUpdate casts the rays for near
 * misses, and collisions count hits and open the continue offer. These paths share two flags:
 * gameOver stops the counting, and offerOpen_ makes further hits count for nothing while the
 * countdown runs. The clock, the bomb and an unpaid offer end the run through EndRun, which
 * records the reason and passes on to OnGameOver. The bomb component at the end reads the
 * handler's bomb state without changing it.
 */
#include "highway/player_handler.h"

#include <cmath>

#include "career/admob.h"
#include "engine/core/engine.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/mesh_renderer.h"
#include "highway/assets/lane_runner_properties.h"
#include "highway/gameplay_handler.h"
#include "player_data/coins.h"
#include "player_data/pref_keys.h"
#include "vehicle/ui/dashboard_display.h"

using namespace engine;
using Side = TROVA_ZR_DynamicScoreDisplayer::Side;

namespace {
// With no run controller the mode is OneWay, which has no clock, no bomb and no opposite-direction
// time.
TROVA_ZR_GamePlayHandler::Mode RunMode() {
  const TROVA_ZR_GamePlayHandler* h = TROVA_ZR_GamePlayHandler::Instance();
  return h ? h->mode : TROVA_ZR_GamePlayHandler::Mode::OneWay;
}
}  // namespace

HighwayFigures TROVA_ZR_PlayerHandler::Figures() const {
  HighwayFigures f;
  f.score = score;
  f.speed = speed;
  f.distance = distance;
  f.highSpeedCurrent = highSpeedCurrent;
  f.oppositeDirectionCurrent = opposideDirectionCurrent;
  f.timeLeft = timeLeft;
  f.combo = combo;
  f.bombTriggered = bombTriggered;
  f.bombHealth = bombHealth;
  return f;
}

int TROVA_ZR_PlayerHandler::minimumSpeedForGainScore() const {
  const auto p = TROVA_ZR_LaneRunnerProperties::Instance();
  return p ? p->_minimumSpeedForGainScore : 40;
}

int TROVA_ZR_PlayerHandler::minimumSpeedForHighSpeed() const {
  const auto p = TROVA_ZR_LaneRunnerProperties::Instance();
  return p ? p->_minimumSpeedForHighSpeed : 100;
}

bool TROVA_ZR_PlayerHandler::gameStarted() const {
  const TROVA_ZR_GamePlayHandler* h = TROVA_ZR_GamePlayHandler::Instance();
  return h && h->gameStarted;
}

const MethodTable* TROVA_ZR_PlayerHandler::methods() const {
  // Coroutines are started and stopped by these names, so a string here must match the one given
  // to StartCoroutine and StopCoroutine.
  static const MethodTable t = MethodTable()
                                   .Coroutine("box", &TROVA_ZR_PlayerHandler::box)
                                   .Coroutine("WaitforFail", &TROVA_ZR_PlayerHandler::WaitforFail)
                                   .Coroutine("wait2", &TROVA_ZR_PlayerHandler::wait2)
                                   .Coroutine("again", &TROVA_ZR_PlayerHandler::again);
  return &t;
}

void TROVA_ZR_PlayerHandler::Awake() {
  // Buses shown in the menu have no dashboard around them and stay inert.
  if (!FindObjectOfType<TROVA_GVM_UIDashboardDisplay>()) {
    SetEnabled(false);
    return;
  }
  carController = GetComponentInParent<TROVA_GVM_CarControllerV3>();
  roadPooling = TROVA_ZR_RoadPooling::Instance();
  rigid = GetComponentInParent<RigidBody>();
  selectedModeIndex_ = PlayerPrefs::GetInt(PrefKeys::SelectedModeIndex);
}

void TROVA_ZR_PlayerHandler::OnEnable() {
  // Claimed before the event is raised, so a listener that asks for Instance() already finds this
  // handler.
  instance_.Claim(*this);
  OnPlayerSpawned.Raise(this);
  if (carController && !carController->engineRunning) carController->StartEngine();
}

void TROVA_ZR_PlayerHandler::OnDisable() { instance_.Release(*this); }

void TROVA_ZR_PlayerHandler::Start() {
  getallessentials();
  if (const TROVA_ZR_GamePlayHandler* h = TROVA_ZR_GamePlayHandler::Instance()) ReviveMoneytext = h->ReviveMoneytext;
}

void TROVA_ZR_PlayerHandler::getallessentials() {
  auto all = [](const char* tag) {
    std::vector<Handle<GameObject>> out;
    for (GameObject* g : GameObject::FindGameObjectsWithTag(tag)) out.emplace_back(g);
    return out;
  };
  hi = all("Hi");
  W = all("W3");
  dashboard = all("dash");
  hands = all("hands");
  needle = GameObject::FindWithTag("light");
  needle1 = GameObject::FindWithTag("light1");
}

void TROVA_ZR_PlayerHandler::Update() {
  if (gameOver || !gameStarted() || !carController) return;
  const float dt = Time::deltaTime();
  const auto mode = RunMode();
  speed = carController->speed;
  const Vector3 pos = transform()->position();
  distance += Vector3::Distance(pos, previousPosition) / 1000;
  previousPosition = pos;
  // The score grows with both speed and time: one second at 100 km/h adds 100 x 1 x 0.05 = 5
  // points.
  if (speed >= static_cast<float>(minimumSpeedForGainScore())) score += carController->speed * dt * 0.05f;
  const float high = static_cast<float>(minimumSpeedForHighSpeed());
  if (speed >= high) {
    highSpeedCurrent += dt;
    highSpeedTotal += dt;
  } else {
    highSpeedCurrent = 0;
  }
  // In two-way mode x at or below 0 counts as the opposite side. The speed needed is half the
  // high-speed limit, so 50 km/h for a limit of 100.
  if (speed >= 0.5f * high && pos.x <= 0 && mode == TROVA_ZR_GamePlayHandler::Mode::TwoWay) {
    opposideDirectionCurrent += dt;
    opposideDirectionTotal += dt;
  } else {
    opposideDirectionCurrent = 0;
  }
  if (mode == TROVA_ZR_GamePlayHandler::Mode::TimeAttack) {
    timeLeft -= dt;
    if (timeLeft < 0) {
      timeLeft = 0;
      EndRun("clock");
      return;
    }
  }
  comboTime += dt;
  if (mode == TROVA_ZR_GamePlayHandler::Mode::Bomb) {
    // The first frame above 80 km/h only arms the bomb. From then on health rises by 5 a second
    // above 80 and falls by 10 a second at or below it, so a full 100 lasts ten seconds of slow
    // driving.
    if (speed > 80) {
      if (!bombTriggered) {
        bombTriggered = true;
      } else {
        bombHealth += 5 * dt;
      }
    } else if (bombTriggered) {
      bombHealth -= 10 * dt;
    }
    bombHealth = Mathf::Clamp(bombHealth, 0.0f, 100.0f);
    if (bombHealth <= 0) {
      const auto props = TROVA_ZR_LaneRunnerProperties::Instance();
      if (props && props->explosionEffect) Instantiate(*props->explosionEffect, pos, transform()->rotation());
      if (rigid) rigid->isKinematic = true;
      EndRun("bomb");
      return;
    }
  }
  // ScoreNearMiss sets comboTime to 0, so a combo lives on as long as the next near miss comes
  // within two seconds.
  if (comboTime >= 2) combo = 0;
  CheckStatushere();
}

void TROVA_ZR_PlayerHandler::CheckStatushere() {
  // A kinematic body is frozen on purpose, by the continue offer or the bomb. It stands still, and
  // without this test it would be moved as a stalled bus.
  if (!roadPooling || !rigid || rigid->isKinematic) return;
  if (const TROVA_ZR_GamePlayHandler* h = TROVA_ZR_GamePlayHandler::Instance(); h && !h->gameStarted) return;
  const Vector3 p = transform()->position();
  if (speed < 5 || std::fabs(p.x) > 10 || std::fabs(p.y) > 10) {
    // A bus cannot stand still during a run: it goes back to the middle of the road, rolling.
    const Vector3 at{0, 2, p.z + 10};
    // Body and transform get the same pose, so neither still holds the old place. The old spin is
    // cleared as well, or the bus would go on turning after the move.
    rigid->SetPosition(at);
    rigid->SetRotation(Quaternion::identity());
    transform()->SetPositionAndRotation(at, Quaternion::identity());
    rigid->SetAngularVelocity(Vector3::zero());
    rigid->SetVelocity({0, 0, 20});
  }
}

void TROVA_ZR_PlayerHandler::FixedUpdate() {
  if (gameOver || !gameStarted()) return;
  CheckNearMisshere();
}

// A near miss is scored when the vehicle leaves the ray, not when it enters. While something is
// within 2 m its name is remembered; the first step without a hit scores it and clears the name,
// so one pass counts once. Two vehicles that follow each other without a gap in the ray count as
// one.
void TROVA_ZR_PlayerHandler::SideRay(Vector3 direction, std::string& remembered, Side side) {
  const auto props = TROVA_ZR_LaneRunnerProperties::Instance();
  // An empty mask matches no layer, so without a properties object no near miss is found.
  const LayerMask mask = props ? props->trafficCarsLayer : LayerMask(0);
  const Vector3 from = carController && carController->COM ? carController->COM->position() : transform()->position();
  RaycastHit hit;
  if (Physics::Raycast(from, direction, hit, 2, mask, QueryTriggerInteraction::Ignore, rigid)) {
    Transform* t = hit.transform();
    // The stand-by name keeps the memory filled when the hit has no transform, because an empty
    // string means that nothing was beside the bus.
    remembered = t ? t->root()->gameObject()->name : std::string("traffic");
    return;
  }
  // A pass at or below the scoring speed earns nothing but is still forgotten, so it cannot be
  // scored later.
  if (!remembered.empty() && speed > static_cast<float>(minimumSpeedForGainScore())) ScoreNearMiss(side);
  remembered.clear();
}

void TROVA_ZR_PlayerHandler::CheckNearMisshere() {
  const Vector3 right = transform()->right();
  SideRay(-right, currentTrafficCarNameLeft, Side::Left);
  SideRay(right, currentTrafficCarNameRight, Side::Right);
  const auto props = TROVA_ZR_LaneRunnerProperties::Instance();
  if (!props || !carController || !carController->highBeamHeadLightsOn) return;
  const Vector3 from = carController->COM ? carController->COM->position() : transform()->position();
  RaycastHit hit;
  // Sent again on each physics step for as long as the beam is on and a vehicle is within 40 m
  // ahead.
  if (Physics::Raycast(from, transform()->forward(), hit, 40, props->trafficCarsLayer, QueryTriggerInteraction::Ignore, rigid)) {
    // The traffic car answers on its own object, which carries its body.
    if (RigidBody* rb = hit.rigidbody()) rb->gameObject()->SendMessage("ChangeLines");
  }
}

void TROVA_ZR_PlayerHandler::ScoreNearMiss(Side side) {
  ++nearMisses;
  comboTime = 0;
  ++combo;
  // The combo is raised first, so the first near miss counts as 1: 1 / 1.5 is lifted to 1 and pays
  // 100. A combo of 3 pays 200, and from 30 on the bonus stays at 2000.
  const float bonus = Mathf::Clamp(static_cast<float>(combo) / 1.5f, 1.0f, 20.0f) * 100;
  score += bonus;
  OnNearMiss.Raise(this, static_cast<int>(bonus), side);
}

void TROVA_ZR_PlayerHandler::OnCollisionEnter(const Collision& col) {
  // Once the run is over, or while the bus stands frozen waiting for a continue, a hit changes
  // nothing: no second offer, no extra crash, no coins.
  if (gameOver || offerOpen_) return;
  // While `colliding` is true a hit may be counted. It is closed here and opened again by box(),
  // so one crash with several contacts in 0.3 s counts once; the combo test below still runs for
  // the others.
  if (colliding && col.gameObject && col.gameObject->CompareTag("Traffic")) {
    money = coins::Sum(money, 5);
    // Stores this run's whole sum, not just the 5 new coins; the pause menu's way back to the main
    // menu banks it from this key.
    PlayerPrefs::SetInt(PrefKeys::Money, money);
    colliding = false;
    StartCoroutine("box", box());
    ++count;
    const int mode = selectedModeIndex_;
    if (mode == 4) {
      if (count >= 3) count = 0;
      ++crashes;
    } else if (mode == 3) {
      if (count < 3) {
        // Damage is half the impact speed: a relative velocity of 20 takes 10 health. The return
        // skips the combo test below.
        bombHealth = Mathf::Clamp(bombHealth - 0.5f * col.relativeVelocity.magnitude(), 0.0f, 100.0f);
        return;
      }
      count = 0;
    } else {
      ++crashes;
      if (count < 3) {
        StartCoroutine("wait2", wait2());
      } else {
        // On the third hit the bus is frozen before the offer opens, and the countdown then
        // decides whether the run goes on.
        if (rigid) rigid->isKinematic = true;
        if (const TROVA_ZR_GamePlayHandler* h = TROVA_ZR_GamePlayHandler::Instance(); h && h->RevivePanel)
          h->RevivePanel->SetActive(true);
        StartCoroutine("WaitforFail", WaitforFail());
      }
    }
  }
  if (col.contactCount() == 0) return;
  const Vector3 u = transform()->up();
  const Vector3 p = col.GetContact(0).normal, q = col.GetContact(col.contactCount() - 1).normal;
  const Vector3 w = col.relativeVelocity * (1 - (std::fabs(Vector3::Dot(u, q)) + std::fabs(Vector3::Dot(u, p))));
  const Vector3 wn = w.normalized();
  const auto props = TROVA_ZR_LaneRunnerProperties::Instance();
  const float limit = static_cast<float>(props ? props->_minimumCollisionForGameOver : 5);
  // Only the part of the impact along a contact normal counts. With level normals and a limit of
  // 5, a head-on 6 ends the combo, while the same 6 at 45 degrees gives about 4.2 and keeps it.
  // The first and last contacts are tested; with a single contact they are the same.
  if (std::fabs(Vector3::Dot(q, wn)) * w.magnitude() >= limit || std::fabs(Vector3::Dot(p, wn)) * w.magnitude() >= limit)
    combo = 0;
}

Routine TROVA_ZR_PlayerHandler::box() {
  co_await WaitForSeconds(0.3f);
  colliding = true;
}

Routine TROVA_ZR_PlayerHandler::wait2() {
  // The short wait takes the move out of the collision callback that started this routine.
  co_await WaitForSeconds(0.001f);
  if (rigid) {
    const Vector3 at{0, 2, transform()->position().z - 20};
    rigid->SetPosition(at);
    rigid->SetRotation(Quaternion::identity());
    transform()->SetPositionAndRotation(at, Quaternion::identity());
    rigid->SetAngularVelocity(Vector3::zero());
    rigid->SetVelocity({0, 0, 5});
  }
  StartCoroutine("again", again());
}

void TROVA_ZR_PlayerHandler::Show(bool visible) {
  // These parts lose only their renderer, so their objects stay active; the hands and needles
  // below are switched off whole.
  for (auto* list : {&hi, &W, &dashboard})
    for (auto& g : *list)
      if (g)
        if (auto* r = g->GetComponent<MeshRenderer>()) r->SetEnabled(visible);
  for (auto& g : hands)
    if (g) g->SetActive(visible);
  if (needle) needle->SetActive(visible);
  if (needle1) needle1->SetActive(visible);
}

Routine TROVA_ZR_PlayerHandler::again() {
  // Steps 0, 2, 4 and 6 hide the parts and 1, 3 and 5 show them. Seven steps of 0.3 s end hidden,
  // which is why the last Show(true) is needed.
  for (int i = 0; i < 7; ++i) {
    Show(i % 2 == 1);
    co_await WaitForSeconds(0.3f);
  }
  Show(true);
}

Routine TROVA_ZR_PlayerHandler::WaitforFail() {
  offerOpen_ = true;
  TROVA_ZR_GamePlayHandler* h = TROVA_ZR_GamePlayHandler::Instance();
  if (ReviveMoneytext && h) {
    ReviveMoneytext->text =
        "Continue Playing for " + std::to_string(TROVA_ZR_GamePlayHandler::RevivePrice(h->ReviveCountforCoindeduction)) + " Coins";
  }
  auto digit = [&](const char* d) {
    if (h && h->reviveseconds) h->reviveseconds->text = d;
  };
  digit("4");
  co_await WaitForSeconds(1);
  for (const char* d : {"3", "2", "1"}) {
    // `revive` is looked at once a second, between digits, so setting it closes the offer at the
    // next step and not at once.
    if (revive) {
      revive = false;
      offerOpen_ = false;
      co_return;
    }
    digit(d);
    co_await WaitForSeconds(1);
  }
  if (!revive) {
    digit("0");
    if (h && h->RevivePanel) h->RevivePanel->SetActive(false);
    if (rigid) rigid->isKinematic = true;
    // Must be cleared before EndRun: with the offer still open, OnGameOver would stop this very
    // coroutine while it is running.
    offerOpen_ = false;
    EndRun("crashes");
    count = 0;
  }
  // Reached as well when `revive` was set during the last second; the flag is used up so that it
  // cannot close a later offer.
  revive = false;
  offerOpen_ = false;
}

// Closes the offer only. The body stays kinematic until GetRigidhere releases it.
void TROVA_ZR_PlayerHandler::TakeContinue() {
  StopCoroutine("WaitforFail");
  revive = false;
  offerOpen_ = false;
}

void TROVA_ZR_PlayerHandler::EndRun(const char* reason) {
  if (gameOver) return;
  // Set before OnGameOver, so listeners of OnPlayerDied can already read the reason.
  endReason_ = reason;
  OnGameOver(0);
}

void TROVA_ZR_PlayerHandler::OnGameOver(float) {
  if (gameOver) return;
  // Set before anything else is called, so a second call from a listener returns at once.
  gameOver = true;
  // A run that ends another way while the continue offer is open (the time-attack clock) closes
  // the offer: its countdown must not end the run a second time, for another reason.
  if (offerOpen_) {
    StopCoroutine("WaitforFail");
    offerOpen_ = false;
    revive = false;
    if (const TROVA_ZR_GamePlayHandler* h = TROVA_ZR_GamePlayHandler::Instance(); h && h->RevivePanel) h->RevivePanel->SetActive(false);
  }
  if (carController) {
    carController->canControl = false;
    carController->engineRunning = false;
  }
  if (admob::instance) {
    admob::instance->ShowAdmobInterstitial();
    admob::instance->RequestBanner();
  }
  // Raised last, when the offer is closed and the bus no longer takes control.
  OnPlayerDied.Raise(this);
}

void TROVA_ZR_PlayerHandler::GetRigidhere() {
  if (rigid) rigid->isKinematic = false;
}

void TROVA_ZR_Bomb::Start() {
  handler = GetComponentInParent<TROVA_ZR_PlayerHandler>();
  const auto props = TROVA_ZR_LaneRunnerProperties::Instance();
  auto* src = gameObject()->AddComponent<AudioSource>();
  src->volume = 0.25f;
  src->loop = false;
  src->playOnAwake = false;
  if (props) src->clip = Resources::Find<AudioClip>(props->bombTimerAudioClip);
  bombTimerAudioSource = src;
  bombLight = GetComponentInChildren<Light>();
  if (bombLight) {
    bombLight->SetEnabled(true);
    // The lamp stays dark until the bomb is armed, since FixedUpdate returns before that.
    bombLight->intensity = 0;
  }
}

void TROVA_ZR_Bomb::FixedUpdate() {
  if (!handler || !handler->bombTriggered) return;
  const float dt = Time::fixedDeltaTime();
  // The timer runs at 1 with full health, 3 at half and 5 at none, so the beeps come about every 1
  // s, 0.33 s and 0.2 s.
  signalTimer += dt * Mathf::Lerp(5, 1, handler->bombHealth / 100);
  // The lamp is lit for the first half of a beat and dark for the second. With a 0.02 s step the
  // factor is 1, so it switches at once instead of fading.
  if (bombLight) bombLight->intensity = Mathf::Lerp(bombLight->intensity, signalTimer >= 0.5f ? 0.0f : 1.0f, dt * 50);
  if (signalTimer >= 1) {
    signalTimer = 0;
    if (bombTimerAudioSource) bombTimerAudioSource->Play();
  }
}
