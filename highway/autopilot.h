#pragma once
// A driver for the highway vehicle that works only the controls a player's thumbs work: throttle,
// brake, steering and nitrous, written into the vehicle's raw inputs the way the on-screen
// controls write them (and only while the vehicle is controllable and not externally driven).
// While enabled it holds the vehicle's driver seat, so the player's controls leave the vehicle
// alone; switched off, it leaves the seat and the controls take the vehicle back.
// It holds a cruising speed, keeps to a lane, changes lanes to pass slower cars and to get out of
// the way of oncoming ones, now and then passes a car close enough for a near miss, and in
// two-way runs keeps to the oncoming half of the road (x <= 0) while it is open. In bomb runs it
// keeps above the bomb's 80 km/h once the bomb is armed.
//
// It drives `vehicle`, or the scene's player vehicle when that is empty, and sees traffic through
// the scene's traffic pool. It is `--autopilot`'s demo, and the driver of whole-run tests and
// benchmarks. Units: m, s, km/h unless a name says m/s.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "vehicle/car_controller.h"

class Autopilot : public engine::Component {
 public:
  // ---- how it drives ----
  engine::Handle<TROVA_GVM_CarControllerV3> vehicle;  // empty: the scene's player vehicle
  float targetSpeed = 115;       // km/h, cruising
  float bombMinimumSpeed = 92;   // km/h it keeps to once the bomb is armed, unless a hit is close
  float bombCruiseSpeed = 100;   // km/h cruising in bomb runs: less closing speed, more time to weave
  bool useNitrous = true;        // boost up to cruising speed on an open road (buses with nitrous)
  float nearMissChance = 0.5f;   // share of passes taken close enough to count as near misses
  float nearMissGap = 0.4f;      // m between the bodies on a close pass
  float passingGap = 0.9f;       // m between the bodies on an ordinary pass, at least
  float oncomingPreference = 4;  // s of clear road an oncoming lane is worth in two-way runs
  float lateralSpeed = 2.6f;     // m/s sideways at most, changing lanes
  // m from the centre line to the edge of the paving (0: unknown, the outer lane lines). A bomb bus
  // boxed in by slow cars may pass on the shoulder beyond an outer lane, body on the paving.
  float pavedHalfWidth = 0;

  // ---- what it is doing and has done (read by tests, reports and benchmarks) ----
  int lane = -1;               // index of the place it keeps to or is moving to, left to right
  float targetX = 0;           // m, the lateral position it steers for
  float desiredSpeed = 0;      // km/h it aims for this step
  bool closePass = false;      // shifted towards a car to pass it close
  int laneChanges = 0;
  int closePasses = 0;         // cars passed within the near-miss reach at speed
  int collisions = 0;          // hits with traffic at 5 m/s or more
  float distance = 0;          // m driven while in control
  float drivenSeconds = 0;     // s in control
  float offLaneSeconds = 0;    // s with the centre more than 1 m from every lane's (changing, dodging)
  float shoulderSeconds = 0;   // s with the vehicle's centre outside the outer lane lines
  float offRoadSeconds = 0;    // s with its body past the paving's edge
  float oncomingSeconds = 0;   // s on the left half (x <= 0) at 50 km/h or more, two-way runs

  // The vehicle driven now (the assigned one, else the scene's player vehicle), or null.
  TROVA_GVM_CarControllerV3* Driven();
  // Seconds the way to place `i` (a lane, or the gap between two) stays clear, as judged at the
  // last step (6 at most); the places run left to right.
  float LaneClearTime(int i) const { return i >= 0 && i < lanes_ ? laneClear_[i] : 0.0f; }

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void FixedUpdate() override;

 private:
  struct Other {
    float x, z, vx, vz;  // m, m/s
    float lo, hi;        // m: the stretch of x its centre covers, on to the lane it is changing to
    float halfWidth, halfLength;
    int index;           // in the pool
  };
  struct LaneView {
    float clearTime;  // s until the vehicle, at its present speed, closes on something in the lane
    float openTime;   // the same at cruising speed: how long the lane lets it cruise
  };

  void Sense(TROVA_GVM_CarControllerV3& car);
  void ReadLanes();
  void MeasureVehicle(TROVA_GVM_CarControllerV3& car);
  LaneView View(float laneX, float cruise) const;
  // Seconds (up to the planner's horizon) until the vehicle, moving from where it is towards `x`
  // at `speed`, would come closer to a car than its margins allow, every car going on as now.
  float ConflictTime(float x, float speed) const;
  void ChooseLane(float now);
  void ChooseOffset();
  // Where, from the lane at `centre`, the vehicle passes `o` within the near-miss reach; NaN when
  // it cannot (the car is not one it is overtaking beside that lane, or it would leave the lane).
  float ClosePassX(const Other& o, float centre) const;
  // Whether `o` is to be passed close (decided once per car, by the share asked for).
  bool WantsClosePass(const Other& o);
  void KeepClear();
  void ChooseSpeed();
  void Drive(TROVA_GVM_CarControllerV3& car);
  void Count(TROVA_GVM_CarControllerV3& car, float dt);
  int NearestLane(float x) const;
  // Where a car at `x` changing lanes towards +x (`way` > 0) or -x (< 0) ends up: the next lane
  // centre that way; `x` itself for 0.
  float Destination(float x, float way) const;
  bool TwoWay() const;
  bool Bomb() const;
  float Cruise() const;  // km/h

  // Traffic lanes, left to right (x of each centre); and the places the autopilot keeps to: those
  // lanes, where two lanes lie far enough apart for the vehicle between two cars (the strip down
  // the middle of the road) that gap, and in bomb runs the paved shoulders; gaps and shoulders are
  // only for getting through.
  static constexpr int kMaxLanes = 8;
  static constexpr int kMaxPlaces = 2 * kMaxLanes + 2;  // lanes, the gaps between them, two shoulders
  float lineX_[kMaxLanes] = {};
  int lines_ = 0;
  float laneX_[kMaxPlaces] = {};
  bool gap_[kMaxPlaces] = {};
  bool shoulder_[kMaxPlaces] = {};  // the gap is a paved shoulder beyond an outer lane
  int lanes_ = 0;
  float laneWidth_ = 3.75f;
  float laneClear_[kMaxPlaces] = {};

  // The vehicle's state this step.
  engine::Handle<TROVA_GVM_CarControllerV3> measured_;
  float halfWidth_ = 1.3f, halfLength_ = 6;
  float x_ = 0, z_ = 0, vx_ = 0, vz_ = 0, heading_ = 0;  // heading in degrees, + to the right
  float speedKmh_ = 0;
  bool jumped_ = false;  // moved further in one step than driving can: put back on the road

  std::vector<Other> others_;          // traffic this step (capacity kept)
  std::vector<uint8_t> beside_;        // per pool car: was beside us within the near-miss reach
  std::vector<int32_t> passDecision_;  // per pool car: -1 undecided, 0 pass wide, 1 pass close
  int closeCar_ = -1;                  // pool index of the car being passed close
  float laneChosenAt_ = -1e9f;
  float slowUntil_ = -1e9f, slowTo_ = 0;  // slowing down to slot in: until when, to what (m/s)
  bool bombArmed_ = false;
  float lastHit_ = -1e9f;

  // This step's command.
  float gas_ = 0, brake_ = 0, steer_ = 0, boost_ = 1;
  float throttleI_ = 0.4f;
  engine::Handle<TROVA_GVM_CarControllerV3> seated_;  // the vehicle whose seat it holds

  engine::RandomSource random_;
  int collisionSub_ = 0;
};
