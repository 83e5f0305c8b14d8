/*
 * Small, separate scenery components that move, turn or start something in a level. Apart from the
 * one that plays a sound for anything entering, the trigger and collision handlers filter by tag,
 * then act only if their target exists. The spinning and driving ones just change their own
 * transform in Update. The camera follower splits its work: Update looks for a target until it has
 * one, and LateUpdate eases towards it.
 */
#include "career/level_scenery.h"

#include "engine/core/engine.h"
#include "engine/prefs/player_prefs.h"
#include "player_data/pref_keys.h"

using namespace engine;

namespace {
bool ColliderTagged(const Collider& c, std::string_view tag) { return c.gameObject() && c.gameObject()->CompareTag(tag); }
}  // namespace

void TROVACarHorn::OnTriggerEnter(Collider& other) {
  if (!ColliderTagged(other, "Hi")) return;
  if (GameObject* horn = HORNSOUND; horn && !horn->activeSelf()) horn->SetActive(true);
}

ParticleSystem* TROVA_Smoketrigger::Smoke() const { return smoke ? smoke.get() : GetComponent<ParticleSystem>(); }

// Smoke that would otherwise play from the start stays off until the trigger fires.
void TROVA_Smoketrigger::Start() {
  if (ParticleSystem* p = Smoke()) p->Stop();
}

void TROVA_Smoketrigger::OnTriggerEnter(Collider& other) {
  if (!ColliderTagged(other, "parti")) return;
  if (ParticleSystem* p = Smoke()) p->Play();
}

void Sound::OnTriggerEnter(Collider&) {
  if (auto* source = GetComponent<AudioSource>()) source->Play();
}

void TROVA_Sound::Update() { transform()->Rotate({1, 0, 0}, rotatespeed, Space::World); }

void TROVA_FinishCubeRotate::Update() { transform()->Rotate({0, 1, 0}, 0.3f, Space::World); }

void TROVA_AIBackwards::Update() { transform()->Translate({0, 0, -speed * Time::deltaTime()}, Space::Self); }

void TrafficCarfly::Update() {
  const float step = speed * Time::deltaTime();
  // Both axes get the full step, so a speed of 5 covers about 7.07 m/s along the diagonal.
  transform()->Translate({step, step, 0}, Space::Self);
}

void TROVA_mycamerafollow::Update() {
  if (!target)
    if (GameObject* p = GameObject::FindWithTag("Player")) target = p->transform();
}

void TROVA_mycamerafollow::LateUpdate() {
  const Transform* t = target;
  if (!t) return;
  const Vector3 goal{0, t->position().y, t->position().z};
  // velocity_ must survive between frames for the easing to stay smooth; the huge speed limit
  // leaves it effectively uncapped.
  transform()->SetPosition(Vector3::SmoothDamp(transform()->position(), goal, velocity_, smoothTime, 1e9f, Time::deltaTime()));
}

void TROVA_particlesscrpt::OnCollisionEnter(const Collision& collision) {
  const GameObject* other = collision.gameObject;
  if (!other || !other->CompareTag("Traffic")) return;
  const int mode = PlayerPrefs::GetInt(PrefKeys::SelectedModeIndex);
  if (mode < 0 || mode > 2) return;
  if (ParticleSystem* p = parti) p->Play();
}
