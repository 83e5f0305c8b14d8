/*
 * Builds the highway's prefabs in code: traffic cars, road pieces and the bus explosion. Each is a
 * Template holding a name and a build function, which fills an empty root object with art,
 * colliders, lights and gameplay components when it is run. RegisterHighwayTemplates hands them to
 * Resources, and TrafficTemplateNames gives the car names under which they can be looked up again.
 * Lamps, scenery, sounds and surfaces are themselves looked up by name inside the build functions,
 * so those assets have to be registered before a template is built. Two small components finish
 * the work at run time, one lighting street lamps and one ending the explosion.
 */
#include "content/highway/templates.h"

#include "content/art/cars.h"
#include "content/art/road.h"
#include "content/art/vehicle_kit.h"
#include "content/layers.h"
#include "content/surfaces.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/lens_flare.h"
#include "engine/render/light.h"
#include "engine/render/particles.h"
#include "highway/barrier_collision_protector.h"
#include "highway/gameplay_handler.h"
#include "highway/traffic_car.h"
#include "vehicle/lights/lamp_flare.h"

using namespace engine;
namespace art = content::art;

namespace content {

namespace {
constexpr float kClearance = 0.22f;  // m between a traffic car's body box and the road

// Switches on a street lamp's light in the dark scenes.
class NightLamp final : public Component {
 public:
  // The choice is made once, from the handler's setting at Start, so a later change of dayOrNight
  // does not reach lamps already started. Without a handler, or in a setting other than Night or
  // Rainy, the light is switched off.
  void Start() override {
    auto* h = TROVA_ZR_GamePlayHandler::Instance();
    const bool dark = h && (h->dayOrNight == TROVA_ZR_GamePlayHandler::DayOrNight::Night ||
                            h->dayOrNight == TROVA_ZR_GamePlayHandler::DayOrNight::Rainy);
    if (Light* l = GetComponent<Light>()) l->SetEnabled(dark);
  }
};

// Dims the explosion's flash over its first half second and removes the whole effect after 6 s.
class FadeAndVanish final : public Component {
 public:
  void Start() override { Destroy(gameObject(), 6); }
  void Update() override {
    // The step is scaled by frame time, so the fade takes equally long at any frame rate: from the
    // 6 set in ExplosionTemplate, 12 a second reaches 0 in 0.5 s. MoveTowards stops at 0, so the
    // intensity cannot go negative.
    if (Light* l = GetComponent<Light>()) l->intensity = Mathf::MoveTowards(l->intensity, 0, 12 * Time::deltaTime());
  }
};

std::shared_ptr<Flare> TrafficLampFlare(Color c, float size) {
  auto f = std::make_shared<Flare>();
  f->name = "TrafficLamp";
  f->elements.push_back({nullptr, 0, size, c});
  return f;
}

// A lamp of a traffic car: a small light on its glass, whose flare is seen only from the side the
// lamp shines to (head lamps from in front, tail lamps from behind).
Light* AddLamp(Transform* lamp, Color c, float intensity, float flareSize, LampFlares& flares) {
  // A car shape may lack a lamp: the null passes through to the callers, which then leave that
  // lamp out of the car's list.
  if (!lamp) return nullptr;
  auto* l = lamp->gameObject()->AddComponent<Light>();
  l->type = LightType::Point;
  l->color = c;
  // The callers below all pass 0, so a lamp gives no light until its intensity is raised through
  // the car's lists.
  l->intensity = intensity;
  l->range = 4;
  flares.Add(*l, TrafficLampFlare(c, flareSize));
  return l;
}

// The build function captures kind and paint by value because it runs after this function has
// returned.
Template TrafficTemplate(art::CarKind kind, int paint) {
  Template t;
  t.name = "Traffic/" + art::CarTemplateName(kind, paint).substr(4);  // "Art/Car_Sedan_Red" -> "Traffic/Car_Sedan_Red"
  t.build = [kind, paint](GameObject& root) {
    art::BuildCar(root, kind, paint);
    root.tag = "Traffic";
    const art::CarInfo& info = art::GetCarInfo(kind);
    auto* body = root.AddComponent<RigidBody>();
    body->mass = kind == art::CarKind::Suv || kind == art::CarKind::Pickup ? 1900.0f : 1300.0f;
    body->useGravity = false;  // held at its height: it floats a hand's width over the road
    GameObject* hull = GameObject::Create("Body Collider", root.transform());
    // The box reaches from kClearance up to the car's full height. For a car 1.5 m tall, h is 1.28
    // and the centre lies at 0.22 + 0.64 = 0.86, so the box spans 0.22 to 1.5 m.
    const float h = info.height - kClearance;
    hull->transform()->SetLocalPosition({0, kClearance + h * 0.5f, (info.frontAxle + info.rearAxle) * 0.5f * 0.0f});
    // Tags belong to single objects, so the child that holds the collider needs the tag as well as
    // the root.
    hull->tag = "Traffic";
    auto* box = hull->AddComponent<BoxCollider>();
    box->size = {info.width, h, info.length};
    box->sharedMaterial = Surface("Barrier");
    auto* car = root.AddComponent<TROVA_ZR_TrafficCar>();
    car->bodyCollider = box;
    // Cars of a kind cruise at about the same pace, picked afresh each time a car is placed.
    car->maximumSpeed = kind == art::CarKind::Taxi ? 17 : (kind == art::CarKind::Pickup ? 14 : 15.5f);
    car->engineSound = Resources::Find<AudioClip>("TrafficEngine");
    if (Transform* wheels = root.transform()->Find(art::parts::kWheels))
      for (Transform* w : wheels->children()) car->wheelModels.emplace_back(w);
    Transform* lights = root.transform()->FindDeep(art::parts::kLights);
    if (lights) {
      // One LampFlares serves all the car's lamps. A car without a lights group gets none, and its
      // three lamp lists stay empty.
      auto* flares = root.AddComponent<LampFlares>();
      const Color head = Color::FromBytes(255, 244, 214), brake = Color::FromBytes(255, 40, 30),
                  amber = Color::FromBytes(255, 170, 20);
      for (const char* n : {art::parts::kHeadLightLeft, art::parts::kHeadLightRight})
        if (Light* l = AddLamp(lights->Find(n), head, 0, 0.05f, *flares)) car->headLights.emplace_back(l);
      for (const char* n : {art::parts::kBrakeLightLeft, art::parts::kBrakeLightRight})
        if (Light* l = AddLamp(lights->Find(n), brake, 0, 0.035f, *flares)) car->brakeLights.emplace_back(l);
      for (const char* n : {art::parts::kIndicatorFL, art::parts::kIndicatorFR, art::parts::kIndicatorRL,
                            art::parts::kIndicatorRR})
        if (Light* l = AddLamp(lights->Find(n), amber, 0, 0.03f, *flares)) car->signalLights.emplace_back(l);
    }
  };
  return t;
}

Template RoadTemplate(const char* name, float length, bool trees, int scenery) {
  Template t;
  t.name = name;
  t.build = [length, trees, scenery](GameObject& root) {
    art::BuildRoadPiece(root, length, trees);
    // One roadway for both directions: the buses and, in two-way runs, the oncoming traffic share
    // it, so there is no median wall to drive into.
    if (Transform* m = root.transform()->Find("Median")) m->gameObject()->SetActive(false);
    if (Transform* a = root.transform()->Find("Asphalt")) a->gameObject()->SetLayer(kAsphaltLayer);
    // The road surface, up to the guard rails.
    GameObject* surface = GameObject::Create("Road Collider", root.transform());
    // A piece runs from z = 0 to z = length, so its centre is half way along. The box is 1 m thick
    // and sunk by half of that, which puts its top face at y = 0.
    surface->transform()->SetLocalPosition({0, -0.5f, length * 0.5f});
    auto* box = surface->AddComponent<BoxCollider>();
    box->size = {2 * art::highway::kRoadHalfWidth, 1, length};
    box->sharedMaterial = Surface("Asphalt");
    // The edges: volumes that push a bus back onto the road.
    for (int side : {-1, 1}) {
      GameObject* edge = GameObject::Create(side < 0 ? "Barrier Left" : "Barrier Right", root.transform());
      // With a width of 1.2 m, the 0.6 m offset places the volume's inner face exactly at
      // kGuardRailX, so it begins at the rail and extends outwards. It stands from y = 0 to y = 2.
      edge->transform()->SetLocalPosition({side * (art::highway::kGuardRailX + 0.6f), 1.0f, length * 0.5f});
      edge->SetLayer(kBarrierLayer);
      auto* v = edge->AddComponent<BoxCollider>();
      // A trigger reports overlaps without blocking, so the response is left to the protector
      // component, which needs to know its side.
      v->isTrigger = true;
      v->size = {1.2f, 2.0f, length};
      edge->AddComponent<TROVA_ZR_BarrierCollisionProtector>()->collisionSide =
          side < 0 ? TROVA_ZR_BarrierCollisionProtector::CollisionSide::Left
                   : TROVA_ZR_BarrierCollisionProtector::CollisionSide::Right;
    }
    // The lamps stand on the verges instead of the middle of the shared roadway.
    if (Transform* mid = root.transform()->Find("Lamps")) mid->gameObject()->SetActive(false);
    if (auto lampTemplate = Resources::FindTemplate("Art/StreetLamp")) {
      // Stopping 1 m short keeps a lamp off the piece's far end, where the next piece puts its own
      // at z = 0. The right-hand row is shifted 15 m: if the spacing were 30, a 60 m piece would
      // have lamps at 0 and 30 on the left, 15 and 45 on the right.
      for (float z = 0; z < length - 1; z += art::highway::kLampSpacing) {
        for (int side : {-1, 1}) {
          GameObject* lamp = Instantiate(*lampTemplate, root.transform());
          lamp->transform()->SetLocalPosition({side * (art::highway::kGuardRailX + 1.2f), 0, z + (side > 0 ? 15.0f : 0.0f)});
          lamp->transform()->SetLocalRotation(Quaternion::Euler(0, side > 0 ? -90.0f : 90.0f, 0));
        }
      }
    }
    // Street lamps glow at night.
    for (Transform* lamp : root.GetComponentsInChildren<Transform>(true)) {
      const std::string& n = lamp->gameObject()->name;
      // Lamp heads are matched by exact name, so renaming that part in the art would leave the
      // lamps without lights. This search must follow the loop that creates the verge lamps.
      if (n != "LampHead") continue;
      auto* l = lamp->gameObject()->AddComponent<Light>();
      l->type = LightType::Point;
      l->color = Color::FromBytes(255, 196, 120);
      l->intensity = 1.4f;
      l->range = 24;
      l->renderMode = LightRenderMode::ForceVertex;
      // Dark by default; NightLamp turns it on at Start if the scene calls for it.
      l->SetEnabled(false);
      lamp->gameObject()->AddComponent<NightLamp>();
    }
    // Scenery that travels with its piece.
    auto place = [&](const char* templateName, Vector3 at, float yaw) {
      // A scenery template that is not registered is skipped, and the road piece is still built.
      if (auto s = Resources::FindTemplate(templateName)) {
        GameObject* g = Instantiate(*s, root.transform());
        g->transform()->SetLocalPosition(at);
        g->transform()->SetLocalRotation(Quaternion::Euler(0, yaw, 0));
      }
    };
    // Positions along z scale with the piece: on 60 m the building stands at 18 and the hill at
    // 30. Any value other than 1 or 2 adds no scenery.
    if (scenery == 1) {
      place("Art/Building_Mid", {-42, -0.4f, length * 0.3f}, 90);
      place("Art/Hill_Large", {150, -2, length * 0.5f}, 0);
    } else if (scenery == 2) {
      place("Art/Hill_Small", {-110, -2, length * 0.5f}, 30);
      place("Art/Building_House", {36, -0.4f, length * 0.6f}, -90);
    }
  };
  return t;
}
// The bomb bus going up: a flash, a fireball, a column of smoke and the bang, gone after 6 s.
Template ExplosionTemplate() {
  Template t;
  t.name = "Explosion";
  t.build = [](GameObject& root) {
    auto burst = [&root](const char* name, RandomRange speed, RandomRange size, RandomRange life, Color a, Color b,
                         float rate, float gravity, Color fade) {
      GameObject* g = GameObject::Create(name, root.transform());
      g->transform()->SetLocalRotation(Quaternion::Euler(-90, 0, 0));  // the cone opens upwards
      auto* p = g->AddComponent<ParticleSystem>();
      // A single burst: emission lasts 0.35 s, so the rate of 700 yields about 245 fireball
      // particles and 250 about 87 of smoke, both under the cap of 400. The longest-lived smoke is
      // gone by about 4.85 s, before the effect is removed at 6 s.
      p->looping = false;
      p->duration = 0.35f;
      p->simulationSpace = ParticleSpace::World;
      p->shape.type = ParticleShape::Hemisphere;
      p->shape.radius = 1.5f;
      p->startSpeed = speed;
      p->startSize = size;
      p->startLifetime = life;
      p->startColor = a;
      p->startColor2 = b;
      p->emission.rateOverTime = rate;
      // Both bursts pass a negative value, so their particles drift upwards instead of falling.
      p->gravityModifier = gravity;
      p->drag = 1.2f;
      p->endSizeMultiplier = 2.5f;
      p->endColorMultiplier = fade;
      p->maxParticles = 400;
    };
    burst("Fireball", {6, 14}, {1.2f, 2.4f}, {0.6f, 1.1f}, Color::FromBytes(255, 200, 80), Color::FromBytes(255, 90, 20), 700,
          -0.05f, Color(0.4f, 0.2f, 0.1f, 0));
    burst("Smoke", {2, 5}, {2, 3.5f}, {2.5f, 4.5f}, Color::FromBytes(70, 66, 62), Color::FromBytes(30, 30, 30), 250, -0.1f,
          Color(1, 1, 1, 0));
    auto* flash = root.AddComponent<Light>();
    flash->type = LightType::Point;
    flash->color = Color::FromBytes(255, 170, 90);
    // Tied to the fade rate in FadeAndVanish: a brighter flash would take longer to die away.
    flash->intensity = 6;
    flash->range = 30;
    auto* bang = root.AddComponent<AudioSource>();
    bang->clip = Resources::Find<AudioClip>("Explosion");
    bang->spatialBlend = 1;
    bang->minDistance = 10;
    bang->maxDistance = 400;
    bang->playOnAwake = true;
    root.AddComponent<FadeAndVanish>();
  };
  return t;
}
}  // namespace

// Built on the first call and kept for the program's life, so the returned reference stays valid.
const std::vector<std::string>& TrafficTemplateNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (art::CarKind k : art::kCarKinds) {
      const int paints = art::CarPaintCount(k);
      // At most three paints of a kind are listed, though all are registered: a kind with five
      // paints lists 0, 1 and 2. The name is derived exactly as in TrafficTemplate, and the two
      // must change together or lookups by these names will fail.
      for (int p = 0; p < paints && p < 3; ++p) n.push_back("Traffic/" + art::CarTemplateName(k, p).substr(4));
    }
    return n;
  }();
  return names;
}

void RegisterHighwayTemplates() {
  for (art::CarKind k : art::kCarKinds) {
    const int paints = art::CarPaintCount(k);
    for (int p = 0; p < paints; ++p) Resources::RegisterTemplate(TrafficTemplate(k, p));
  }
  // The number in the name repeats the length argument in metres; keep the two in step.
  Resources::RegisterTemplate(RoadTemplate("Highway/Road_60", 60, false, 1));
  Resources::RegisterTemplate(RoadTemplate("Highway/Road_60_Trees", 60, true, 0));
  Resources::RegisterTemplate(RoadTemplate("Highway/Road_30", 30, false, 2));
  Resources::RegisterTemplate(ExplosionTemplate());
}

}  // namespace content
