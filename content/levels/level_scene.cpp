/*
 * Builds the drivable scene for a level and a view of its circuit from above, and registers both
 * with the scene manager. BuildLevelScene takes the circuit from GetLevelCircuit, has
 * BuildRaceScene make the race on it, then adds the look, weather, display strip, results panels
 * and trigger gates and wires them to the TROVA components. Small components finish the job at run
 * time: they choose the bus, tag the racers, start the clock and store the best time. PlayerPrefs
 * carries the chosen bus, difficulty, coins and finish time between these parts. The bus switch
 * has to be created before the race, and the look applied after it, because the look changes the
 * race's existing sun.
 */
#include "content/levels/level_scene.h"

#include <algorithm>
#include <cmath>

#include "career/level_flow.h"
#include "content/game_options.h"
#include "content/levels/level_circuits.h"
#include "content/levels/livery_showroom.h"
#include "content/menu/menu_widgets.h"
#include "content/racing/race_scene.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/physics/collider.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/light.h"
#include "engine/render/particles.h"
#include "engine/services/run_report.h"
#include "engine/ui/canvas.h"
#include "player_data/coins.h"
#include "player_data/pref_keys.h"
#include "racing/race_manager.h"
#include "racing/statistics.h"

using namespace engine;
using namespace CVLN;
using ui::Placement;
using ui::TextAnchor;

namespace content {

namespace {
using namespace menu;

// Bus `bus`'s race set-up: when its holder is switched on (TROVA_MyGameManager), the race puts
// that bus on the grid.
class LevelBusChoice final : public Component {
 public:
  int bus = 0;
  Handle<TROVA_RaceManager> race;
  void Awake() override {
    // Runs on waking, so `bus` and `race` must be set while the holder is still inactive. If the
    // race handle is empty, nothing is chosen here.
    if (TROVA_RaceManager* m = race) m->playerCar = Resources::FindTemplate(RaceVehicleForBus(bus));
  }
};

// The racers' colliders as the level's lines know them: the player's bus body "Hi", the
// opponents' "NPC01".."NPC03" in the order the grid made them; and the player's bus for the
// finish's stop.
class LevelRacerTags final : public Component {
 public:
  Handle<TROVA_StartRace> line;
  Handle<TROVA_FinishRace> results;
  void Update() override {
    bool player = false;
    // Counted afresh on each pass, so until the whole grid is present the opponents found so far
    // are simply tagged again.
    int opponent = 0;
    for (TROVA_Statistics* s : FindObjectsOfType<TROVA_Statistics>()) {
      Transform* body = s->transform()->Find("Body Collider");
      GameObject* hull = body ? body->gameObject() : nullptr;
      if (s->gameObject()->CompareTag("Player")) {
        player = true;
        if (hull) hull->tag = "Hi";
        // Filled only while empty, so repeated passes don't grow the list. Every bus slot gets the
        // same object, so whichever bus index is looked up leads to the player's bus.
        if (TROVA_StartRace* l = line; l && l->Player.empty()) l->Player.assign(TROVA_StartRace::kBuses, s->gameObject());
        if (TROVA_FinishRace* r = results; r && r->Mycar.empty())
          r->Mycar.assign(TROVA_StartRace::kBuses, s->GetComponent<RigidBody>());
      } else if (opponent < 3) {
        static constexpr const char* kTags[] = {"NPC01", "NPC02", "NPC03"};
        // The first three racers without the Player tag take these tags in the order they are
        // found; a fourth would be left alone.
        if (hull) hull->tag = kTags[opponent];
        ++opponent;
      }
    }
    // Keeps looking each frame until the player and three opponents have been seen in the same
    // pass, then switches itself off. With a smaller grid it would go on searching.
    if (player && opponent >= 3) SetEnabled(false);
  }
};

// The level's clock starts with the race (at "GO!"), not during the countdown.
class LevelClockStarter final : public Component {
 public:
  Handle<GameObject> timer;
  void Update() override {
    const TROVA_RaceManager* race = TROVA_RaceManager::instance.get();
    // No race manager yet counts the same as a race not yet started: try again next frame.
    if (!race || !race->raceStarted) return;
    if (GameObject* t = timer) t->SetActive(true);
    // One activation is enough; leaving this on would switch the timer back on after something
    // else had turned it off.
    SetEnabled(false);
  }
};

// The level's best time, kept per level; the finish panel shows it. And the level's figures for
// --report.
class LevelRecord final : public Component {
 public:
  int level = 1;
  Handle<TROVA_StartRace> line;
  Handle<AITROVAScript> opponents;
  Handle<ui::Text> bestText;
  Handle<GameObject> controls;  // the race's on-screen driving controls
  int coinsBefore = 0;
  // Taken on waking, before the level's line can pay, so the report can set the coins before the
  // race against the coins after it.
  void Awake() override { coinsBefore = PlayerPrefs::GetInt(PrefKeys::Currency); }
  // The callback holds `this`, so OnDisable has to remove it before the component goes away.
  void OnEnable() override { RunReport::AddFigures("level", [this] { return Figures(); }); }
  void OnDisable() override { RunReport::RemoveFigures("level"); }
  void Update() override {
    const TROVA_StartRace* l = line;
    // What the report says, kept as it goes: the lines may be gone before the report is written.
    if (l) {
      finished_ = l->finished();
      reward_ = l->rewardPaid();
      lapsDone_ = l->lapsdone;
    }
    if (const AITROVAScript* o = opponents) lost_ = o->lost();
    // Won or lost, the driving controls make way for the panel.
    if ((finished_ || lost_) && controls)
      if (GameObject* c = controls; c->activeSelf()) c->SetActive(false);
    // Lets the code below run once per scene, on the first frame the line reports a finish. A lost
    // race without a finish stores no time.
    if (recorded_ || !l || !l->finished()) return;
    recorded_ = true;
    // The time is put together from the saved prefs, so they must already be written when
    // finished() turns true. MilliSave counts tenths: 1 minute, 23 seconds and 4 tenths give 60 +
    // 23 + 0.4 = 83.4, shown as "01:23.4".
    const float seconds = static_cast<float>(PlayerPrefs::GetInt(PrefKeys::MinSave) * 60 + PlayerPrefs::GetInt(PrefKeys::SecSave)) +
                          PlayerPrefs::GetFloat(PrefKeys::MilliSave) / 10;
    const std::string key = PrefKeys::LevelBest(level);
    const float best = PlayerPrefs::GetFloat(key, 0);
    // A missing best reads as 0, which means no time yet, so the first finish is a new best. After
    // that only a strictly smaller time replaces it; an equal one does not.
    newBest_ = !(best > 0) || seconds < best;
    if (newBest_) {
      PlayerPrefs::SetFloat(key, seconds);
      PlayerPrefs::Save();
    }
    // Read back after the store, so the label shows the new time when it is a best and the older,
    // faster one when it isn't.
    if (ui::Text* t = bestText) t->text = (newBest_ ? "NEW BEST " : "BEST ") + LevelTimeText(PlayerPrefs::GetFloat(key));
  }

 private:
  nlohmann::json Figures() const {
    // Finish, loss, reward and laps come from the copies Update keeps, while coins, crossings and
    // times are read from the prefs at the moment the report asks.
    return {{"level", {{"number", level},
                       {"coinsBefore", coinsBefore},
                       {"coinsAfter", PlayerPrefs::GetInt(PrefKeys::Currency)},
                       {"mullevel", PlayerPrefs::GetInt(PrefKeys::mullevel)},
                       {"finished", finished_},
                       {"lost", lost_},
                       {"reward", reward_},
                       {"lapsDone", lapsDone_},
                       {"Lap", PlayerPrefs::GetInt(PrefKeys::Lap)},
                       {"opponentCrossings",
                        {PlayerPrefs::GetInt(PrefKeys::NPC1), PlayerPrefs::GetInt(PrefKeys::NPC2), PlayerPrefs::GetInt(PrefKeys::NPC3)}},
                       {"MinSave", PlayerPrefs::GetInt(PrefKeys::MinSave)},
                       {"SecSave", PlayerPrefs::GetInt(PrefKeys::SecSave)},
                       {"MilliSave", PlayerPrefs::GetFloat(PrefKeys::MilliSave)},
                       {"best", PlayerPrefs::GetFloat(PrefKeys::LevelBest(level))},
                       {"newBest", newBest_}}}};
  }
  bool recorded_ = false;
  bool newBest_ = false;
  bool finished_ = false, lost_ = false;
  int reward_ = 0, lapsDone_ = 0;
};

// Sets the sky and fog for the whole scene, then finds the light by the name "Sun", so it has to
// run after the scene's sun exists. Without one, only the sky, ambient light and fog change.
void ApplyLevelLook(Scene& scene, const LevelLook& look) {
  auto& sky = scene.System<RenderSettings>();
  sky.skyTopColor = look.skyTop;
  sky.skyHorizonColor = look.skyHorizon;
  sky.ambientSkyColor = look.ambientSky;
  sky.ambientGroundColor = look.ambientGround;
  sky.ambientIntensity = look.ambient;
  sky.fog = true;
  sky.fogMode = FogMode::ExponentialSquared;
  sky.fogColor = look.fog;
  sky.fogDensity = look.fogDensity;
  // Size 0 leaves no sun disc in the sky at night or in rain; clear, hazy and snowy days keep it.
  sky.sunSize = look.night || look.weather == LevelWeather::Rain ? 0.0f : 0.03f;
  if (GameObject* sun = GameObject::Find("Sun")) {
    // After this the light can no longer be found as "Sun", so later lookups on a night level have
    // to use "Moon".
    if (look.night) sun->name = "Moon";
    sun->transform()->SetRotation(Quaternion::Euler(look.sunEuler));
    if (auto* light = sun->GetComponent<Light>()) {
      light->color = look.sun;
      light->intensity = look.sunIntensity;
      light->shadowStrength = look.night ? 0.35f : 0.7f;
    }
  }
}

// Rain streaks or snowflakes round the camera.
void AddLevelWeather(GameObject& camera, LevelWeather w) {
  if (w != LevelWeather::Rain && w != LevelWeather::Snow) return;
  GameObject* fx = GameObject::Create(w == LevelWeather::Rain ? "Rain" : "Snow", camera.transform());
  // The emitter rides 12 m above and 14 m ahead of the camera, and the turn of 90 degrees about x
  // points its forward axis down, so the 40 by 30 box lies flat like a cloud.
  fx->transform()->SetLocalPosition({0, 12, 14});
  fx->transform()->SetLocalRotation(Quaternion::Euler(90, 0, 0));
  auto* p = fx->AddComponent<ParticleSystem>();
  // Drops already falling stay put in the world; in local space they would swing along with every
  // turn of the camera.
  p->simulationSpace = ParticleSpace::World;
  p->shape.type = ParticleShape::Box;
  p->shape.boxSize = {40, 30, 1};
  const bool rain = w == LevelWeather::Rain;
  p->startSpeed = rain ? RandomRange{18, 24} : RandomRange{2, 3.5f};
  p->startSize = rain ? RandomRange{0.05f, 0.08f} : RandomRange{0.08f, 0.16f};
  p->startLifetime = rain ? RandomRange{0.9f, 1.2f} : RandomRange{3.5f, 5};
  p->startColor = rain ? Color(0.75f, 0.8f, 0.9f, 0.55f) : Color(1, 1, 1, 0.9f);
  p->startColor2 = p->startColor;
  p->emission.rateOverTime = rain ? 1600.0f : 700.0f;
  // The caps sit just above what the rates can keep alive: rain 1600 a second for at most 1.2 s is
  // 1920, snow 700 for at most 5 s is 3500. Raising a rate or lifetime calls for a higher cap, or
  // the fall will thin out.
  p->maxParticles = rain ? 2400 : 3600;
}

// A trigger volume across the road at `along` metres round the loop.
GameObject* LevelGate(const std::string& name, const art::CircuitLayout& layout, const art::CircuitPath& path, float along) {
  // Works on the nearest path sample the lookup gives, and turns the gate to the road's direction
  // there, so its x axis runs across the road and its z axis along it.
  const size_t i = CircuitSampleAt(path, along);
  GameObject* g = GameObject::Create(name);
  g->transform()->SetPositionAndRotation(art::CircuitSurfacePoint(path, i, 0) + Vector3{0, 3, 0}, Quaternion::LookRotation(path.tangents[i]));
  auto* box = g->AddComponent<BoxCollider>();
  box->isTrigger = true;
  // Reaches 2 m past the kerb on both sides: a 10 m road with 1 m kerbs gives 10 + 2 + 4 = 16 m.
  // At 6 m high and centred 3 m up, the box stands on the road surface.
  box->size = {layout.roadWidth + 2 * layout.kerbWidth + 4, 6, 2};
  return g;
}

// One results panel (a finish panel per difficulty, or the lose panel), hidden.
GameObject* LevelPanel(const std::string& name, Transform* parent, const std::string& title, Color titleColour, const std::string& line) {
  ui::Image* shade = Blocker(name, parent, 0.45f);
  GameObject* panel = shade->gameObject();
  // BuildLevelScene looks this child up by the name "Box" to add the times and the menu button, so
  // the name must stay the same in both places.
  ui::Image* box = Panel("Box", shade->transform(), Placement::Anchored({0.5f, 0.5f}, {0, 0}, {560, 380}));
  Label("Title", box->transform(), Placement::Anchored({0.5f, 1}, {0, -44}, {520, 56}), title, 40, titleColour, TextAnchor::MiddleCenter, true);
  Label("Line", box->transform(), Placement::Anchored({0.5f, 1}, {0, -100}, {520, 36}), line, 22, look::kGold, TextAnchor::MiddleCenter, true);
  panel->SetActive(false);
  return panel;
}

}  // namespace

// Puts together the whole level: race, bus switch, display strip, results panels, gates and finish
// camera. The gate scripts get their panels, labels and cameras here, while the player's bus is
// filled in later by LevelRacerTags, once the cars are on the grid.
void BuildLevelScene(Scene& scene, int level) {
  const LevelCircuit& lc = GetLevelCircuit(level);
  const GameOptions& o = GameOptions::Current();
  const int stored = PlayerPrefs::GetInt(PrefKeys::SelectedPlayerCarIndex);

  // The per-bus switch wakes before the race so the chosen set-up is in place when it spawns.
  GameObject* switcher = GameObject::Create("GameManager");
  auto* gm = switcher->AddComponent<TROVA_MyGameManager>();

  RaceSceneSetup s;
  s.layout = &lc.layout;
  s.far = lc.far;
  // A bus given on the command line (0 or more) wins over the stored choice; a negative value
  // means none was given.
  s.playerVehicle = RaceVehicleForBus(o.bus >= 0 ? o.bus : stored);
  s.racers = 4;  // the player and the three opponents the line counts
  s.laps = 2;    // the line's third crossing, the start's included
  s.paysRewards = false;  // the level's line pays
  // Only 1 and 3 are told apart; 2, an unset 0 and anything else race at the middle difficulty.
  switch (PlayerPrefs::GetInt(PrefKeys::mullevel)) {
    case 1: s.difficulty = AiDifficulty::Easy; break;
    case 3: s.difficulty = AiDifficulty::Hard; break;
    default: s.difficulty = AiDifficulty::Meduim; break;
  }
  s.autopilot = o.autopilot;
  const RaceSceneParts parts = BuildRaceScene(scene, s);
  ApplyLevelLook(scene, lc.look);

  // Pointers to the manager's eight separately named handles, so one loop can fill them in order.
  Handle<GameObject>* setups[] = {&gm->RaceManager1, &gm->RaceManager2, &gm->RaceManager3, &gm->RaceManager4,
                                  &gm->RaceManager5, &gm->RaceManager6, &gm->RaceManager7, &gm->RaceManager8};
  for (int i = 0; i < 8; ++i) {
    GameObject* setup = GameObject::Create("RaceManager" + std::to_string(i + 1), switcher->transform());
    // Switched off before the component is added, so LevelBusChoice doesn't wake until the switch
    // turns this holder on, by which time its bus and race are set.
    setup->SetActive(false);
    // `--bus` picks the racer itself; the stored choice goes through the switch.
    if (o.bus < 0) {
      auto* choice = setup->AddComponent<LevelBusChoice>();
      // Buses count from 0 and holders from 1: "RaceManager3" carries bus 2.
      choice->bus = i;
      choice->race = parts.manager;
    }
    *setups[i] = setup;
  }

  // The race's display is the HUD the finish and the loss put away.
  GameObject* hud = nullptr;
  // The first canvas found stands in until one named "RaceCanvas" turns up and replaces it.
  // Without a race object `hud` stays null, and the uses below have to allow for that.
  if (parts.race)
    for (ui::Canvas* c : parts.race->GetComponentsInChildren<ui::Canvas>(true))
      if (!hud || c->gameObject()->name == "RaceCanvas") hud = c->gameObject();

  // The level's own strip on the race's display: its name, the line's laps and its clock.
  ui::Canvas* levelCanvas = ui::CreateCanvas("LevelCanvas", {1280, 720}, 0.5f, 5);
  // Under the race's display the strip disappears along with it at the finish; with no display it
  // falls back to the level's own canvas.
  Transform* stripParent = hud ? hud->transform() : levelCanvas->transform();
  ui::Image* strip = Panel("LevelStrip", stripParent, Placement::Anchored({0.5f, 0}, {0, 30}, {470, 58}), look::kGlass, 12);
  // Lets touches and clicks pass through the strip to whatever lies beneath it.
  strip->raycastTarget = false;
  ui::Text* title = Label("LevelName", strip->transform(), Placement::Anchored({0, 0.5f}, {16, 10}, {256, 26}), lc.title, 16, look::kGold,
                          TextAnchor::MiddleLeft, true);
  title->resizeTextForBestFit = true;
  title->resizeTextMinSize = 11;
  title->resizeTextMaxSize = 16;
  Label("LevelLook", strip->transform(), Placement::Anchored({0, 0.5f}, {16, -12}, {250, 22}), lc.look.name, 13, look::kDim, TextAnchor::MiddleLeft);
  Label("LapsCaption", strip->transform(), Placement::Anchored({1, 0.5f}, {-170, 10}, {44, 18}), "LAPS", 11, look::kDim,
        TextAnchor::MiddleCenter, true);
  ui::Text* lapCount = Label("LevelLaps", strip->transform(), Placement::Anchored({1, 0.5f}, {-170, -8}, {44, 28}), "0", 22, look::kText,
                             TextAnchor::MiddleCenter, true);
  Label("TimeCaption", strip->transform(), Placement::Anchored({1, 0.5f}, {-30, 10}, {110, 18}), "TIME", 11, look::kDim,
        TextAnchor::MiddleCenter, true);
  GameObject* timer = GameObject::Create("LapTimer", strip->transform());
  auto* clock = timer->AddComponent<TROVA_LapTimeManager>();
  // The digits hang on the strip rather than on the timer object, so "00:00:0" is already visible
  // during the countdown while the timer is still off.
  clock->MinuteBox = Label("MinuteBox", strip->transform(), Placement::Anchored({1, 0.5f}, {-98, -8}, {44, 28}), "00:", 22, look::kText,
                           TextAnchor::MiddleRight, true);
  clock->SecondBox = Label("SecondBox", strip->transform(), Placement::Anchored({1, 0.5f}, {-62, -8}, {40, 28}), "00:", 22, look::kText,
                           TextAnchor::MiddleRight, true);
  clock->MilliBox = Label("MilliBox", strip->transform(), Placement::Anchored({1, 0.5f}, {-30, -8}, {32, 28}), "0", 22, look::kText,
                          TextAnchor::MiddleLeft, true);
  timer->SetActive(false);
  // The starter needs an object of its own: on the inactive timer it would get no updates and
  // could not switch it on.
  GameObject::Create("LevelClock")->AddComponent<LevelClockStarter>()->timer = timer;

  // Results: a finish panel per difficulty and the lose panel.
  Transform* levelRoot = levelCanvas->transform();
  // Indexed by difficulty minus one. The third panel is named plain "FinishPanel", matching the
  // field it goes to below, while the first two carry their number.
  GameObject* finishPanels[3];
  for (int d = 1; d <= 3; ++d)
    finishPanels[d - 1] = LevelPanel(d == 3 ? "FinishPanel" : "FinishPanel" + std::to_string(d), levelRoot, "LEVEL COMPLETE", look::kGreen,
                                     "REWARD +" + std::to_string(TROVA_StartRace::Reward(d)) + " COINS");
  GameObject* losePanel = LevelPanel("LosePanel", levelRoot, "YOU LOST", look::kRed, "AN OPPONENT FINISHED FIRST");

  // The final time goes on the panel the paid difficulty shows.
  const int paid = PlayerPrefs::GetInt(PrefKeys::mullevel);
  // The time labels are made once, on a single panel picked while the scene is built. A stored
  // difficulty outside 1 to 3 puts them on the first panel.
  Transform* timeParent = (paid >= 1 && paid <= 3 ? finishPanels[paid - 1] : finishPanels[0])->transform()->Find("Box");
  Label("TimeLabel", timeParent, Placement::Anchored({0.5f, 1}, {-120, -160}, {120, 40}), "TIME", 24, look::kDim, TextAnchor::MiddleRight, true);
  ui::Text* minutes = Label("MinuteDisplay", timeParent, Placement::Anchored({0.5f, 1}, {-20, -160}, {60, 40}), "", 30, look::kText,
                            TextAnchor::MiddleRight, true);
  ui::Text* seconds = Label("SecondDisplay", timeParent, Placement::Anchored({0.5f, 1}, {36, -160}, {60, 40}), "", 30, look::kText,
                            TextAnchor::MiddleRight, true);
  // The tenths as a float prints ("3.333334"): room for all seven digits.
  ui::Text* tenths = Label("MilliDisplay", timeParent, Placement::Anchored({0.5f, 1}, {150, -160}, {170, 40}), "", 30, look::kText,
                           TextAnchor::MiddleLeft, true);
  tenths->resizeTextForBestFit = true;
  tenths->resizeTextMinSize = 16;
  tenths->resizeTextMaxSize = 30;
  ui::Text* best = Label("BestTime", timeParent, Placement::Anchored({0.5f, 1}, {0, -210}, {480, 32}), "", 20, look::kGold,
                         TextAnchor::MiddleCenter, true);
  for (GameObject* p : {finishPanels[0], finishPanels[1], finishPanels[2], losePanel}) {
    Transform* box = p->transform()->Find("Box");
    ui::Button* back = Button("MenuButton", box, Placement::Anchored({0.5f, 0}, {0, 50}, {260, 60}), "MENU", look::kOrange, 24);
    back->onClick.AddListener(gm, [gm] { gm->MainMenu(); });
  }

  // The lines: start/finish (re-armed by the half-lap line), and the opponents' crossings.
  const art::CircuitPath& path = parts.path;
  GameObject* line = LevelGate("StartCube", lc.layout, path, 0);
  // Half way round the loop by distance: on an 800 m circuit, 400 m past the start line.
  GameObject* half = LevelGate("HalfLapLine", lc.layout, path, path.length * 0.5f);
  auto* start = line->AddComponent<TROVA_StartRace>();
  start->FinishPanel1 = finishPanels[0];
  start->FinishPanel2 = finishPanels[1];
  start->FinishPanel = finishPanels[2];
  start->startCube = line;
  start->halflaptrig = half;
  start->lapCount = lapCount;
  start->canvas1 = hud;
  start->MinuteDisplay = minutes;
  start->SecondDisplay = seconds;
  start->MilliDisplay = tenths;
  auto* halfLap = half->AddComponent<TROVA_HalfLapRace>();
  halfLap->starttrig = line;
  halfLap->halflaptrig = half;
  // Begins switched off, so the first gate the player can trigger is the start line. Both scripts
  // hold both gates, which lets a crossing of one arm the other.
  half->SetActive(false);
  // A separate gate in the same place as the start line, so counting the opponents doesn't depend
  // on whether the player's gate is armed at that moment.
  GameObject* aiLine = LevelGate("OpponentLine", lc.layout, path, 0);
  auto* ai = aiLine->AddComponent<AITROVAScript>();
  ai->losePanel = losePanel;
  ai->canvas1 = hud;

  // The finish camera: from beside the line, looking back down the straight.
  GameObject* mainCam = GameObject::FindWithTag("MainCamera");
  GameObject* finishCam = GameObject::Create("FinishCamera");
  {
    const size_t i = CircuitSampleAt(path, 30);
    const Vector3 right = Vector3::Cross(Vector3::up(), path.tangents[i]).normalized();
    // Stands 30 m past the line, 6 m outside the road's edge and 4 m up. On a 12 m road that is 12
    // m from the centre line.
    finishCam->transform()->SetPosition(art::CircuitSurfacePoint(path, i, 0) + right * (lc.layout.roadWidth * 0.5f + 6) + Vector3{0, 4, 0});
    // Aims at a point 10 m before the line, so the line itself lies between the camera and its
    // target. CircuitSampleAt has to accept a distance below zero for this.
    finishCam->transform()->LookAt(art::CircuitSurfacePoint(path, CircuitSampleAt(path, -10), 0) + Vector3{0, 1.5f, 0});
    auto* cam = finishCam->AddComponent<Camera>();
    cam->fieldOfView = 55;
    cam->farClipPlane = 1500;
    // Sits on the finish camera's object, so it stays off until that camera is switched on.
    finishCam->AddComponent<AudioListener>();
    finishCam->SetActive(false);
  }
  // One entry per bus slot, all naming the same two cameras, just as the player's bus fills every
  // slot of the line's list.
  for (int i = 0; i < TROVA_StartRace::kBuses; ++i) {
    start->CamerasMain.emplace_back(mainCam);
    start->Camerasfin.emplace_back(finishCam);
  }
  if (mainCam) AddLevelWeather(*mainCam, lc.look.weather);

  GameObject* results = GameObject::Create("FinishRace");
  auto* finish = results->AddComponent<TROVA_FinishRace>();
  auto* tags = GameObject::Create("LevelRacers")->AddComponent<LevelRacerTags>();
  tags->line = start;
  tags->results = finish;

  auto* record = GameObject::Create("LevelRecord")->AddComponent<LevelRecord>();
  record->level = level;
  record->line = start;
  record->opponents = ai;
  record->bestText = best;
  // Inactive canvases are searched as well, so the controls are found even while hidden. If there
  // are none, the handle stays empty and LevelRecord skips hiding them.
  for (ui::Canvas* k : FindObjectsOfType<ui::Canvas>(true))
    if (k->gameObject()->name == "RaceControls") record->controls = k->gameObject();
}

// Builds only the circuit and its look, with no race, and places one camera to take in the whole
// loop.
void BuildLevelMap(Scene& scene, int level) {
  const LevelCircuit& lc = GetLevelCircuit(level);
  BuildRaceCircuit(scene, lc.layout, lc.far);
  ApplyLevelLook(scene, lc.look);
  // From that far up the haze would hide the circuit; the night is lit as a clear evening.
  scene.System<RenderSettings>().fog = false;
  // This and the fog switch above must come after ApplyLevelLook, which turns fog on and sets the
  // level's own ambient strength.
  if (lc.look.night) scene.System<RenderSettings>().ambientIntensity = 1.6f;
  const art::CircuitPath path = art::SampleCircuit(lc.layout);
  // Both corners start from the first sample, so the path must hold at least one point; starting
  // from zero would wrongly pull the origin into the box.
  Vector3 lo = path.points[0], hi = path.points[0];
  for (const Vector3& p : path.points) {
    lo = Vector3::Min(lo, p);
    hi = Vector3::Max(hi, p);
  }
  const Vector3 mid = (lo + hi) * 0.5f;
  // The longer ground side sets the camera's distance. A loop 600 m by 400 m gives 600, so the
  // camera stands 450 m to the side, 630 m up and 270 m back from the middle, about 820 m away and
  // well inside the far plane.
  const float reach = std::max(hi.x - lo.x, hi.z - lo.z);
  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  // From high behind the start straight's side, the whole loop in view.
  cam->transform()->SetPosition(mid + Vector3{reach * 0.75f, reach * 1.05f, -reach * 0.45f});
  cam->transform()->LookAt(mid);
  auto* camera = cam->AddComponent<Camera>();
  camera->fieldOfView = 50;
  camera->farClipPlane = 4000;
  ui::Canvas* canvas = ui::CreateCanvas("MapCanvas");
  ui::Image* tag = Panel("MapTitle", canvas->transform(), Placement::Anchored({0, 1}, {24, -24}, {420, 70}), look::kGlass, 12);
  Label("Name", tag->transform(), Placement::Anchored({0, 0.5f}, {16, 12}, {390, 28}), lc.title, 20, look::kGold, TextAnchor::MiddleLeft, true);
  Label("Figures", tag->transform(), Placement::Anchored({0, 0.5f}, {16, -14}, {390, 22}),
        ToString(path.length, "F0") + " M   ROAD " + ToString(lc.layout.roadWidth, "F1") + " M   " + lc.look.name, 14, look::kText,
        TextAnchor::MiddleLeft);
}

void RegisterLevelScenes() {
  // The showroom takes the index just before kFirstLevelScene, so the levels follow on from it:
  // level 1 is 9 and level 20 is 28. Moving one means moving the other.
  SceneManager::Register(8, "LiveryShowroom", BuildLiveryShowroom);
  for (int n = 1; n <= kLevelCount; ++n) {
    char name[24];
    std::snprintf(name, sizeof name, "Level%02d", n);
    // `n` is captured by value because the builders run long after this loop has ended.
    SceneManager::Register(kFirstLevelScene + n - 1, name, [n](Scene& s) { BuildLevelScene(s, n); });
    // A look at the whole circuit from above (`--scene level-map-7`), for whoever designs them.
    SceneManager::RegisterExtra("level-map-" + std::to_string(n), [n](Scene& s) { BuildLevelMap(s, n); });
  }
}

}  // namespace content
