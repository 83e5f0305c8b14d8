// Collision damage of the highway vehicle: which meshes dent, sparks and the crash sound at the
// contact, the dents themselves and the repair that undoes them. The laws are in dent.h.
#include <algorithm>

#include "engine/core/engine.h"
#include "vehicle/car_controller.h"
#include "vehicle/damage/dent.h"
#include "vehicle/warn_once.h"
#include "vehicle/wheel_collider.h"

using namespace engine;

namespace {
bool Beneath(const Transform* t, const Transform* root) {
  for (; t; t = t->parent())
    if (t == root) return true;
  return false;
}
}  // namespace

void TROVA_GVM_CarControllerV3::DamageInit() {
  if (deformableMeshFilters.empty()) {
    // Every mesh of the vehicle but the wheels: tyres and rims keep their shape, and their mesh
    // is shared by every wheel of the model.
    std::vector<const Transform*> wheels;
    for (const auto* w : {&FrontLeftWheelTransform, &FrontRightWheelTransform, &RearLeftWheelTransform, &RearRightWheelTransform})
      if (*w) wheels.push_back(w->get());
    for (const auto& w : ExtraRearWheelsTransform)
      if (w) wheels.push_back(w.get());
    for (auto* w : GetComponentsInChildren<TROVA_GVM_WheelCollider>(true))
      if (w->wheelModel) wheels.push_back(w->wheelModel.get());
    for (MeshFilter* f : GetComponentsInChildren<MeshFilter>(true)) {
      const bool onWheel = std::any_of(wheels.begin(), wheels.end(), [f](const Transform* w) { return Beneath(f->transform(), w); });
      if (!onWheel) deformableMeshFilters.emplace_back(f);
    }
  }
  RecordOriginalMeshes();

  const auto& sparks = GVMSettings().contactParticles;
  if (!sparks) {
    vehicle_log::WarnOnce("Vehicle settings have no contactParticles template: collisions make no sparks");
    return;
  }
  Transform* holder = transform()->Find("All Contact Particles");
  for (int i = 0; i < maximumContactSparkle; ++i) {
    GameObject* g = Instantiate(*sparks, transform()->position(), transform()->rotation());
    if (holder) g->transform()->SetParent(holder, true);
    auto* p = g->GetComponentInChildren<ParticleSystem>();
    if (!p) {
      vehicle_log::WarnOnce("The contactParticles template '" + sparks->name + "' holds no particle system: no sparks");
      Destroy(g);
      return;
    }
    p->emission.enabled = false;
    contactSparkeList.emplace_back(p);
  }
}

void TROVA_GVM_CarControllerV3::RecordOriginalMeshes() {
  if (originalMeshData.size() == deformableMeshFilters.size()) return;
  originalMeshData.clear();
  undamagedMeshes_.clear();
  for (const auto& f : deformableMeshFilters) {
    originalMeshVerts o;
    if (f && f->sharedMesh) o.meshVerts = f->sharedMesh->vertices;
    originalMeshData.push_back(std::move(o));
    undamagedMeshes_.push_back(f ? f->sharedMesh : nullptr);
  }
}

void TROVA_GVM_CarControllerV3::CollisionDamage(const Collision& collision) {
  if (!useDamage || collision.contactCount() < 1) return;
  const GameObject* other = collision.gameObject.get();
  if (other && !damageFilter.Contains(other->layer())) return;
  const ContactPoint& first = collision.GetContact(0);
  ContactSparkle(first.point);

  const vehicle_damage::Impact hit =
      vehicle_damage::ImpactOf(collision.relativeVelocity, first.normal, transform()->up(), minimumCollisionForce);
  if (hit.dents) {
    repaired = false;
    localVector = transform()->InverseTransformDirection(hit.push) * (damageMultiplier / 50);
    RecordOriginalMeshes();
    DeformMeshes(collision, hit.factor);
  }

  // The crash, where it happened; not for the vehicle knocking against what carries it.
  if (collision.transform && collision.transform.get() == transform()->parent()) return;
  CrashSound();
  if (crashSound) crashSound->transform()->SetPosition(first.point);
}

void TROVA_GVM_CarControllerV3::ContactSparkle(Vector3 point) {
  for (const auto& h : contactSparkeList) {
    ParticleSystem* p = h;
    if (!p) continue;
    if (p->isPlaying()) return;
    p->transform()->SetPosition(point);
    p->emission.enabled = true;
    p->Play();
  }
}

void TROVA_GVM_CarControllerV3::DeformMeshes(const Collision& collision, float factor) {
  const vehicle_damage::DentShape shape{damageRadius, randomizeVertices, maximumDamage, rot};
  std::vector<Vector3>& contacts = dentContacts_;
  for (size_t m = 0; m < deformableMeshFilters.size() && m < originalMeshData.size(); ++m) {
    MeshFilter* f = deformableMeshFilters[m];
    const std::vector<Vector3>& original = originalMeshData[m].meshVerts;
    if (!f || !f->sharedMesh || f->sharedMesh->vertices.size() != original.size()) continue;
    contacts.clear();
    for (const ContactPoint& c : collision.contacts) contacts.push_back(f->transform()->InverseTransformPoint(c.point));
    // A first look on the shared mesh, so only the meshes that actually dent are copied.
    std::vector<Vector3>& probe = f->sharedMesh->vertices;
    const float r2 = damageRadius * damageRadius;
    const bool reaches = std::any_of(probe.begin(), probe.end(), [&](const Vector3& v) {
      return std::any_of(contacts.begin(), contacts.end(), [&](const Vector3& p) { return (p - v).sqrMagnitude() < r2; });
    });
    if (!reaches) continue;
    const std::shared_ptr<Mesh> mesh = f->mesh();  // the vehicle's own copy from the first dent on
    if (vehicle_damage::Dent(mesh->vertices, original, contacts, localVector, factor, shape)) {
      mesh->RecalculateNormals();
      mesh->RecalculateBounds();
      mesh->MarkChanged();
    }
  }
}

void TROVA_GVM_CarControllerV3::Damage() {
  if (!repairNow) return;
  if (repaired) {
    repairNow = false;
    return;
  }
  repaired = true;
  const float fraction = vehicle_damage::RepairFraction(Time::deltaTime());
  for (size_t m = 0; m < deformableMeshFilters.size() && m < originalMeshData.size(); ++m) {
    MeshFilter* f = deformableMeshFilters[m];
    // A mesh that never dented is still the shared, undamaged one.
    if (!f || !f->ownsMesh() || !f->sharedMesh) continue;
    Mesh& mesh = *f->sharedMesh;
    if (vehicle_damage::RepairStep(mesh.vertices, originalMeshData[m].meshVerts, fraction,
                                   minimumVertDistanceForDamagedMesh)) {
      // Home: the shape and the shading the template gave it.
      const Mesh* undamaged = m < undamagedMeshes_.size() ? undamagedMeshes_[m].get() : nullptr;
      if (undamaged && undamaged->normals.size() == mesh.normals.size()) {
        mesh.normals = undamaged->normals;
      } else {
        mesh.RecalculateNormals();
      }
    } else {
      repaired = false;
      mesh.RecalculateNormals();
    }
    mesh.RecalculateBounds();
    mesh.MarkChanged();
  }
  if (repaired) repairNow = false;
}
