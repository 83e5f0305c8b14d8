/*
 * Turns a circuit layout and a RaceSceneSetup into a playable race. BuildRaceScene samples the
 * loop once, works out the bend radius at each sample, and uses the long straights and tight bends
 * to place speed traps, nitro triggers and brake zones beside the evenly spaced route, grid and
 * checkpoints. It then creates the race object, hands those containers and the setup's values to
 * the race manager, and adds the controls and the HUD. Vehicles, pointers and name tags are found
 * by template name, so they must be registered first. BuildCircuitRaceScene fills the setup from
 * the stored choices.
 */
#include "content/racing/race_scene.h"

#include <algorithm>
#include <cmath>

#include "content/art/library.h"
#include "content/art/materials.h"
#include "content/art/mesh_builder.h"
#include "content/game_options.h"
#include "content/layers.h"
#include "content/racing/race_camera_rig.h"
#include "content/racing/race_controls.h"
#include "content/racing/race_hud.h"
#include "content/racing/race_proving_ground.h"
#include "content/racing/race_vehicles.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/text_mesh.h"
#include "player_data/pref_keys.h"
#include "racing/player_control.h"
#include "racing/race_markers.h"
#include "racing/race_ui.h"
#include "racing/racer_name.h"
#include "racing/replay_manager.h"
#include "racing/race_setup.h"
#include "racing/rank_manager.h"
#include "racing/sound_manager.h"
#include "racing/waypoint_arrow.h"
#include "racing/waypoint_circuit.h"

using namespace engine;
using namespace CVLN;

namespace content {

namespace {

constexpr float kNodeSpacing = 12;  // m between route nodes
// The pointers are put on this layer and BuildRaceCameras is given the same number, so the two
// have to change together.
constexpr int kMinimapLayer = 14;

// Radius of the circle through three points on level ground (m); very large on a straight.
float BendRadius(Vector3 a, Vector3 b, Vector3 c) {
  // The circle through a triangle has radius (product of the sides) / (4 × area), and `cross` is
  // twice the area. For (-10, 0), (0, 10) and (10, 0) in x and z the sides multiply to 4000 and
  // `cross` is 200, so the radius is 4000 / 400 = 10 m. Points in a line have no area and take the
  // 1e6 branch, which avoids a division by zero.
  const float ab = Vector3::Distance(a, b), bc = Vector3::Distance(b, c), ca = Vector3::Distance(c, a);
  const float cross = std::fabs((b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x));
  return cross > 1e-4f ? ab * bc * ca / (2 * cross) : 1e6f;
}

// The radius of the loop at each sample, over about 8 m either side.
std::vector<float> Radii(const art::CircuitPath& path) {
  const size_t n = path.points.size();
  const float step = path.length / static_cast<float>(n);
  // Samples 2 m apart give k = 4. Very close samples count as 0.5 m apart, which caps k at 16, and
  // k is at least 1 so that the three points differ. Adding n before taking k away keeps the
  // unsigned index from dropping below zero at the start of the loop.
  const size_t k = std::max<size_t>(1, static_cast<size_t>(std::lround(8.0f / std::max(step, 0.5f))));
  std::vector<float> r(n);
  for (size_t i = 0; i < n; ++i) r[i] = BendRadius(path.points[(i + n - k) % n], path.points[i], path.points[(i + k) % n]);
  return r;
}

// A stretch of the loop, in samples (may wrap past the last).
struct Stretch {
  // The last sample is (first + count - 1) modulo the loop's size, so an index worked out from
  // these needs the modulo as well.
  size_t first = 0, count = 0;
};

// Runs of samples where `keep` holds, longest first.
std::vector<Stretch> Runs(const std::vector<float>& radius, const std::function<bool(float)>& keep) {
  const size_t n = radius.size();
  std::vector<Stretch> runs;
  size_t start = 0;
  while (start < n && keep(radius[start])) ++start;  // begin outside a run so none is cut at 0
  // Every sample qualifies, so there is no edge to start from and the whole loop is one run. If
  // none qualifies, the result is empty.
  if (start == n) return {{0, n}};
  for (size_t m = 0; m < n; ++m) {
    const size_t i = (start + m) % n;
    if (!keep(radius[i])) continue;
    // A sample extends the current run only if it is the one expected next. With 10 samples and 8,
    // 9, 0 and 1 kept, the walk starts at 2 and yields one run, first 8 and count 4, across the
    // join.
    if (runs.empty() || (runs.back().first + runs.back().count) % n != i) runs.push_back({i, 0});
    ++runs.back().count;
  }
  // Callers take the first few entries as the longest runs; a stable sort keeps runs of equal
  // length in driving order.
  std::stable_sort(runs.begin(), runs.end(), [](const Stretch& a, const Stretch& b) { return a.count > b.count; });
  return runs;
}

Vector3 Surface(const art::CircuitPath& path, size_t i, float offset = 0) { return art::CircuitSurfacePoint(path, i, offset); }

Quaternion Along(const art::CircuitPath& path, size_t i) { return Quaternion::LookRotation(path.tangents[i]); }

// A trigger volume across the road at sample i: `depth` m along it, `height` m tall.
GameObject* Gate(const std::string& name, Transform* parent, const art::CircuitPath& path, size_t i, float width, float depth, float height) {
  GameObject* g = GameObject::Create(name, parent);
  // The box is centred on its object, so it is raised by half its height to stand on the road: a 6
  // m gate has its centre at 3 m. Facing along the road puts the box's x across it and its z along
  // it. A null parent leaves the gate at the top level.
  g->transform()->SetPositionAndRotation(Surface(path, i) + Vector3{0, height * 0.5f, 0}, Along(path, i));
  auto* box = g->AddComponent<BoxCollider>();
  // As a trigger it notices vehicles without stopping them.
  box->isTrigger = true;
  box->size = {width, height, depth};
  return g;
}

// Each call makes a new material even for a repeated name, so Arch can add emission to its banner
// without changing another one.
std::shared_ptr<Material> Flat(const std::string& name, Color c, bool unlit = false) {
  auto m = std::make_shared<Material>();
  m->name = name;
  m->color = c;
  m->unlit = unlit;
  m->smoothness = 0.4f;
  return m;
}

// The mesh goes on a child so that its scale stays off the parent, whose trigger box would
// otherwise be stretched with it.
void Show(GameObject& g, const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& m, Vector3 at, Vector3 scale,
          Quaternion q = Quaternion::identity()) {
  GameObject* part = GameObject::Create(g.name + " Part", g.transform());
  part->transform()->SetLocalPosition(at);
  part->transform()->SetLocalRotation(q);
  part->transform()->SetLocalScale(scale);
  part->AddComponent<MeshFilter>()->sharedMesh = mesh;
  part->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
}

// Posts at both road edges and a banner across: a checkpoint or speed trap the player can see.
void Arch(GameObject& gate, float width, Color colour) {
  const auto post = Flat("Race/ArchPost", Color::FromBytes(40, 42, 48));
  const auto banner = Flat("Race/ArchBanner " + std::to_string(colour.r), colour);
  banner->emission = true;
  banner->emissionColor = colour * 0.35f;
  // The height comes from the trigger box, so the object must have been made by Gate. With h = 6
  // the posts reach from the road to 7 m and the banner hangs from 6.2 to 7 m, just above the
  // trigger. The banner's extra 0.35 m takes it to the outer faces of the posts.
  const float h = gate.GetComponent<BoxCollider>()->size.y;
  for (float side : {-1.0f, 1.0f}) Show(gate, Primitives::Cube(), post, {side * width * 0.5f, 0.5f, 0}, {0.35f, h + 1, 0.35f});
  Show(gate, Primitives::Cube(), banner, {0, h * 0.5f + 0.6f, 0}, {width + 0.35f, 0.8f, 0.25f});
}

std::shared_ptr<Mesh> PointerMesh() {
  // Large enough to read on a minimap 200 m across.
  return art::CachedMesh("Race_MinimapPointer", false, [](art::MeshBuilder& b) {
    // An arrowhead 13 m long and 11 m wide, lying flat with its nose towards +z, the object's
    // forward direction, and a notch in its tail.
    b.Polygon({{0, 0, 7.5f}, {5.5f, 0, -5.5f}, {0, 0, -2.5f}, {-5.5f, 0, -5.5f}}, Vector3::up());
  });
}

Template PointerTemplate(const std::string& name, Color c) {
  Template t;
  t.name = name;
  // The build function runs after this call has returned, so it captures the colour and name by
  // value.
  t.build = [c, name](GameObject& root) {
    root.SetLayer(kMinimapLayer);
    root.AddComponent<MeshFilter>()->sharedMesh = PointerMesh();
    // Unlit, so the colour on the map doesn't depend on the scene's light.
    root.AddComponent<MeshRenderer>()->SetSharedMaterial(Flat(name, c, true));
    root.AddComponent<TROVA_RacerPointer>();
  };
  return t;
}

// The route container and its nodes, every kNodeSpacing metres from the start line.
Transform* BuildRoute(const art::CircuitPath& path) {
  GameObject* route = GameObject::Create("Route");
  const size_t n = path.points.size();
  // Distance is turned into a whole number of samples: at 2 m a sample, 12 m is 6. The last gap
  // back to the start can be shorter: with 500 samples the last node is at 498, only 4 m from the
  // line.
  const size_t step = std::max<size_t>(1, static_cast<size_t>(std::lround(kNodeSpacing / (path.length / static_cast<float>(n)))));
  int k = 0;
  for (size_t i = 0; i < n; i += step) {
    char name[32];
    std::snprintf(name, sizeof name, "Waypoint %03d", k++);
    GameObject* node = GameObject::Create(name, route->transform());
    node->transform()->SetPositionAndRotation(Surface(path, i), Along(path, i));
  }
  // The circuit collects its waypoints from the children, so this has to come after the loop that
  // creates them.
  route->AddComponent<TROVA_WaypointCircuit>()->AddWaypointsFromChildren();
  return route->transform();
}

// Grid slots behind the line, staggered left and right, pole nearest it.
Transform* BuildGrid(const art::CircuitPath& path, const art::CircuitLayout& layout, int slots) {
  GameObject* grid = GameObject::Create("Spawnpoints");
  auto* container = grid->AddComponent<TROVA_SpawnpointContainer>();
  // A quarter of the width is the middle of each half of the road: 3 m either side of the centre
  // on a 12 m road.
  const float lane = layout.roadWidth * 0.25f;
  for (int j = 0; j < slots; ++j) {
    // Negative distances lie behind the line: 10, 19 and 28 m back for the first three slots. The
    // slots are added to the container in this order, so its first entry is pole.
    const size_t i = CircuitSampleAt(path, -(10.0f + 9.0f * static_cast<float>(j)));
    GameObject* slot = GameObject::Create("Grid " + std::to_string(j + 1), grid->transform());
    slot->transform()->SetPositionAndRotation(Surface(path, i, j % 2 == 0 ? -lane : lane) + Vector3{0, 0.05f, 0}, Along(path, i));
    container->spawnpoints.emplace_back(slot->transform());
  }
  return grid->transform();
}

Transform* BuildCheckpoints(const art::CircuitPath& path, const art::CircuitLayout& layout, const RaceSceneSetup& s,
                            const std::vector<Stretch>& straights) {
  GameObject* container = GameObject::Create("Checkpoints");
  container->AddComponent<TROVA_CheckpointContainer>();
  // Reaches 1 m past each kerb, so a vehicle running over the kerb still passes through the gate:
  // 12 + 2.4 + 2 = 16.4 m on the proving circuit.
  const float width = layout.roadWidth + 2 * layout.kerbWidth + 2;
  // The floor of 40 m also keeps the loop below finite, since a spacing of zero would never
  // advance `along`.
  const float spacing = std::max(40.0f, s.checkpointSpacing);
  int k = 1;
  // Checkpoints keep clear of the line at both ends. On a 1000 m loop with 200 m spacing they
  // stand at 15, 215, 415, 615 and 815 m.
  for (float along = 15; along < path.length - 40; along += spacing) {
    GameObject* g = Gate("Checkpoint " + std::to_string(k++), container->transform(), path, CircuitSampleAt(path, along), width, 2, 6);
    auto* c = g->AddComponent<TROVA_Checkpoint>();
    c->checkpointType = TROVA_Checkpoint::CheckpointType::TimeCheckpoint;
    c->timeToAdd = s.checkpointTime;
  }
  // Speed traps at the end of the two longest straights.
  for (size_t t = 0; t < std::min<size_t>(2, straights.size()); ++t) {
    const Stretch& run = straights[t];
    // Four fifths of the way along, where speed has built up. A straight can cross the line, hence
    // the modulo: first 480 and count 50 on a loop of 500 gives 520, which is sample 20.
    const size_t i = (run.first + run.count * 4 / 5) % path.points.size();
    GameObject* g = Gate("SpeedTrap " + std::to_string(t + 1), container->transform(), path, i, width, 2, 6);
    g->AddComponent<TROVA_Checkpoint>()->checkpointType = TROVA_Checkpoint::CheckpointType::Speedtrap;
  }
  return container->transform();
}

// Shown only in the race types that count them.
class CheckpointLook final : public Component {
 public:
  TROVA_Checkpoint::CheckpointType type = TROVA_Checkpoint::CheckpointType::TimeCheckpoint;
  void Update() override {
    // With no race manager the arches stay hidden.
    const TROVA_RaceManager* race = TROVA_RaceManager::instance.get();
    const bool wanted = race && ((type == TROVA_Checkpoint::CheckpointType::TimeCheckpoint && race->_raceType == TROVA_RaceManager::RaceType::Checkpoints) ||
                                 (type == TROVA_Checkpoint::CheckpointType::Speedtrap && race->_raceType == TROVA_RaceManager::RaceType::SpeedTrap));
    // Only the children are switched. The gate itself stays active, because an inactive object
    // would get no more updates and could not show its arch again.
    for (Transform* c : transform()->children())
      if (c->gameObject()->activeSelf() != wanted) c->gameObject()->SetActive(wanted);
  }
};

void DressCheckpoints(Transform& container, float width) {
  for (Transform* t : container.children()) {
    auto* c = t->gameObject()->GetComponent<TROVA_Checkpoint>();
    if (!c) continue;
    const bool trap = c->checkpointType == TROVA_Checkpoint::CheckpointType::Speedtrap;
    // Arch adds its parts under the gate, not under the container, so the list being walked here
    // doesn't change.
    Arch(*t->gameObject(), width, trap ? Color::FromBytes(230, 60, 200) : Color::FromBytes(40, 200, 230));
    t->gameObject()->AddComponent<CheckpointLook>()->type = c->checkpointType;
  }
}

// Nitro triggers at the start of the long straights; brake zones before the tight bends.
void BuildHints(const art::CircuitPath& path, const art::CircuitLayout& layout, const std::vector<Stretch>& straights,
                const std::vector<float>& radius) {
  const size_t n = path.points.size();
  const float width = layout.roadWidth + 2 * layout.kerbWidth;
  const float step = path.length / static_cast<float>(n);
  GameObject* nitro = GameObject::Create("NitroTriggers");
  for (size_t t = 0; t < std::min<size_t>(3, straights.size()); ++t) {
    const Stretch& run = straights[t];
    // A fifth of the way in, so the vehicle is already out of the bend when it reaches the
    // trigger.
    GameObject* g = Gate("NitroTrigger " + std::to_string(t + 1), nitro->transform(), path, (run.first + run.count / 5) % n, width, 4, 4);
    g->tag = "NitroTrigger";
  }
  GameObject* zones = GameObject::Create("Brakezones");
  int k = 1;
  // Bends tighter than 45 m count. The tightest radius in the run sets the speed for the whole
  // zone, so a bend that closes up is entered slowly enough for its sharpest part.
  for (const Stretch& bend : Runs(radius, [](float r) { return r < 45; })) {
    float tightest = 1e6f;
    for (size_t m = 0; m < bend.count; ++m) tightest = std::min(tightest, radius[(bend.first + m) % n]);
    // 40 m before the bend's entry, ending at it.
    const size_t before = static_cast<size_t>(std::lround(20.0f / step));
    // The gate is centred on this sample and is 40 m deep, so going back 20 m (10 samples of 2 m)
    // puts its far end at the entry. Adding n first keeps the unsigned index from going negative
    // for a bend near the line.
    const size_t centre = (bend.first + n - before) % n;
    GameObject* g = Gate("Brakezone " + std::to_string(k++), zones->transform(), path, centre, width, 40, 4);
    // Cornering speed is the square root of sideways acceleration times radius, here with 3 m/s²,
    // and 3.6 turns m/s into km/h. A 27 m bend gives √81 = 9 m/s, or 32.4 km/h.
    g->AddComponent<TROVA_Brakezone>()->targetSpeed = std::sqrt(3.0f * tightest) * 3.6f;
  }
}

// Viewpoints round the circuit for the cinematic camera, outside the rails.
Transform* BuildViewpoints(const art::CircuitPath& path, const art::CircuitLayout& layout) {
  GameObject* views = GameObject::Create("CameraPositions");
  const float out = layout.roadWidth * 0.5f + layout.kerbWidth + layout.railOffset + 6;
  for (int k = 0; k < 8; ++k) {
    // Eight viewpoints an eighth of the loop apart, the first 20 m past the line, on alternating
    // sides.
    const size_t i = CircuitSampleAt(path, path.length * static_cast<float>(k) / 8.0f + 20);
    const float side = k % 2 == 0 ? 1.0f : -1.0f;
    GameObject* v = GameObject::Create("CameraPosition " + std::to_string(k + 1), views->transform());
    const Vector3 at = Surface(path, i, side * out) + Vector3{0, 5, 0};
    v->transform()->SetPosition(at);
    // The position must be set first, as the view direction is worked out from it.
    v->transform()->LookAt(Surface(path, i));
  }
  return views->transform();
}

// A grandstand of tiers beside the start straight, facing the road.
void BuildGrandstand(const art::CircuitPath& path, const art::CircuitLayout& layout) {
  const size_t i = CircuitSampleAt(path, 40);
  const Vector3 right = Vector3::Cross(Vector3::up(), path.tangents[i]).normalized();
  const float out = layout.roadWidth * 0.5f + layout.kerbWidth + layout.railOffset + 8;
  GameObject* stand = GameObject::Create("Grandstand");
  // Forward points across the road from the stand's side, so the tiers below step back from the
  // road along negative z.
  stand->transform()->SetPositionAndRotation(Surface(path, i, -out) + Vector3{0, -0.05f, 0}, Quaternion::LookRotation(right));
  const auto concrete = art::GetMaterial("Road/Concrete");
  const auto roof = Flat("Race/StandRoof", Color::FromBytes(200, 40, 36));
  const Color seats[] = {Color::FromBytes(30, 90, 180), Color::FromBytes(240, 240, 240), Color::FromBytes(30, 90, 180)};
  for (int t = 0; t < 6; ++t) {
    // Each block is half its height above the ground, so all six stand on it and rise 1.8 m a
    // tier. For t = 2 the centre is at 2.4 m and the height is 4.8 m; its seats sit at 4.9 m, just
    // on top.
    Show(*stand, Primitives::Cube(), concrete, {0, 0.6f + t * 0.9f, -t * 1.4f - 1}, {60, 1.2f + t * 1.8f, 1.4f});
    Show(*stand, Primitives::Cube(), Flat("Race/Seats" + std::to_string(t % 3), seats[t % 3]), {0, 1.3f + t * 1.8f, -t * 1.4f - 0.6f},
         {58, 0.25f, 0.6f});
  }
  for (float x : {-28.0f, -9.0f, 9.0f, 28.0f}) Show(*stand, Primitives::Cube(), concrete, {x, 6, -9}, {0.5f, 12, 0.5f});
  Show(*stand, Primitives::Cube(), roof, {0, 12.2f, -5}, {62, 0.4f, 11}, Quaternion::Euler(-8, 0, 0));
}

// The name tag over an AI racer: its place, its name and how far it is, above a bus's roof.
Template RacerNameTemplate() {
  Template t;
  t.name = "Race/RacerName";
  t.build = [](GameObject& root) {
    auto* tag = root.AddComponent<TROVA_RacerName>();
    tag->positionOffset = {0, 5.4f, 0};
    tag->visibleDistance = 40;
    // Each row names a line of text, its height and size, and the tag's handle to fill. The tag
    // finds its texts only through these handles, so a new line needs a handle of its own.
    struct Line {
      const char* name;
      float y, size;
      Color colour;
      Handle<TextMesh>* into;
    } lines[] = {{"RacerPosition", 1.05f, 0.9f, Color::FromBytes(255, 206, 64), &tag->racerPosition},
                 {"RacerName", 0, 0.62f, Color::white(), &tag->racerName},
                 {"RacerDistance", -0.72f, 0.42f, Color::FromBytes(200, 208, 220), &tag->racerDistance}};
    for (const Line& l : lines) {
      GameObject* g = GameObject::Create(l.name, root.transform());
      g->transform()->SetLocalPosition({0, l.y, 0});
      auto* text = g->AddComponent<TextMesh>();
      text->characterSize = l.size;
      text->anchor = engine::TextAnchor::MiddleCenter;
      text->alignment = TextAlignment::Center;
      text->color = l.colour;
      *l.into = text;
    }
  };
  return t;
}

}  // namespace

// Has to run before BuildRaceScene, which looks these three up by the same names.
void RegisterRaceMarkers() {
  Resources::RegisterTemplate(PointerTemplate("Race/PlayerPointer", Color::FromBytes(60, 220, 90)));
  Resources::RegisterTemplate(PointerTemplate("Race/OpponentPointer", Color::FromBytes(235, 70, 60)));
  Resources::RegisterTemplate(RacerNameTemplate());
}

std::string RaceVehicleForBus(int index) { return ProvingGroundRacer(index); }

RaceSceneParts BuildRaceScene(Scene& scene, const RaceSceneSetup& s) {
  RaceSceneParts parts;
  const art::CircuitLayout& layout = s.layout ? *s.layout : ProvingCircuit();
  BuildRaceCircuit(scene, layout, s.far);
  parts.path = art::SampleCircuit(layout);
  const art::CircuitPath& path = parts.path;
  const std::vector<float> radius = Radii(path);
  // Longest first, which the speed traps and nitro triggers rely on when they take the first two
  // or three.
  const std::vector<Stretch> straights = Runs(radius, [](float r) { return r > 150; });

  // What the race reads off the circuit.
  Transform* route = BuildRoute(path);
  Transform* grid = BuildGrid(path, layout, s.gridSlots);
  GameObject* trialStart = GameObject::Create("TimeTrialStart");
  {
    // 60 m before the line, which gives a time trial a run-up to it.
    const size_t i = CircuitSampleAt(path, -60);
    trialStart->transform()->SetPositionAndRotation(Surface(path, i) + Vector3{0, 0.05f, 0}, Along(path, i));
  }
  GameObject* finish = Gate("FinishLine", nullptr, path, 0, layout.roadWidth + 2 * layout.kerbWidth + 2, 2, 6);
  finish->tag = "FinishLine";
  Transform* checkpoints = BuildCheckpoints(path, layout, s, straights);
  DressCheckpoints(*checkpoints, layout.roadWidth + 2 * layout.kerbWidth + 1);
  BuildHints(path, layout, straights, radius);
  Transform* viewpoints = BuildViewpoints(path, layout);
  BuildGrandstand(path, layout);
  BuildRaceCameras(path, viewpoints, kMinimapLayer, layout.roadWidth);

  // The race.
  GameObject* race = GameObject::Create("Race");
  // Done before anything is added, so the components below belong to an inactive object from the
  // start. The caller gets the object in `parts.race` and can switch it on when the race should
  // begin.
  if (s.waitForStart) race->SetActive(false);
  parts.race = race;
  GameObject::Create("RankManager", race->transform())->AddComponent<TROVA_RankManager>();
  GameObject* soundObject = GameObject::Create("SoundManager", race->transform());
  soundObject->AddComponent<AudioSource>()->playOnAwake = false;
  auto* sound = soundObject->AddComponent<TROVA_SoundManager>();
  // A clip that isn't found still takes its place in this list, so the other sounds keep their
  // positions. The music below skips missing tracks instead.
  sound->defaultSounds = {Resources::Find<AudioClip>("CountdownBeep"), Resources::Find<AudioClip>("CountdownGo"),
                          Resources::Find<AudioClip>("Checkpoint"), Resources::Find<AudioClip>("SpeedTrap")};
  for (const char* track : {"GameplayMusic2", "GameplayMusic1", "GameplayMusic3"})
    if (auto clip = Resources::Find<AudioClip>(track)) sound->backgroundMusic.push_back(clip);
  sound->musicStart = TROVA_SoundManager::MusicStart::BeforeCountdown;

  GameObject* managerObject = GameObject::Create("RaceManager", race->transform());
  managerObject->AddComponent<TROVA_DataLoader>();
  auto* m = managerObject->AddComponent<TROVA_RaceManager>();
  managerObject->AddComponent<TROVA_ReplayManager>();
  parts.manager = m;
  m->_raceType = s.raceType;
  m->totalLaps = s.laps;
  m->totalRacers = s.racers;
  m->aiDifficulty = s.difficulty;
  m->_playerSpawnPosition = s.randomGrid ? TROVA_RaceManager::PlayerSpawnPosition::Randomized : TROVA_RaceManager::PlayerSpawnPosition::Selected;
  m->playerStartRank = s.playerStartRank;
  m->loadRacePreferences = s.loadRacePreferences;
  m->countdownDelay = s.countdownDelay;
  m->initialCheckpointTime = s.initialCheckpointTime;
  m->eliminationTime = s.eliminationTime;
  m->timeLimit = s.driftTimeLimit;
  m->driftTimeLimit = s.driftTime;
  m->pathContainer = route;
  m->spawnpointContainer = grid;
  m->checkpointContainer = checkpoints;
  m->timeTrialStartPoint = trialStart->transform();
  m->playerCar = Resources::FindTemplate(s.playerVehicle);
  // An unknown player vehicle falls back to the first one in the tunings.
  if (!m->playerCar) m->playerCar = Resources::FindTemplate(RaceVehicleForBus(0));
  const std::vector<std::string> buses = {"PlayerCar1", "PlayerCar2", "PlayerCar3", "PlayerCar4", "PlayerCar5", "PlayerCar6", "PlayerCar7"};
  // The built-in names are bare and get the vehicle folder put in front; names from the setup must
  // already be full template paths. Any that can't be found are left out, so the field of
  // opponents may be smaller than the list.
  for (const std::string& o : s.opponents.empty() ? buses : s.opponents)
    if (auto t = Resources::FindTemplate(s.opponents.empty() ? kRaceVehicleFolder + o : o)) m->opponentCars.push_back(t);
  m->playerPointer = Resources::FindTemplate("Race/PlayerPointer");
  m->opponentPointer = Resources::FindTemplate("Race/OpponentPointer");
  m->racerName = Resources::FindTemplate("Race/RacerName");
  m->showStartingGrid = s.startingGrid;
  // The podium pays ("mullevel" decides how much); the other places nothing.
  if (s.paysRewards) m->raceRewards = {{3}, {2}, {1}};
  // The manager is captured by pointer and stores the hook itself, so the pointer lasts as long as
  // the hook can be called through it.
  if (s.lapDrivers) m->addAiDriver = [m](GameObject& r) { return m->AddLapDriver(r); };
  // In a demo the player's vehicle is driven by the manager's AI driver, through the same hook
  // that otherwise adds the player's control.
  if (s.autopilot) {
    m->addPlayerInput = [m](GameObject& r) { return m->AddAiDriver(r); };
  } else {
    m->addPlayerInput = [](GameObject& r) -> Component* { return r.AddComponent<TROVA_PlayerControl>(); };
  }
  // Runs after every manager setting above, so a scene can override any of them, but before the
  // controls and the HUD exist.
  if (s.configure) s.configure(*m);

  // The player's controls, then the race's HUD over them.
  const RaceControls controls = BuildRaceControls(*race);
  TROVA_RaceUI* hud = BuildRaceHud(*race);
  // The on-screen controls are optional; without them the HUD's `raceControls` keeps its default.
  if (controls.mobile) hud->raceControls = controls.mobile->gameObject();
  hud->restartCostsEntryFee = s.restartCostsEntryFee;

  return parts;
}

void BuildCircuitRaceScene(Scene& scene) {
  const GameOptions& o = GameOptions::Current();
  RaceSceneSetup s;
  s.layout = &art::ValleyCircuit();
  // A bus from the options wins over the stored one; a negative value means none was given.
  s.playerVehicle = RaceVehicleForBus(o.bus >= 0 ? o.bus : PlayerPrefs::GetInt(PrefKeys::SelectedPlayerCarIndex));
  s.racers = 6;
  s.laps = 3;
  // Any stored value other than 1 or 3 gives the middle difficulty.
  switch (PlayerPrefs::GetInt(PrefKeys::mullevel)) {
    case 1: s.difficulty = AiDifficulty::Easy; break;
    case 3: s.difficulty = AiDifficulty::Hard; break;
    default: s.difficulty = AiDifficulty::Meduim; break;
  }
  s.autopilot = o.autopilot;
  s.startingGrid = !o.autopilot;  // a player looks the grid over and starts; a demo just goes
  BuildRaceScene(scene, s);
}

}  // namespace content
