/*
 * Describes one closed test loop, then builds the rest from that layout: the road with its
 * scenery, and a racer placed by its distance round the centre line. The scene builder picks a
 * vehicle, spawns it, gives it either lap reporting or the player's input, and adds the camera.
 * Vehicle templates are looked up by name, so RegisterRaceScenes has to run before a scene is
 * built.
 */
#include "content/racing/race_proving_ground.h"

#include <cmath>
#include <map>

#include "content/art/art.h"
#include "content/art/materials.h"
#include "content/game_options.h"
#include "content/racing/race_circuit.h"
#include "content/racing/race_scene.h"
#include "content/racing/race_surfaces.h"
#include "content/racing/race_vehicles.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/services/run_report.h"
#include "engine/services/telemetry.h"
#include "player_data/pref_keys.h"
#include "racing/input_manager.h"
#include "racing/lap_driver.h"
#include "racing/motorbike_controller.h"
#include "racing/player_camera.h"
#include "racing/player_control.h"

using namespace engine;

namespace content {

namespace {

// Keeps the run report's figures on the lap driver's laps.
void ReportLaps(CVLN::LapDriver& driver) {
  // The callback can outlive the driver, so it captures a handle, not the reference. Once the
  // handle has no driver, the figures are an empty object.
  Handle<CVLN::LapDriver> h(&driver);
  RunReport::AddFigures("raceProvingGround", [h] {
    nlohmann::json j = nlohmann::json::object();
    if (const CVLN::LapDriver* d = h.get()) {
      j["laps"] = d->laps;
      j["lapTimes"] = d->lapTimes;
      j["lapDistance"] = d->length();
      j["maxOffset"] = d->maxOffset;
      j["offRoadSeconds"] = d->offRoadSeconds;
    }
    return j;
  });
}

}  // namespace

const art::CircuitLayout& ProvingCircuit() {
  static const art::CircuitLayout layout = [] {
    art::CircuitLayout l;
    l.name = "Proving";
    // Driving order from the start line; y lifts the banked bend so its inner kerb stays at the
    // ground's height.
    const float lift = 1.35f;
    // With a 12 m road and 1.2 m kerbs the inner edge is 7.2 m from the centre; at 10° it drops
    // 7.2 × sin 10°, about 1.25 m, which the lift makes up. A new width or bank needs a new lift.
    l.controlPoints = {
        {40, 0, 0},      {140, 0, 0},     {230, 0, 0},                                                  // start straight
        {283, lift, -22}, {305, lift, -75}, {283, lift, -128}, {230, 0, -150},                       // banked right-hander
        {150, 0, -150},  {70, 0, -150},   {40, 0, -150},                                               // back straight
        {27.3f, 0, -144.7f}, {22, 0, -132}, {27.3f, 0, -119.3f}, {40, 0, -114},                        // hairpin
        {80, 0, -114},   {99.8f, 0, -105.8f}, {108, 0, -86}, {99.8f, 0, -66.2f}, {80, 0, -58},         // left sweeper
        {-10, 0, -58},   {-30.5f, 0, -49.5f}, {-39, 0, -29}, {-30.5f, 0, -8.5f}, {-10, 0, 0},          // right-hander home
    };
    l.bankDegrees.assign(l.controlPoints.size(), 0.0f);
    // These indices are the three lifted points above; adding or removing a point before them
    // moves the bank off the bend.
    for (size_t i : {3u, 4u, 5u}) l.bankDegrees[i] = 10;
    l.roadWidth = 12;
    l.kerbWidth = 1.2f;
    l.railOffset = 5;
    l.spacing = 2;
    // Verges are given in metres along the road, which only a sampled path can tell, so the loop
    // is sampled here once its points and spacing are set.
    const art::CircuitPath path = art::SampleClosedSpline(l.controlPoints, l.spacing);
    const float bendIn = CircuitDistanceAt(path, {230, 0, 0}), bendOut = CircuitDistanceAt(path, {230, 0, -150});
    const float pinIn = CircuitDistanceAt(path, {40, 0, -150}), pinOut = CircuitDistanceAt(path, {40, 0, -114});
    const float homeIn = CircuitDistanceAt(path, {-10, 0, -58}), homeOut = CircuitDistanceAt(path, {-10, 0, 0});
    // All three bends turn right, so side -1 is their outside. The last two numbers are a band
    // measured outwards: at the hairpin the paving covers 0 to 1.5 m and the sand carries on from
    // 1.5 to 5 m, the rail's offset.
    l.verges = {
        {"BankedRunOff", "Road/Shoulder", -1, bendIn, bendOut, 0, 5},
        {"HairpinRunOff", "Road/Shoulder", -1, pinIn - 20, pinOut + 10, 0, 1.5f},
        {"HairpinSand", "Ground/Sand", -1, pinIn - 20, pinOut + 10, 1.5f, 5},
        {"HomeRunOff", "Road/Shoulder", -1, homeIn, homeOut, 0, 3.5f},
    };
    return l;
  }();
  return layout;
}

std::string ProvingGroundRacer(int index) {
  const auto& all = RaceTunings();
  // The table must hold at least one entry, since -1 and 99 both end up reading entry 0.
  if (index < 0 || index >= static_cast<int>(all.size())) index = 0;
  return kRaceVehicleFolder + all[static_cast<size_t>(index)].name;
}

void BuildProvingCircuit(Scene& scene) {
  const std::vector<FarScenery> far = {{"Art/Hill_Large", {160, 0, 140}, 0},  {"Art/Hill_Small", {-140, 0, 60}, 30},
                                       {"Art/Hill_Large", {420, 0, -120}, 70}, {"Art/Hill_Small", {200, 0, -300}, 10},
                                       {"Art/Hill_Large", {-120, 0, -260}, 120}, {"Art/Building_Mid", {120, 0, 40}, 180},
                                       {"Art/Building_Low", {85, 0, 38}, 180}};
  BuildRaceCircuit(scene, ProvingCircuit(), far);
}

CVLN::RaceVehicle* SpawnProvingGroundRacer(const std::string& name, float along, bool lapDriver) {
  const auto tpl = Resources::FindTemplate(name);
  if (!tpl) {
    Debug::LogError("race-proving-ground: no race vehicle '" + name + "'");
    return nullptr;
  }
  const art::CircuitLayout& layout = ProvingCircuit();
  const art::CircuitPath path = art::SampleCircuit(layout);
  // One sample index gives both the place and the heading; the 5 cm added below starts the racer
  // just clear of the surface.
  const size_t at = CircuitSampleAt(path, along);
  const Vector3 p = art::CircuitSurfacePoint(path, at, 0) + Vector3{0, 0.05f, 0};
  GameObject* racer = Instantiate(*tpl, p, Quaternion::LookRotation(path.tangents[at]));
  auto* vehicle = racer->GetComponent<CVLN::RaceVehicle>();
  if (lapDriver) {
    auto* driver = racer->AddComponent<CVLN::LapDriver>();
    driver->centreLine = path.points;
    driver->roadHalfWidth = layout.roadWidth * 0.5f;
    // Tunings are keyed by the bare name, so `name` must start with the vehicle folder cut off
    // here. If none matches, the driver keeps its default cornering and braking.
    if (const RaceTuning* t = FindRaceTuning(name.substr(std::string(kRaceVehicleFolder).size()))) {
      driver->lateralAcceleration = t->lapCornering;
      driver->braking = t->lapBraking;
    }
  }
  return vehicle;
}

void BuildRaceProvingGround(Scene& scene) {
  BuildProvingCircuit(scene);
  // The racer, just past the start line.
  const GameOptions& options = GameOptions::Current();
  // A bus number in the options wins, and 0 counts as given; a negative one means the stored
  // choice.
  const int chosen = options.bus >= 0 ? options.bus : PlayerPrefs::GetInt(PrefKeys::SelectedPlayerCarIndex);
  const bool autopilot = options.autopilot;
  CVLN::RaceVehicle* vehicle = SpawnProvingGroundRacer(ProvingGroundRacer(chosen), 10, autopilot);
  // With no racer the scene keeps its circuit but gets no input and no camera.
  if (!vehicle) return;
  GameObject* racer = vehicle->gameObject();
  racer->tag = "Player";
  vehicle->PublishTelemetry();
  if (auto* driver = racer->GetComponent<CVLN::LapDriver>()) {
    ReportLaps(*driver);
  } else {
    // The race's own input: the keyboard, a game controller or a script (no on-screen panel here).
    GameObject::Create("InputManager")->AddComponent<CVLN::TROVA_InputManager>();
    racer->AddComponent<CVLN::TROVA_PlayerControl>()->inputType = CVLN::TROVA_PlayerControl::InputTypes::Desktop;
  }

  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  auto* camera = cam->AddComponent<Camera>();
  camera->fieldOfView = 60;
  camera->nearClipPlane = 0.3f;
  camera->farClipPlane = 1200;
  cam->AddComponent<AudioListener>();  // the racer is heard from behind it, as it is seen
  cam->AddComponent<CVLN::TROVA_PlayerCamera>()->fitToTarget = true;
}

// The templates registered here are what later builds look up by name; the scene's builder is
// handed over as a function, not called.
void RegisterRaceScenes() {
  RegisterRaceSurfaceEffects();
  RegisterRaceVehicles();
  SceneManager::RegisterExtra("race-proving-ground", BuildRaceProvingGround);
  RegisterRaceMarkers();
}

}  // namespace content
