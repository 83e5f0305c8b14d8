/*
 * Builds a trailer as a child of the truck, with its own rigid body, a box for the hull, one
 * sprung wheel collider for each end of each axle, and a joint back to the truck's body. The art's
 * measurements drive the placement, so the model has to be built before the wheels and lamps that
 * look up its parts. Positions are local: the trailer's in the truck's space, the rest in the
 * trailer's.
 */
#include "content/vehicles/trailer.h"

#include "content/art/trailer.h"
#include "content/art/vehicle_kit.h"
#include "content/surfaces.h"
#include "content/vehicles/fittings.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "vehicle/chassis/truck_trailer.h"
#include "vehicle/wheel_collider.h"

using namespace engine;
namespace art = content::art;

namespace content {

namespace {
constexpr float kTrailerMass = 3500;  // kg, loaded lightly
constexpr float kTrailerSuspension = 0.25f;  // m of travel, as the truck's
constexpr float kHitchHeight = 0.75f;
}  // namespace

GameObject* AttachTrailer(GameObject& truck, float length) {
  const art::TrailerInfo& info = art::GetTrailerInfo();
  GameObject* trailer = GameObject::Create("Trailer", truck.transform());
  art::BuildTrailer(*trailer);
  // The drawbar's eye on the truck's rear bumper, at the middle.
  const float hz = info.length * 0.5f;
  // Puts the drawbar's eye 5 cm behind the truck's rear: for an 8 m truck the eye lies at z =
  // -4.05, and the trailer's centre a further drawbar and half a length back.
  trailer->transform()->SetLocalPosition({0, 0, -length * 0.5f - 0.05f - info.drawbar - hz});
  trailer->tag = "Player";
  auto* body = trailer->AddComponent<RigidBody>();
  body->mass = kTrailerMass;
  body->interpolation = RigidbodyInterpolation::Interpolate;
  GameObject* hull = GameObject::Create("Body Collider", trailer->transform());
  hull->tag = "Player";
  // The box spans from 1.15 m up to the trailer's full height, leaving the space below to the
  // wheels.
  hull->transform()->SetLocalPosition({0, (1.15f + info.height) * 0.5f, 0});
  auto* box = hull->AddComponent<BoxCollider>();
  box->size = {info.width, info.height - 1.15f, info.length};
  box->sharedMaterial = Surface("Barrier");

  auto* towed = trailer->AddComponent<TROVA_GVM_TruckTrailer>();
  if (Transform* com = trailer->transform()->Find(art::parts::kCentreOfMass)) towed->COM = com;
  GameObject* holder = GameObject::Create("Wheel Colliders", trailer->transform());
  Transform* models = trailer->transform()->Find(art::parts::kWheels);
  const int wheels = static_cast<int>(info.axles.size()) * 2;
  // Spring and damper below scale with this share of the mass. Two axles make four wheels of 875
  // kg, so 61250 and 7000 each.
  const float perWheel = kTrailerMass / static_cast<float>(wheels);
  for (int i = 0; i < wheels; ++i) {
    const char* name = art::parts::kWheelNames[i];
    GameObject* w = GameObject::Create(std::string(name) + "Collider", holder->transform());
    // Even indices go to -x and odd ones to +x, two to an axle, so wheels 2 and 3 share axles[1].
    // The names must follow the same order.
    w->transform()->SetLocalPosition({(i % 2 == 0 ? -0.5f : 0.5f) * info.track, info.wheel.radius + kTrailerSuspension * 0.5f,
                                      info.axles[static_cast<size_t>(i / 2)]});
    auto* wc = w->AddComponent<WheelCollider>();
    wc->radius = info.wheel.radius;
    wc->suspensionDistance = kTrailerSuspension;
    wc->suspensionSpring = {perWheel * 70.0f, perWheel * 8.0f, 0.5f};
    wc->forceAppPointDistance = 0.2f;
    towed->wheelColliders.emplace_back(wc);
    // The truck's wheel logic shows the wheel, brakes it, grips by the ground and lays its marks.
    auto* gw = w->AddComponent<TROVA_GVM_WheelCollider>();
    if (Transform* model = models ? models->Find(name) : nullptr) gw->wheelModel = model;
  }

  auto* hitch = trailer->AddComponent<ConfigurableJoint>();
  hitch->connectedBody = truck.GetComponent<RigidBody>();
  // This is the drawbar's eye in trailer space, so it has to agree with the offset used to place
  // the trailer above.
  hitch->anchor = {0, kHitchHeight, hz + info.drawbar};
  // A ball on the truck's bumper: free to pitch and roll, turning no further than the drawbar
  // clears the truck's corners.
  hitch->angularXMotion = ConfigurableJointMotion::Free;
  hitch->angularYMotion = ConfigurableJointMotion::Limited;
  hitch->angularYLimit = 75;
  hitch->angularZMotion = ConfigurableJointMotion::Free;

  FitLamps(*trailer);
  return trailer;
}

}  // namespace content
