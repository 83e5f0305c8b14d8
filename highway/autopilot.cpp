#include "highway/autopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/services/run_report.h"
#include "highway/gameplay_handler.h"
#include "highway/traffic_car.h"
#include "highway/traffic_pooling.h"
#include "vehicle/gvm.h"
#include "vehicle/wheel_collider.h"

using namespace engine;

namespace {
// Planning: how far ahead, how finely, and what counts as clear.
constexpr float kHorizon = 6;           // s the planner looks ahead
constexpr float kPlanStep = 0.1f;       // s between its looks
constexpr float kSafe = 3;              // s a way must stay clear to be taken (or kept)
constexpr float kSteerDelay = 0.3f;     // s before a change of course shows sideways
constexpr float kLongMargin = 2;        // m kept clear ahead of and behind the vehicle's body
constexpr float kSideMargin = 0.3f;     // m kept clear beside it
constexpr float kOncomingMargin = 1.5f; // s sooner an oncoming car counts as reached
constexpr float kEscape = 1.5f;         // s to get out of reach of a car already too close
constexpr float kOpenRoad = 8;          // s of clear lane that counts as open road
constexpr float kBuffer = 3;            // m kept free in front and behind when judging a lane
// Choosing: what a place is worth, and how long a choice stands.
constexpr float kGapPenalty = 4.5f;     // s of open road a gap between lanes is worth less
constexpr float kBombGapPenalty = 2.5f; // the same for a bomb bus, which may not wait
constexpr float kEdgePenalty = 1;       // s of open road an outer lane is worth less
constexpr float kClosePassBonus = 1.5f; // s of open road a chance of a near miss is worth
constexpr float kClosePassShift = 1.4f; // m off its lane's middle the vehicle goes for one
constexpr float kSettle = 0.8f;         // s a lane choice stands while all is well
constexpr float kCommit = 0.5f;         // s it stands while the place it is in is getting unsafe
constexpr float kCritical = 1.5f;       // s: this close to a conflict, a clearer way is taken at once
constexpr float kSlotIn = 5;            // m/s slower to try when no way is safe at this speed
constexpr float kSlotInTime = 1.5f;     // s that slowing down to slot in lasts
// Seeing: traffic's shapes and moves.
constexpr float kDrifting = 0.5f;       // m/s sideways: a car drifting this fast is changing lanes
constexpr float kCarHalfWidth = 0.95f;  // m, the widest traffic car's
constexpr float kSqueezeGap = 0.4f;     // m each side, at least, to drive between two cars
// Speed.
constexpr float kFirmBraking = 3.5f;    // m/s² planned when slowing for a car ahead
constexpr float kBombArmSpeed = 80;     // km/h
constexpr float kBombThreat = 1.2f;     // s: closer than this to a car, an armed bomb bus may brake
constexpr float kBombLeast = 65;        // km/h it brakes to at most: from lower it would not regain
                                        // the bomb's speed before the bomb runs out
// Counting.
constexpr float kNearMissReach = 2;     // m: the run's side rays reach this far from the centre
constexpr float kHitSpacing = 0.3f;     // s: contacts closer than this are one hit

float Lane(const Handle<Transform>& t) { return t ? t->position().x : 0.0f; }
}  // namespace

TROVA_GVM_CarControllerV3* Autopilot::Driven() {
  if (vehicle) return vehicle;
  TROVA_GVM_SceneManager* m = TROVA_GVM_SceneManager::Instance();
  return m ? m->activePlayerVehicle.get() : nullptr;
}

bool Autopilot::TwoWay() const {
  const TROVA_ZR_GamePlayHandler* run = TROVA_ZR_GamePlayHandler::Instance();
  return run && run->mode == TROVA_ZR_GamePlayHandler::Mode::TwoWay;
}

float Autopilot::Cruise() const { return Bomb() ? std::min(targetSpeed, bombCruiseSpeed) : targetSpeed; }

bool Autopilot::Bomb() const {
  const TROVA_ZR_GamePlayHandler* run = TROVA_ZR_GamePlayHandler::Instance();
  return run && run->mode == TROVA_ZR_GamePlayHandler::Mode::Bomb;
}

void Autopilot::OnEnable() {
  // `--report` gains what the autopilot did (what it said last stays when it goes first).
  RunReport::AddFigures("autopilot", [this] {
    return nlohmann::json{{"autopilot",
                           {{"drivenSeconds", drivenSeconds},
                            {"distance", distance},
                            {"laneChanges", laneChanges},
                            {"closePasses", closePasses},
                            {"collisions", collisions},
                            {"offLaneSeconds", offLaneSeconds},
                            {"shoulderSeconds", shoulderSeconds},
                            {"offRoadSeconds", offRoadSeconds},
                            {"oncomingSeconds", oncomingSeconds}}}};
  });
  collisionSub_ = TROVA_GVM_CarControllerV3::OnGVMPlayerCollision.Add(
      this, [this](TROVA_GVM_CarControllerV3* v, const Collision& c) {
        if (v != Driven() || !c.gameObject) return;
        const GameObject* other = c.gameObject;
        const bool traffic = other->tag == "Traffic" || other->transform()->root()->gameObject()->tag == "Traffic";
        const float now = Time::time();
        if (!traffic || now - lastHit_ < kHitSpacing) return;
        lastHit_ = now;
        ++collisions;
      });
}

void Autopilot::OnDisable() {
  if (TROVA_GVM_CarControllerV3* car = seated_) car->seat.Leave(*this);
  seated_ = nullptr;
  TROVA_GVM_CarControllerV3::OnGVMPlayerCollision.Remove(collisionSub_);
  RunReport::RemoveFigures("autopilot");
}

void Autopilot::Start() {
  // Its own stream, seeded once from the scene's, so its choices neither disturb nor depend on
  // how the rest of the scene draws numbers after this.
  random_.Seed(static_cast<uint64_t>(Random::Range(1, 1 << 30)));
  ReadLanes();
}

void Autopilot::ReadLanes() {
  lines_ = lanes_ = 0;
  TROVA_ZR_TrafficPooling* pool = TROVA_ZR_TrafficPooling::Instance();
  if (!pool) return;
  for (const auto& l : pool->lines)
    if (l && lines_ < kMaxLanes) lineX_[lines_++] = Lane(l);
  std::sort(lineX_, lineX_ + lines_);
  laneWidth_ = 3.75f;
  for (int i = 1; i < lines_; ++i) {
    const float w = lineX_[i] - lineX_[i - 1];
    laneWidth_ = i == 1 ? w : std::min(laneWidth_, w);
  }
  for (int i = 0; i < lines_; ++i) {
    // Two cars in their lanes either side leave room for the vehicle between them.
    if (i > 0 && lineX_[i] - lineX_[i - 1] >= 2 * kCarHalfWidth + 2 * halfWidth_ + 2 * kSqueezeGap) {
      laneX_[lanes_] = 0.5f * (lineX_[i] + lineX_[i - 1]);
      gap_[lanes_++] = true;
    }
    laneX_[lanes_] = lineX_[i];
    gap_[lanes_++] = false;
  }
  for (int i = 0; i < lanes_; ++i) shoulder_[i] = false;
  // A bomb bus boxed in by slow cars has one more way past: the paved shoulder beyond an outer
  // lane, as long as the whole body stays on the paving.
  const float off = kCarHalfWidth + kSqueezeGap + halfWidth_;
  if (Bomb() && lines_ > 0 && lineX_[lines_ - 1] + off + halfWidth_ <= pavedHalfWidth &&
      lanes_ + 2 <= kMaxPlaces) {
    for (int i = lanes_; i > 0; --i) {
      laneX_[i] = laneX_[i - 1];
      gap_[i] = gap_[i - 1];
      shoulder_[i] = false;
    }
    laneX_[0] = lineX_[0] - off;
    gap_[0] = shoulder_[0] = true;
    laneX_[++lanes_] = lineX_[lines_ - 1] + off;
    gap_[lanes_] = shoulder_[lanes_] = true;
    ++lanes_;
  }
}

void Autopilot::MeasureVehicle(TROVA_GVM_CarControllerV3& car) {
  measured_ = &car;
  // The largest solid box is the body: its width and length are what must clear the traffic.
  float best = 0;
  for (BoxCollider* b : car.GetComponentsInChildren<BoxCollider>()) {
    if (b->isTrigger) continue;
    const Vector3 s = Vector3::Scale(b->size, b->transform()->lossyScale());
    if (s.x * s.y * s.z <= best) continue;
    best = s.x * s.y * s.z;
    halfWidth_ = 0.5f * std::fabs(s.x);
    halfLength_ = 0.5f * std::fabs(s.z);
  }
  lane = -1;
  closeCar_ = -1;
  ReadLanes();  // the gaps depend on the vehicle's width
}

int Autopilot::NearestLane(float x) const {
  int best = 0;
  for (int i = 1; i < lanes_; ++i)
    if (std::fabs(laneX_[i] - x) < std::fabs(laneX_[best] - x)) best = i;
  return best;
}

float Autopilot::Destination(float x, float vx) const {
  if (vx == 0) return x;
  // Traffic finishes a lane change within half a metre of the new lane's centre.
  float to = x;
  for (int i = 0; i < lines_; ++i) {
    const float l = lineX_[i];
    if (vx > 0 && l > x + 0.5f && (to == x || l < to)) to = l;
    if (vx < 0 && l < x - 0.5f && (to == x || l > to)) to = l;
  }
  return to;
}

void Autopilot::Sense(TROVA_GVM_CarControllerV3& car) {
  const RigidBody* body = car.rigid();
  const Vector3 p = body->position(), v = body->velocity();
  jumped_ = std::fabs(p.x - x_) > 2 || std::fabs(p.z - z_) > 5 + 0.1f * std::fabs(vz_);
  x_ = p.x;
  z_ = p.z;
  vx_ = v.x;
  vz_ = v.z;
  speedKmh_ = car.speed;
  const Vector3 f = body->rotation() * Vector3::forward();
  heading_ = std::atan2(f.x, f.z) * Mathf::Rad2Deg;

  others_.clear();
  TROVA_ZR_TrafficPooling* pool = TROVA_ZR_TrafficPooling::Instance();
  if (!pool) return;
  if (lanes_ == 0) ReadLanes();
  const size_t n = pool->_trafficCars.size();
  if (beside_.size() != n) {
    beside_.assign(n, 0);
    passDecision_.assign(n, -1);
    others_.reserve(n);
  }
  for (size_t i = 0; i < n; ++i) {
    const TROVA_ZR_TrafficCar* c = pool->_trafficCars[i];
    if (!c || !c->gameObject()->activeInHierarchy()) continue;
    const Vector3 at = c->transform()->position();
    if (std::fabs(at.z - z_) > 400) continue;
    const Vector3 vel = c->rigid ? c->rigid->velocity() : Vector3::zero();
    float hw = 0.95f, hl = 2.3f;
    if (const BoxCollider* b = c->bodyCollider) {
      const Vector3 s = Vector3::Scale(b->size, b->transform()->lossyScale());
      hw = 0.5f * std::fabs(s.x);
      hl = 0.5f * std::fabs(s.z);
    }
    // A car left well behind is a new one for the dice when it comes round again.
    if (at.z < z_ - 30) passDecision_[i] = -1;
    // A car changing lanes shows it by its indicators (or, failing that, plainly drifts over).
    float way = 0;
    if (c->signalsOn == TROVA_ZR_TrafficCar::SignalsOn::Right) way = 1;
    if (c->signalsOn == TROVA_ZR_TrafficCar::SignalsOn::Left) way = -1;
    if (way == 0 && std::fabs(vel.x) > kDrifting) way = vel.x;
    const float to = Destination(at.x, way);
    others_.push_back({at.x, at.z, vel.x, vel.z, std::min(at.x, to), std::max(at.x, to), hw, hl, static_cast<int>(i)});
  }
}

Autopilot::LaneView Autopilot::View(float laneX, float cruise) const {
  LaneView view{1e9f, 1e9f};
  for (const Other& o : others_) {
    // A car changing lanes holds both until it is done.
    const float off = laneX < o.lo ? o.lo - laneX : (laneX > o.hi ? laneX - o.hi : 0.0f);
    if (off >= halfWidth_ + o.halfWidth + 0.3f) continue;
    const float dz = o.z - z_;
    const float gap = std::fabs(dz) - halfLength_ - o.halfLength;  // between the bodies along the road
    // A car ahead closes in when it is slower (or oncoming), one behind when it is faster.
    const float keep = dz > 0 ? kBuffer : kBuffer * 0.5f;
    auto time = [&](float own) {
      const float closing = dz > 0 ? own - o.vz : o.vz - own;
      if (gap <= keep) return 0.0f;
      return closing <= 0.5f ? 1e9f : (gap - keep) / closing;
    };
    view.clearTime = std::min(view.clearTime, time(vz_));
    view.openTime = std::min(view.openTime, time(std::max(vz_, cruise)));
  }
  return view;
}

float Autopilot::ConflictTime(float x, float speed) const {
  float first = kHorizon;
  const float dx = x - x_;
  for (const Other& o : others_) {
    const float dz = o.z - z_, rel = o.vz - speed;
    const float reach = halfLength_ + o.halfLength + kLongMargin;
    const float side = halfWidth_ + o.halfWidth + kSideMargin;
    // Cars that cannot come level within the horizon are left out at once.
    if (dz > reach && dz + std::min(rel, 0.0f) * first > reach) continue;
    if (dz < -reach && dz + std::max(rel, 0.0f) * first < -reach) continue;
    // Too close already (a car just hit, or one cutting in): a way counts as clear of it when it
    // gets out of reach soon enough, and as blocked at once when it does not.
    bool escaping = std::fabs(x_ - o.x) < side && std::fabs(dz) < reach;
    for (float t = 0; t < first; t += kPlanStep) {
      const float move = lateralSpeed * std::max(0.0f, t - kSteerDelay);
      const float bx = x_ + Mathf::Clamp(dx, -move, move);
      const float cx = o.x + Mathf::Clamp(o.vx * t, o.lo - o.x, o.hi - o.x);
      const bool close = std::fabs(bx - cx) < side && std::fabs(dz + rel * t) < reach;
      if (escaping) {
        // Getting out of reach must not run through the car itself.
        const bool touching = std::fabs(bx - cx) < side - kSideMargin && std::fabs(dz + rel * t) < reach - kLongMargin;
        if (!close) escaping = false;
        if (!touching && (!close || t < kEscape)) continue;
        first = 0;
        break;
      }
      if (close) {
        // Head-on costs most and the way out may close behind the vehicle: an oncoming car
        // counts as reached sooner.
        first = o.vz < 0 ? std::max(t - kOncomingMargin, 0.0f) : t;
        break;
      }
    }
  }
  return first;
}

void Autopilot::ChooseLane(float now) {
  if (lanes_ == 0) return;
  // At the start, and after the vehicle was put back on the road, it is where it is.
  if (lane < 0 || lane >= lanes_ || jumped_) {
    lane = NearestLane(x_);
    laneChosenAt_ = -1e9f;
  }
  const float cruise = Cruise() / 3.6f;
  const bool twoWay = TwoWay(), bomb = Bomb();
  float score[kMaxPlaces] = {};
  int best = -1, safest = lane;
  for (int i = 0; i < lanes_; ++i) {
    // How long the way there is safe at the present speed, and how long the place lets the
    // vehicle cruise once there.
    laneClear_[i] = ConflictTime(laneX_[i], vz_);
    const float open = std::min(View(laneX_[i], cruise).openTime, kOpenRoad);
    const bool safe = laneClear_[i] >= kSafe;
    score[i] = open - 0.3f * std::fabs(laneX_[i] - laneX_[lane]) / laneWidth_;
    if (gap_[i]) score[i] -= bomb ? kBombGapPenalty : kGapPenalty;
    // An outer lane has one way out, not two.
    if (!gap_[i] && (i == 0 || i == lanes_ - 1)) score[i] -= kEdgePenalty;
    // A lane from which a car ahead can be passed close, when the dice say so.
    if (!gap_[i] && nearMissChance > 0) {
      for (const Other& o : others_) {
        const float dz = o.z - z_;
        if (dz > 10 && dz < 200 && !std::isnan(ClosePassX(o, laneX_[i])) && WantsClosePass(o)) {
          score[i] += kClosePassBonus;
          break;
        }
      }
    }
    if (safe && i == lane) score[i] += 0.7f;
    if (safe && twoWay && !gap_[i] && laneX_[i] <= 0) score[i] += oncomingPreference;
    // Bomb runs cannot afford to wait behind anyone: there the gaps are ways like the lanes.
    if (safe && (!gap_[i] || (bomb && !shoulder_[i])) && (best < 0 || score[i] > score[best])) best = i;
    if (laneClear_[i] > laneClear_[safest]) safest = i;
  }
  const bool urgent = laneClear_[lane] < kSafe;
  // The gaps between lanes are for getting through: taken only when no lane is safe.
  for (int i = 0; i < lanes_ && best < 0; ++i)
    if (gap_[i] && !shoulder_[i] && laneClear_[i] >= kSafe) best = i;
  for (int i = 0; i < lanes_ && best < 0; ++i)
    if (shoulder_[i] && laneClear_[i] >= kSafe) best = i;
  if (best < 0) {
    // Nowhere is safe at this speed: a little slower, the vehicle may slot in behind someone in
    // another lane (slowing down in this one is the following's business).
    // An armed bomb bus slows only a little, and never to the bomb's speed.
    const float slower = std::max(vz_ - kSlotIn, 0.0f);
    for (int i = 0; i < lanes_; ++i)
      if (i != lane && ConflictTime(laneX_[i], slower) >= kSafe && (best < 0 || score[i] > score[best])) best = i;
    if (best >= 0 && slower < vz_) {
      slowUntil_ = now + kSlotInTime;
      slowTo_ = slower;
    }
  }
  // Nowhere is safe even so: the place that stays clear longest, when it is clearly better.
  if (best < 0) best = laneClear_[safest] > laneClear_[lane] + 0.5f ? safest : lane;
  // A choice stands a while (shorter when this place is getting unsafe), unless it turns
  // critical: no flapping between two equally poor ways.
  const bool critical = laneClear_[lane] < kCritical && laneClear_[best] > laneClear_[lane] + 0.3f;
  if (best == lane || (!critical && now - laneChosenAt_ < (urgent ? kCommit : kSettle))) return;
  lane = best;
  laneChosenAt_ = now;
  closeCar_ = -1;
  ++laneChanges;
}

float Autopilot::ClosePassX(const Other& o, float centre) const {
  // A car overtaken steadily, holding its lane, in a lane beside this one.
  if (o.vz <= 0 || vz_ - o.vz < 2 || o.hi > o.lo || std::fabs(o.x - centre) < 0.5f * laneWidth_) return NAN;
  const float side = o.x > centre ? 1.0f : -1.0f;
  const float x = o.x - side * (halfWidth_ + o.halfWidth + nearMissGap);
  return std::fabs(x - centre) <= kClosePassShift ? x : NAN;  // closer would leave the lane
}

bool Autopilot::WantsClosePass(const Other& o) {
  int32_t& d = passDecision_[static_cast<size_t>(o.index)];
  if (d < 0) d = random_.value() < nearMissChance ? 1 : 0;
  return d == 1;
}

void Autopilot::ChooseOffset() {
  closePass = false;
  if (lanes_ == 0) {
    targetX = x_;
    return;
  }
  const float centre = laneX_[lane];
  targetX = centre;
  const bool settled = std::fabs(x_ - centre) < 1.5f;
  if (nearMissChance <= 0 || gap_[lane] || speedKmh_ < 50 || !settled || laneClear_[lane] < kSafe) {
    closeCar_ = -1;
    return;
  }
  // The nearest car beside the lane that the dice said to pass close (within the side rays' reach).
  const Other* pick = nullptr;
  float pickX = centre;
  for (const Other& o : others_) {
    const float dz = o.z - z_;
    if (dz < -(halfLength_ + o.halfLength) - 1 || dz > 60) continue;
    const float x = ClosePassX(o, centre);
    if (std::isnan(x) || !WantsClosePass(o)) continue;
    const bool current = o.index == closeCar_;
    if (!pick || current || (pick->index != closeCar_ && dz < pick->z - z_)) {
      pick = &o;
      pickX = x;
    }
  }
  if (!pick) {
    closeCar_ = -1;
    return;
  }
  const float gap = pick->z - z_ - halfLength_ - pick->halfLength;
  // Drift over only about 2.5 s before drawing level, keeping the lane's middle until then.
  if (pick->index != closeCar_ && gap > (vz_ - pick->vz) * 2.5f) return;
  targetX = pickX;
  closeCar_ = pick->index;
  closePass = true;
}

void Autopilot::KeepClear() {
  float left = -1e9f, right = 1e9f;
  const float aim = targetX;
  for (const Other& o : others_) {
    const float dz = o.z - z_;
    const float gap = std::fabs(dz) - halfLength_ - o.halfLength;
    const float closing = dz > 0 ? vz_ - o.vz : o.vz - vz_;
    // Cars level with the vehicle soon, and cars ahead it will reach within a few seconds.
    if (gap > std::max(2.0f, std::fabs(vz_ - o.vz) * 0.8f) && !(dz > 0 && gap < closing * 3)) continue;
    const float lo = o.lo - o.halfWidth, hi = o.hi + o.halfWidth;
    // In the way where the vehicle is heading (ahead) or is (level): the speed's business.
    const float at = gap <= 0 ? x_ : aim;
    if (lo < at + halfWidth_ && hi > at - halfWidth_) continue;
    const float want = o.index == closeCar_ ? nearMissGap * 0.6f : passingGap;
    // Pass on the side the lane choice points to.
    const float side = at;
    if (0.5f * (o.lo + o.hi) > side) {
      right = std::min(right, lo - halfWidth_ - want);
    } else {
      left = std::max(left, hi + halfWidth_ + want);
    }
  }
  // Squeezed between two: the middle of the gap.
  targetX = left <= right ? Mathf::Clamp(targetX, left, right) : 0.5f * (left + right);
  if (lines_ > 0) {
    const float edge = 0.5f * laneWidth_ - halfWidth_ - 0.15f;
    const float lo = shoulder_[lane] ? laneX_[0] : lineX_[0] - edge;
    const float hi = shoulder_[lane] ? laneX_[lanes_ - 1] : lineX_[lines_ - 1] + edge;
    targetX = Mathf::Clamp(targetX, lo, hi);
  }
}

void Autopilot::ChooseSpeed() {
  float want = Cruise() / 3.6f;  // m/s
  if (speedKmh_ > kBombArmSpeed) bombArmed_ = bombArmed_ || Bomb();
  float threat = 1e9f;  // s to the nearest car in the way
  for (const Other& o : others_) {
    const float dz = o.z - z_;
    if (dz <= 0) continue;
    const float gap = dz - halfLength_ - o.halfLength;
    const float closing = vz_ - o.vz;
    const float ttc = closing > 0.1f ? std::max(gap, 0.0f) / closing : 1e9f;
    if (gap > 150) continue;
    // Where the vehicle will be when it gets there, moving towards where it steers for.
    const float t = std::min(ttc, 2.0f);
    const float move = Mathf::Clamp(targetX - x_, -lateralSpeed * t, lateralSpeed * t);
    const float bx = x_ + move;
    const float off = bx < o.lo ? o.lo - bx : (bx > o.hi ? bx - o.hi : 0.0f);
    if (off >= halfWidth_ + o.halfWidth + 0.2f) continue;
    threat = std::min(threat, ttc);
    if (o.vz <= 0) {
      // Oncoming and not dodged: slow down hard to soften what cannot be helped.
      if (ttc < 1.8f) want = 0;
      continue;
    }
    // Slow down in time to follow at a safe distance: the speed from which a firm, steady
    // braking ends at the car's own speed that far behind it, and a gentle pull to that distance.
    const float keep = 6 + 0.6f * o.vz;  // m
    const float room = gap - keep;
    const float brakeTo = std::sqrt(std::max(0.0f, o.vz * o.vz + 2 * kFirmBraking * std::max(room, 0.0f)));
    want = std::min(want, room > 0 ? brakeTo : std::max(0.0f, o.vz + 0.5f * room));
  }
  // Once armed, every second below the bomb's speed costs it dearly: keep above it, steering round
  // what is ahead, and brake below it only to stay off a car about to be hit (a hit car, pushed
  // along, would drag the bus down for far longer).
  if (bombArmed_) want = std::max(want, (threat > kBombThreat ? bombMinimumSpeed : kBombLeast) / 3.6f);
  // Slotting in behind a car: brief, and worth a dip below even the bomb's speed.
  if (Time::time() < slowUntil_) want = std::min(want, slowTo_);
  desiredSpeed = want * 3.6f;
}

void Autopilot::Drive(TROVA_GVM_CarControllerV3& car) {
  const float dt = Time::fixedDeltaTime();
  const float e = desiredSpeed - speedKmh_;
  if (e >= -3) {
    throttleI_ = Mathf::Clamp01(throttleI_ + 0.04f * e * dt);
    gas_ = Mathf::Clamp01(throttleI_ + 0.08f * e);
    brake_ = 0;
  } else {
    throttleI_ = Mathf::Clamp01(throttleI_ - 0.2f * dt);
    gas_ = 0;
    brake_ = Mathf::Clamp01(0.06f * (-e - 3));
  }
  boost_ = 1;
  if (useNitrous && car.useNOS && car.NoS > 10 && e > 12 && View(x_, Cruise() / 3.6f).clearTime > 4) {
    boost_ = 2.5f;
    gas_ = 1;  // the nitrous button opens the throttle fully, as on screen
  }
  // Steering: sideways speed towards the target position, a heading for that speed, and the
  // wheels turned to hold that heading.
  const float v = std::max(vz_, 3.0f);
  const float vxWanted = Mathf::Clamp(1.3f * (targetX - x_), -lateralSpeed, lateralSpeed);
  // Steeper at low speed (moving off after being put back on the road), never past 35 degrees.
  const float most = Mathf::Clamp(lateralSpeed / v, 0.25f, 0.57f);
  const float headingWanted = std::asin(Mathf::Clamp(vxWanted / v, -most, most)) * Mathf::Rad2Deg;
  float wheel = 1.2f * (headingWanted - heading_);
  // On the highway the vehicle adds its own heading correction to the wheels: take it back out.
  wheel -= TROVA_GVM_WheelCollider::HeadingCorrection(car);
  steer_ = Mathf::Clamp(wheel / std::max(car.steerAngle, 1.0f), -1.0f, 1.0f);
}

void Autopilot::Count(TROVA_GVM_CarControllerV3& car, float dt) {
  drivenSeconds += dt;
  distance += std::sqrt(vx_ * vx_ + vz_ * vz_) * dt;
  if (lines_ > 0) {
    float nearest = 1e9f;
    for (int i = 0; i < lines_; ++i) nearest = std::min(nearest, std::fabs(x_ - lineX_[i]));
    if (nearest > 1) offLaneSeconds += dt;
  }
  if (lines_ > 0 && (x_ < lineX_[0] - 0.5f * laneWidth_ || x_ > lineX_[lines_ - 1] + 0.5f * laneWidth_))
    shoulderSeconds += dt;
  const float edge = pavedHalfWidth > 0 ? pavedHalfWidth : (lines_ > 0 ? lineX_[lines_ - 1] + 0.5f * laneWidth_ : 1e9f);
  if (std::fabs(x_) + halfWidth_ > edge) offRoadSeconds += dt;
  if (TwoWay() && x_ <= 0 && car.speed >= 50) oncomingSeconds += dt;
  for (const Other& o : others_) {
    const size_t i = static_cast<size_t>(o.index);
    // Beside the middle of the vehicle, within the side rays' reach.
    const bool beside = std::fabs(o.z - z_) < o.halfLength && std::fabs(o.x - x_) - o.halfWidth < kNearMissReach;
    if (!beside && beside_[i] && speedKmh_ > 40) ++closePasses;
    beside_[i] = beside ? 1 : 0;
  }
}

void Autopilot::FixedUpdate() {
  TROVA_GVM_CarControllerV3* car = Driven();
  // Being in the scene is the choice: it sits in its vehicle's seat from the moment it knows the
  // vehicle, whoever held the seat before.
  if (seated_.get() != car) {
    if (TROVA_GVM_CarControllerV3* before = seated_) before->seat.Leave(*this);
    seated_ = car;
  }
  if (car && !car->seat.IsDriver(*this)) car->seat.Take(*this);
  if (!car || !car->rigid() || !car->canControl || car->externalController) return;
  if (measured_.get() != car) MeasureVehicle(*car);
  Sense(*car);
  ChooseLane(Time::time());
  ChooseOffset();
  KeepClear();
  ChooseSpeed();
  Drive(*car);
  car->gasInput = gas_;
  car->brakeInput = brake_;
  car->steerInput = steer_;
  car->boostInput = boost_;
  Count(*car, Time::fixedDeltaTime());
}
