#include "content/highway/weather_dressing.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "content/art/library.h"
#include "content/art/materials.h"
#include "content/art/palette.h"
#include "content/art/road.h"
#include "content/art/vehicle_kit.h"
#include "engine/core/engine.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "engine/render/quality.h"
#include "highway/road_pooling.h"
#include "highway/traffic_car.h"

using namespace engine;
namespace art = content::art;
using Weather = TROVA_ZR_GamePlayHandler::DayOrNight;

namespace content {

namespace {

struct Swap {
  std::string_view from, to;
};
constexpr Swap kRain[] = {
    {"Road/Asphalt", "Road/AsphaltWet"}, {"Road/Shoulder", "Road/ShoulderWet"}, {"Ground/Grass", "Ground/GrassWet"}};
constexpr Swap kSnow[] = {
    {"Road/Asphalt", "Road/AsphaltSnow"},   {"Road/Shoulder", "Road/ShoulderSnow"}, {"Ground/Grass", "Ground/Snow"},
    {"Ground/Gravel", "Ground/GravelSnow"}, {"Tree/Foliage0", "Tree/FoliageSnow0"}, {"Tree/Foliage1", "Tree/FoliageSnow1"},
    {"Tree/Foliage2", "Tree/FoliageSnow2"}, {"Building/Roof", "Building/RoofSnow"}, {"Hill", "HillSnow"}};

constexpr float kOnTheRoad = 0.02f;  // m above the asphalt: a reflection lies on the wet surface

void SwapMaterials(std::span<const Swap> swaps) {
  for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>(true))
    for (std::shared_ptr<Material>& m : r->sharedMaterials)
      if (m)
        for (const Swap& s : swaps)
          if (m->name == s.from) {
            m = art::GetMaterial(s.to);
            break;
          }
}

// Soft glows lying on the road, each `length` m along z from `z0` and `width` m across at `x`, in
// its lamp's colour: all of a piece's or a car's in one mesh, one draw.
struct Glow {
  float x, z0, width, length;
  Color color;
};

void GlowsOnTheRoad(GameObject& parent, const std::vector<Glow>& glows) {
  if (glows.empty()) return;
  std::string key = "Glows";
  for (const Glow& g : glows)
    key += "_" + art::Num(g.x) + "," + art::Num(g.z0) + "," + art::Num(g.width) + "," + art::Num(g.length) + "," + art::Num(g.color.r);
  auto mesh = art::CachedMesh(key, false, [&glows](art::MeshBuilder& b) {
    for (const Glow& g : glows) {
      b.SetColor(g.color);
      const float x0 = g.x - 0.5f * g.width, x1 = g.x + 0.5f * g.width, z1 = g.z0 + g.length;
      b.QuadUv({x0, kOnTheRoad, g.z0}, {x0, kOnTheRoad, z1}, {x1, kOnTheRoad, z1}, {x1, kOnTheRoad, g.z0}, {0, 0}, {0, 1}, {1, 1},
               {1, 0}, Vector3::up());
    }
  });
  GameObject* part = art::AddPart(parent, "Reflections", mesh, {art::GetMaterial("Glow")});
  if (auto* r = part->GetComponent<MeshRenderer>()) {
    r->castShadows = false;
    r->receiveShadows = false;
  }
}

// Water or powder thrown up behind every wheel that needs it, by one particle system that goes
// from wheel to wheel each frame and emits there as much as the vehicle's speed throws: one draw
// for the whole road's spray.
class SprayField final : public Component {
 public:
  struct Wheel {
    Handle<Transform> vehicle;
    Vector3 at;  // in the vehicle's frame
    Handle<RigidBody> body;
    float debt = 0;  // particles owed
  };
  std::vector<Wheel> wheels;
  static constexpr float kPerMetre = 2.2f;  // particles a second for each m/s
  static constexpr float kMost = 70;

  void Update() override {
    auto* ps = GetComponent<ParticleSystem>();
    const float dt = Time::deltaTime();
    if (!ps || dt <= 0) return;
    const float rate = QualitySettings::current().particleRate;
    for (Wheel& w : wheels) {
      if (!w.vehicle || !w.vehicle->gameObject()->activeInHierarchy()) continue;
      const float speed = w.body ? w.body->velocity().magnitude() : 0.0f;
      w.debt += std::min(kMost, speed * kPerMetre) * rate * dt;
      const int n = static_cast<int>(w.debt);
      if (n <= 0) continue;
      w.debt -= static_cast<float>(n);
      // Backwards from the wheel and a little up.
      transform()->SetPositionAndRotation(w.vehicle->TransformPoint(w.at), w.vehicle->rotation() * Quaternion::Euler(-15, 180, 0));
      ps->Emit(n);
    }
  }
};

SprayField* MakeSprayField(bool snow) {
  GameObject* g = GameObject::Create(snow ? "Powder" : "Spray");
  auto* p = g->AddComponent<ParticleSystem>();
  p->simulationSpace = ParticleSpace::World;  // left hanging in the air behind the wheel
  p->shape.type = ParticleShape::Cone;
  p->shape.angle = 22;
  p->shape.radius = 0.25f;
  p->startSpeed = {1.5f, 3};
  p->startSize = {0.35f, 0.6f};
  p->startLifetime = {0.45f, 0.75f};
  p->endSizeMultiplier = 3;
  p->startColor = snow ? Color(0.96f, 0.97f, 1, 0.4f) : Color(0.8f, 0.82f, 0.86f, 0.38f);
  p->startColor2 = snow ? Color(0.9f, 0.92f, 0.96f, 0.3f) : Color(0.7f, 0.72f, 0.76f, 0.28f);
  p->endColorMultiplier = Color(1, 1, 1, 0);
  p->gravityModifier = 0.15f;
  p->drag = 1.2f;
  p->maxParticles = 1600;
  p->emission.rateOverTime = 0;  // the field emits wheel by wheel
  return g->AddComponent<SprayField>();
}

// Where `t` is in `root`'s frame.
Vector3 LocalTo(const Transform& root, const Transform& t) { return root.InverseTransformPoint(t.position()); }

// The two rearmost of a vehicle's wheel objects, in its frame.
std::vector<Vector3> RearWheels(GameObject& vehicle) {
  std::vector<Vector3> wheels;
  if (Transform* group = vehicle.transform()->Find(art::parts::kWheels))
    for (Transform* w : group->children()) wheels.push_back(LocalTo(*vehicle.transform(), *w));
  std::sort(wheels.begin(), wheels.end(), [](Vector3 a, Vector3 b) { return a.z < b.z; });
  if (wheels.size() > 2) wheels.resize(2);
  return wheels;
}

std::shared_ptr<Mesh> TyreTracksMesh(float L) {
  return art::CachedMesh("Highway_TyreTracks_" + art::Num(L), false, [L](art::MeshBuilder& b) {
    b.SetUvTile(5);
    constexpr float kHalfTrack = 0.9f, kWidth = 0.45f, kLift = 0.006f;  // m; under the lane paint
    for (float lane : art::highway::kLaneCentres)
      for (float side : {-1.0f, 1.0f}) {
        const float x0 = lane + side * kHalfTrack - kWidth * 0.5f, x1 = x0 + kWidth;
        b.QuadFacing({x0, kLift, 0}, {x1, kLift, 0}, {x1, kLift, L}, {x0, kLift, L}, Vector3::up());
      }
  });
}

std::shared_ptr<Mesh> RailSnowMesh(float L) {
  return art::CachedMesh("Highway_RailSnow_" + art::Num(L), true, [L](art::MeshBuilder& b) {
    // A ridge of snow along the top of each rail's beam (which tops out 0.82 m up, 0.21 m in).
    for (float s : {1.0f, -1.0f})
      b.Box({s * (art::highway::kGuardRailX - 0.21f), 0.85f, L * 0.5f}, {0.12f, 0.06f, L});
  });
}

// The length of a road piece: its asphalt slab's.
float PieceLength(GameObject& piece) {
  Transform* a = piece.transform()->Find("Asphalt");
  auto* f = a ? a->gameObject()->GetComponent<MeshFilter>() : nullptr;
  return f && f->sharedMesh ? f->sharedMesh->bounds.size().z : 0.0f;
}

}  // namespace

void WeatherDressing::Dress() {
  const bool rain = weather == Weather::Rainy, snow = weather == Weather::Snowy;
  if (!rain && !snow) return;
  SwapMaterials(rain ? std::span<const Swap>(kRain) : std::span<const Swap>(kSnow));

  if (TROVA_ZR_RoadPooling* road = TROVA_ZR_RoadPooling::Instance()) {
    for (const Handle<GameObject>& h : road->roads) {
      if (!h) continue;
      GameObject& piece = *h;
      if (rain) {
        // Each street lamp's light on the wet road: a long glow from below it towards the viewer,
        // who is always further back along the road.
        std::vector<Glow> glows;
        for (Transform* t : piece.GetComponentsInChildren<Transform>(true)) {
          if (t->gameObject()->name != "LampHead") continue;
          const Vector3 at = LocalTo(*piece.transform(), *t);
          glows.push_back({at.x, at.z - 7.0f, 1.2f, 8.0f, art::palette::kLampReflection});
        }
        GlowsOnTheRoad(piece, glows);
      } else if (const float L = PieceLength(piece); L > 0) {
        art::AddPart(piece, "TyreTracks", TyreTracksMesh(L), {art::GetMaterial("Road/TyreTrack")});
        art::AddPart(piece, "RailSnow", RailSnowMesh(L), {art::GetMaterial("Snow")});
      }
    }
  }

  SprayField* spray = MakeSprayField(snow);
  auto sprayBehind = [spray](GameObject& vehicle, RigidBody* body) {
    for (Vector3 w : RearWheels(vehicle)) spray->wheels.push_back({vehicle.transform(), {w.x, 0.15f, w.z - 0.3f}, body});
  };
  for (TROVA_ZR_TrafficCar* car : FindObjectsOfType<TROVA_ZR_TrafficCar>(true)) {
    GameObject& g = *car->gameObject();
    if (rain) {
      // The car's own lamps on the road: red trails behind the tail lamps, a pool ahead of each head lamp.
      std::vector<Glow> glows;
      for (const auto& l : car->brakeLights)
        if (l) {
          const Vector3 at = LocalTo(*g.transform(), *l->transform());
          glows.push_back({at.x, at.z - 2.6f, 0.5f, 2.6f, art::palette::kTailReflection});
        }
      for (const auto& l : car->headLights)
        if (l) {
          const Vector3 at = LocalTo(*g.transform(), *l->transform());
          glows.push_back({at.x, at.z + 0.2f, 0.7f, 4.0f, art::palette::kHeadReflection});
        }
      GlowsOnTheRoad(g, glows);
    }
    sprayBehind(g, car->rigid);
  }
  if (TROVA_ZR_GamePlayHandler* run = TROVA_ZR_GamePlayHandler::Instance(); run && run->player)
    sprayBehind(*run->player, run->player->GetComponent<RigidBody>());
}

}  // namespace content
