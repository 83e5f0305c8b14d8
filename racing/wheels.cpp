/*
 * Works out each frame what a wheel touches and turns that into sound, particles and skid marks.
 * Start links the wheel to the scene's surface table and prepares one particle copy per distinct
 * particle name. Update then fetches the ground contact, lets the material and terrain lookups
 * pass matching entries to Apply, and ends in Emit, which acts on the flags and particle they
 * left.
 */
#include "racing/wheels.h"

#include <cmath>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"

using namespace engine;

namespace CVLN {

namespace {
constexpr std::string_view kInstanceSuffix = " (Instance)";

// A material's name as the table knows it: without the suffix a per-object copy carries.
std::string_view BaseName(std::string_view name) {
  // "Tarmac (Instance)" becomes "Tarmac", so a per-object copy still matches its table entry by
  // name.
  if (name.size() >= kInstanceSuffix.size() && name.substr(name.size() - kInstanceSuffix.size()) == kInstanceSuffix)
    name.remove_suffix(kInstanceSuffix.size());
  return name;
}

// The particle copy under `wheel` made from `particle`, named after it with "(Clone)".
ParticleSystem* ParticleChild(Transform& wheel, const std::shared_ptr<const Template>& particle) {
  if (!particle) return nullptr;
  const std::string name = particle->name + "(Clone)";
  for (Transform* c : wheel.children())
    if (c->gameObject()->name == name) return c->gameObject()->GetComponentInChildren<ParticleSystem>(true);
  return nullptr;
}
}  // namespace

// Finds the collider itself when the handle is unset, so it does not depend on Start having run.
void TROVA_Wheels::SetupWheelCollider(float mass, float spring, float damper) {
  WheelCollider* wc = wheelCollider ? wheelCollider.get() : GetComponent<WheelCollider>();
  if (!wc) return;
  wc->suspensionSpring.spring = spring;
  wc->suspensionSpring.damper = damper;
  wc->mass = mass;
  wc->wheelDampingRate = 1;
}

void TROVA_Wheels::Start() {
  surfaceManager = SurfaceManager::Instance();
  if (!surfaceManager) return;
  inert_ = false;
  if (!wheelCollider) wheelCollider = GetComponent<WheelCollider>();
  skidmarks = TROVA_Skidmark::Instance();
  if (auto* source = GetComponent<AudioSource>()) {
    source->spatialBlend = 1;
    source->loop = true;
    skidAudioSource = source;
  }
  // One particle copy per table entry with a particle, made once however often its name recurs.
  auto addParticle = [this](const std::shared_ptr<const Template>& particle) {
    if (!particle) return;
    const std::string name = particle->name + "(Clone)";
    for (const std::string& made : wheelParticleChildren)
      if (made == name) return;
    GameObject* copy = Instantiate(*particle, transform()->position(), Quaternion::identity(), transform());
    // Emission is switched off so that particles come only from the explicit Emit(1) calls while
    // skidding.
    for (ParticleSystem* p : copy->GetComponentsInChildren<ParticleSystem>(true)) p->emission.enabled = false;
    wheelParticleChildren.push_back(name);
  };
  for (const auto& s : surfaceManager->terrainSurfaceTypes) addParticle(s.skidParticle);
  for (const auto& s : surfaceManager->physicMaterialSurface) addParticle(s.skidParticle);
  materialMatches_.reserve(surfaceManager->physicMaterialSurface.size());
  // Must follow the copying above, because the copies are found by name. Entries without a
  // particle still add an empty handle, which keeps index i the same here and in the table.
  for (const auto& s : surfaceManager->terrainSurfaceTypes) terrainParticles_.emplace_back(ParticleChild(*transform(), s.skidParticle));
  for (const auto& s : surfaceManager->physicMaterialSurface)
    materialParticles_.emplace_back(ParticleChild(*transform(), s.skidParticle));
  if (auto* t = FindObjectOfType<TerrainCollider>()) {
    terrain = t;
    terrainData = t->terrainData;
    if (terrainData) splatPrototypes = terrainData->terrainLayers;
  }
}

void TROVA_Wheels::Update() {
  if (inert_ || !surfaceManager) return;
  // The source is kept playing even when the wheel is not skidding; Emit makes it audible or
  // silent through the volume alone.
  if (AudioSource* s = skidAudioSource.get(); s && !s->isPlaying()) s->Play();
  WheelCollider* wc = wheelCollider.get();
  if (wc) {
    wc->GetGroundHit(wheelHit);
  } else {
    wheelHit = WheelHit{};
  }
  // The order matters: both lookups write the same fields, so a terrain match overrides a material
  // match, and Emit must see the final result.
  DetectMaterial();
  DetectTerrain();
  Emit();
}

// Copies one table entry into the wheel's current state. When several entries match, the last one
// applied decides the particle and the flags. It can raise shouldEmit but does not lower it; on
// off-road ground that needs a speed above 5 m/s.
template <class Entry>
void TROVA_Wheels::Apply(const Entry& e, const std::vector<Handle<ParticleSystem>>& particles, size_t i) {
  AudioSource* source = skidAudioSource.get();
  if (source && e.skidSound && source->clip != e.skidSound) source->clip = e.skidSound;
  particleToEmit = i < particles.size() ? particles[i].get() : nullptr;
  if (e.surfaceType == SurfaceManager::SurfaceType::OffRoad && source) {
    const RigidBody* body = wheelCollider ? wheelCollider->attachedRigidbody() : nullptr;
    if (body && body->velocity().magnitude() > 5) {
      shouldEmit = true;
      source->volume = 0.5f;
    }
  }
  useSkidmarks = e.allowSkidmark;
  wheelOnPenaltySurface = e.isPenaltySurface;
}

void TROVA_Wheels::DetectMaterial() {
  const Collider* touched = wheelHit.collider.get();
  if (!touched) return;
  currentPhysicMaterial = touched->sharedMaterial;
  if (!currentPhysicMaterial) return;
  const auto& table = surfaceManager->physicMaterialSurface;
  // Names are compared only when the material pointer changes, but the matches are applied again
  // every frame because the off-road test depends on the current speed.
  if (currentPhysicMaterial.get() != matchedMaterial_) {
    matchedMaterial_ = currentPhysicMaterial.get();
    materialMatches_.clear();
    const std::string_view name = BaseName(currentPhysicMaterial->name);
    for (size_t i = 0; i < table.size(); ++i)
      if (table[i].physicMaterial && table[i].physicMaterial->name == name) materialMatches_.push_back(i);
  }
  for (size_t i : materialMatches_)
    if (i < table.size()) Apply(table[i], materialParticles_, i);
}

void TROVA_Wheels::DetectTerrain() {
  if (!terrain) return;
  const Collider* touched = wheelHit.collider.get();
  if (!touched) return;  // no contact: the last texture stands
  if (const auto* t = dynamic_cast<const TerrainCollider*>(touched); t && t->terrainData) {
    const int layer = t->DominantLayerAt(transform()->position());
    const auto& layers = t->terrainData->terrainLayers;
    if (layer >= 0 && layer < static_cast<int>(layers.size())) {
      if (currentTexture != layers[static_cast<size_t>(layer)].name) currentTexture = layers[static_cast<size_t>(layer)].name;
    } else {
      currentTexture.clear();
    }
  } else {
    // Standing on something other than terrain clears the layer name, so an earlier terrain entry
    // cannot override the material's result.
    currentTexture.clear();
  }
  if (currentTexture.empty()) return;
  const auto& table = surfaceManager->terrainSurfaceTypes;
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i].texture == currentTexture) Apply(table[i], terrainParticles_, i);
}

void TROVA_Wheels::Emit() {
  AudioSource* source = skidAudioSource.get();
  const WheelCollider* wc = wheelCollider.get();
  if (shouldEmit && wc && wc->isGrounded()) {
    if (ParticleSystem* p = particleToEmit.get()) p->Emit(1);
    const RigidBody* body = wc->attachedRigidbody();
    // The mark is placed one physics step ahead of the contact: at 20 m/s with a 0.02 s step, 0.4
    // m further along.
    const Vector3 at = wheelHit.point + (body ? body->velocity() : Vector3{}) * Time::fixedDeltaTime();
    if (TROVA_Skidmark* marks = skidmarks.get())
      lastSkid = useSkidmarks ? marks->AddSkidMark(at, wheelHit.normal, 0.5f, lastSkid) : -1;
    // Slips of 0.2 sideways and 0.3 forward give a volume of 1.0.
    if (source) source->volume = std::fabs(wheelHit.sidewaysSlip) + std::fabs(wheelHit.forwardSlip) + 0.5f;
  } else {
    lastSkid = -1;
    // Fades by 1 per second, so a volume of 0.5 falls silent in half a second unless something
    // raises it again.
    if (source) source->volume = std::max(0.0f, source->volume - Time::deltaTime());
  }
}

}  // namespace CVLN
