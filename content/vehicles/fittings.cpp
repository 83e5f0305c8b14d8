/*
 * Fits a bus with working lamps, exhaust smoke and flame, and a siren. The lamp and exhaust
 * fitters look up named parts of the art model and do nothing when the part is absent, so the
 * model has to be built before they run. The lamp flare and the smoke material are each built once
 * and shared by every vehicle, so changing either at run time changes it for all. The siren is
 * left to MountSiren.
 */
#include "content/vehicles/fittings.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "content/art/palette.h"
#include "content/art/vehicle_kit.h"
#include "content/vehicles/effects.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "highway/garage/siren_mount.h"
#include "vehicle/car_controller.h"
#include "vehicle/lights/exhaust.h"
#include "vehicle/lights/light.h"
#include "vehicle/lights/light_emission.h"
#include "vehicle/warn_once.h"

using namespace engine;
namespace pal = content::art::palette;
using LampType = vehicle_lights::LampType;

namespace content {

// Built on the first call and then handed out again, so all lamps point at the same flare.
std::shared_ptr<Flare> VehicleLampFlare() {
  static const std::shared_ptr<Flare> f = [] {
    auto d = std::make_shared<Flare>();
    d->name = "VehicleLamp";
    // A wide soft halo and a small hot core at the lamp; no ghosts (lamps, not the sun).
    d->elements = {{nullptr, 0.0f, 0.3f, Color{1, 1, 1, 40}}, {nullptr, 0.0f, 0.06f, Color{1, 1, 1, 100}}};
    return d;
  }();
  return f;
}

namespace {

struct LampKind {
  const char* prefix;
  LampType type;
  LightType light;
  Color color;
  float range;       // m (head lamps: their beams set it)
  float glow;        // glass emission per unit of intensity
};

// A glass takes the first row whose prefix its name starts with, so a new prefix that extends an
// existing one must stand above it.
const LampKind kLampKinds[] = {
    {"HeadLight", LampType::HeadLight, LightType::Spot, pal::kLampHead, 50, 1.6f},
    {"BrakeLight", LampType::BrakeLight, LightType::Point, pal::kLampBrake, 4, 1.8f},
    {"ReverseLight", LampType::ReverseLight, LightType::Point, pal::kLampReverse, 6, 1.2f},
    {"Indicator", LampType::Indicator, LightType::Point, pal::kLampIndicator, 3, 1.6f},
};

// The match is case-sensitive and looks only at the start of the name; null means the part is no
// lamp, and FitLamps passes over it.
const LampKind* KindOf(std::string_view name) {
  for (const LampKind& k : kLampKinds)
    if (name.starts_with(k.prefix)) return &k;
  return nullptr;
}

}  // namespace

void FitLamps(GameObject& root) {
  Transform* lights = root.transform()->FindDeep(art::parts::kLights);
  if (!lights) return;
  // A copy of the list, because the loop adds lamps under this same parent. Their names begin with
  // the glass's name, so they would match a prefix too and be fitted again.
  const std::vector<Transform*> glasses = lights->children();
  for (Transform* glass : glasses) {
    const LampKind* kind = KindOf(glass->gameObject()->name);
    if (!kind) continue;
    // Beside the glass (so a beam's tilt does not tilt the glass), just in front of its face.
    GameObject* lamp = GameObject::Create(glass->gameObject()->name + " Light", lights);
    lamp->transform()->SetLocalRotation(glass->localRotation());
    // The offset is turned by the glass's rotation, so the 6 cm run along the way the glass faces:
    // a lamp turned half round to the rear is moved backwards.
    lamp->transform()->SetLocalPosition(glass->localPosition() + glass->localRotation() * Vector3{0, 0, 0.06f});
    auto* l = lamp->AddComponent<Light>();
    l->type = kind->light;
    l->color = kind->color;
    // Starts dark; the glass's emission is tied to this light below and scaled by the kind's glow.
    l->intensity = 0;
    l->range = kind->range;
    l->spotAngle = 90;
    auto* gvm = lamp->AddComponent<TROVA_GVM_Light>();
    gvm->lightType = kind->type;
    gvm->flare = VehicleLampFlare();
    auto* glow = glass->gameObject()->AddComponent<TROVA_GVM_LightEmission>();
    glow->sharedLight = l;
    glow->multiplier = kind->glow;
  }
}

namespace {
std::shared_ptr<Material> SmokeMaterial() {
  static const std::shared_ptr<Material> m = [] {
    auto s = std::make_shared<Material>();
    s->name = "ExhaustSmoke";
    s->transparent = true;
    s->blendMode = BlendMode::Alpha;
    s->unlit = true;
    return s;
  }();
  return m;
}
}  // namespace

void FitExhaust(GameObject& root) {
  Transform* pipe = root.transform()->FindDeep(art::parts::kExhaust);
  if (!pipe) return;
  GameObject& g = *pipe->gameObject();
  auto* smoke = g.AddComponent<ParticleSystem>();
  // Puffs stay where they were released, so a moving bus leaves them behind instead of dragging
  // them along.
  smoke->simulationSpace = ParticleSpace::World;
  smoke->shape.type = ParticleShape::Cone;
  smoke->shape.angle = 12;
  smoke->shape.radius = 0.05f;
  smoke->startLifetime = {1.0f, 1.6f};
  smoke->startColor = Color(0.32f, 0.32f, 0.33f, 0.16f);
  smoke->startColor2 = Color(0.45f, 0.45f, 0.46f, 0.1f);
  // Slightly negative, so the smoke drifts upwards while the drag slows it.
  smoke->gravityModifier = -0.02f;
  smoke->drag = 1.5f;
  smoke->endSizeMultiplier = 3;
  smoke->endColorMultiplier = Color(1, 1, 1, 0);
  // Off until switched on at run time, so a newly made bus does not smoke by itself.
  smoke->emission.enabled = false;
  smoke->maxParticles = 80;
  smoke->material = SmokeMaterial();
  auto* exhaust = g.AddComponent<TROVA_GVM_Exhaust>();
  // A bus's diesel: a thin haze at idle, a darker puff pulling away.
  exhaust->minEmission = 4;
  exhaust->maxEmission = 24;
  exhaust->minSize = 0.25f;
  exhaust->maxSize = 0.6f;
  exhaust->minSpeed = 0.4f;
  exhaust->maxSpeed = 2.0f;
  exhaust->flameColor = Color(1, 0.42f, 0.1f, 1);
  exhaust->boostFlameColor = Color(0.3f, 0.5f, 1, 1);
  // The template must be registered before the bus is built; otherwise the exhaust keeps its smoke
  // but gets no flame, and a warning is logged.
  if (auto flame = Resources::FindTemplate(kExhaustFlameTemplate)) {
    GameObject* f = Instantiate(*flame, pipe);
    f->transform()->SetLocalPosition(Vector3::zero());
    f->transform()->SetLocalRotation(Quaternion::identity());
    exhaust->flame = f->GetComponentInChildren<ParticleSystem>(true);
  } else {
    vehicle_log::WarnOnce(std::string("Template '") + kExhaustFlameTemplate + "' is not registered: exhausts show no flames");
  }
}

// True when MountSiren returns something that counts as set, false otherwise.
bool FitSiren(TROVA_GVM_CarControllerV3& car, bool attached) { return static_cast<bool>(MountSiren(car, attached)); }

}  // namespace content
