#pragma once
// The level race: what a level scene holds around the circuit race. A per-bus switch of race
// set-ups; the start/finish-line lap flow (two trigger volumes, the lap timer, the finish that
// pays the "mullevel" reward and stores the time); the opponents' lap counter that makes the
// player lose; position markers; the results pieces; the minimap choice and the speed display.
//
// Each piece works on its own through the store and the objects it references, so a scene holds
// only those it uses. The player's bus presents a collider tagged "Hi" to the lines, opponents
// "NPC01".."NPC03".
//
// The level's outcome is decided once: the finish pays once however many "Hi" colliders cross
// and whatever else in the scene pays (a race manager's own podium reward is taken over by it);
// once the player has finished no opponent makes them lose, and once lost the race is not won.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace CVLN {
class RaceVehicle;
}

// Picks the race set-up of the selected bus: RaceManager1..RaceManager8 for bus 0..7.
class TROVA_MyGameManager : public engine::Component {
 public:
  engine::Handle<engine::GameObject> RaceManager1, RaceManager2, RaceManager3, RaceManager4, RaceManager5, RaceManager6,
      RaceManager7, RaceManager8;
  int value = 0;

  static constexpr int kMainMenuScene = 1;

  void RaceManagerSwitch();
  // Button handler: back to the main menu (scene 1).
  void MainMenu();

  void Awake() override;
  const engine::MethodTable* methods() const override;
};

// The level's clock: minutes, seconds and tenths, counted while the component is active. The
// counters belong to the whole game (they outlive a scene); a level scene's timer starts them from
// zero (`resetOnStart`), and the finish zeroes them. A second that fills carries its overshoot on.
class TROVA_LapTimeManager : public engine::Component {
 public:
  struct Counters {
    int MinuteCount = 0;
    int SecondCount = 0;
    float MilliCount = 0;  // tenths of a second, despite the name
    std::string MilliDisplay;
  };
  // The game's one set of counters.
  static Counters& counters();
  static void ResetCounters();

  engine::Handle<engine::ui::Text> MinuteBox, SecondBox, MilliBox;
  bool resetOnStart = true;  // our choice: a level's time starts at 0, never at a left-over

  // "07:" below ten, "12:" from ten.
  static std::string TwoDigits(int value);

  void Start() override;
  void Update() override;
};

class TROVA_StartRace : public engine::Component {
 public:
  engine::Handle<engine::GameObject> FinishPanel1, FinishPanel2, FinishPanel;  // for "mullevel" 1, 2, 3
  engine::Handle<engine::GameObject> startCube, halflaptrig;
  engine::Handle<engine::ui::Text> lapCount;
  int lapsdone = 0;
  engine::Handle<engine::GameObject> canvas1;
  engine::Handle<engine::ui::Text> MinuteDisplay, SecondDisplay, MilliDisplay;
  std::vector<engine::Handle<engine::GameObject>> CamerasMain, Camerasfin;  // per bus
  std::vector<engine::Handle<engine::GameObject>> Player;                   // per bus
  int value = 0;

  static constexpr float kLapDelay = 0.5f;     // s between a crossing and its lap counting
  static constexpr float kPanelDelay = 5;      // s between the finish and its panel
  static constexpr int kBuses = 7;

  // The coins the finish adds for "mullevel" 1..3 (0 otherwise).
  static int Reward(int mullevel);

  engine::Routine lap1();
  engine::Routine lap2();
  engine::Routine FinishAnim();
  void Camswitch();
  void Carspeed();

  // The player has finished (the third crossing counted); what the finish paid.
  bool finished() const { return finished_; }
  int rewardPaid() const { return rewardPaid_; }

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  const engine::MethodTable* methods() const override;

 private:
  engine::Routine CountLap();
  void Finish();
  bool lapPending_ = false;  // a crossing is being counted: further "Hi" colliders wait for it
  bool finished_ = false;
  int rewardPaid_ = 0;
};

// The half-lap line: re-arms the start line once the player's bus has passed it.
class TROVA_HalfLapRace : public engine::Component {
 public:
  engine::Handle<engine::GameObject> starttrig, halflaptrig;
  void OnTriggerEnter(engine::Collider& other) override;
};

// The opponents' crossings of the start/finish line: the third crossing of any one of them
// loses the race for the player.
class AITROVAScript : public engine::Component {
 public:
  engine::Handle<engine::GameObject> losePanel, canvas1;
  static constexpr int kLosingCrossing = 3;

  bool lost() const { return lost_; }

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  bool lost_ = false;
};

// A position marker: when the collider tagged "CARPOS" leaves its volume, its text shows a fixed
// place. The six marker names are thin names over it.
class PositionMarker : public engine::Component {
 public:
  engine::Handle<engine::ui::Text> postext;
  const char* place() const { return place_; }
  void OnTriggerExit(engine::Collider& other) override;

 protected:
  explicit PositionMarker(const char* place) : place_(place) {}

 private:
  const char* place_;
};
class firstup final : public PositionMarker {
 public:
  firstup() : PositionMarker("1") {}
};
class firstdown final : public PositionMarker {
 public:
  firstdown() : PositionMarker("2") {}
};
class secondup final : public PositionMarker {
 public:
  secondup() : PositionMarker("2") {}
};
class seconddown final : public PositionMarker {
 public:
  seconddown() : PositionMarker("3") {}
};
class thirdup final : public PositionMarker {
 public:
  thirdup() : PositionMarker("3") {}
};
class thirddown final : public PositionMarker {
 public:
  thirddown() : PositionMarker("4") {}
};

// The results' loading cover and the finished bus's speed.
class TROVA_FinishRace : public engine::Component {
 public:
  std::vector<engine::Handle<engine::RigidBody>> Mycar;  // per bus
  engine::Handle<engine::ui::Text> speedlabel;
  int speed = 0;
  engine::Handle<engine::GameObject> LOADINGPANEL;
  int value = 0;

  engine::Routine WAIT();
  void Carspeed();

  void Start() override;
  void Update() override;
  const engine::MethodTable* methods() const override;
};

// The stored time of the last level race, on the results.
class TROVA_DisplayLapTime : public engine::Component {
 public:
  int MinCount = 0, SecCount = 0;
  float MilliCount = 0;
  engine::Handle<engine::ui::Text> MinDisplay, SecDisplay, MilliDisplay;
  void Start() override;
};

// Shows the minimap camera of the selected bus (0..9).
class TROVA_Mydisplaymanager : public engine::Component {
 public:
  std::vector<engine::Handle<engine::GameObject>> minicams;
  void Start() override;
};

// The level's speed and gear display of the player's race vehicle.
class TROVA_MyRae : public engine::Component {
 public:
  engine::Handle<engine::GameObject> player;
  engine::Handle<engine::ui::Text> speedText, gearText;
  engine::Handle<engine::ui::Image> gearBar, speedBar;
  static constexpr float kTopGear = 6;
  void FixedUpdate() override;
};

// The platform's default text of a float: at most seven significant digits, no trailing zeros
// ("7.5", "2" for 1.9999998).
std::string DefaultFloatText(float value);
