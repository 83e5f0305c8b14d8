/*
 * Creates sound sources on child objects gathered under one holder per owner, and attaches filters
 * to them. The holder is looked up by name on each call and made on first need, so no state is
 * kept here. Callers resolve a clip by name first, then hand it over with the source's settings.
 */
#include "vehicle/audio_sources.h"

#include "engine/audio/audio_filters.h"
#include "engine/core/engine.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"

using namespace engine;

namespace {
constexpr const char* kHolder = "All Audio Sources";
}

AudioSource* TROVA_GVM_CreateAudioSource::NewAudioSource(GameObject* go, const std::string& audioName, float minDistance,
                                                         float maxDistance, float volume, ClipRef audioClip, bool loop,
                                                         bool playNow, bool destroyAfterFinished) {
  if (!go) return nullptr;
  Transform* owner = go->transform();
  Transform* holder = nullptr;
  // Only direct children are searched, so a holder deeper in the hierarchy, belonging to another
  // object, is not picked up.
  for (Transform* child : owner->children())
    if (child->gameObject()->name == kHolder) {
      holder = child;
      break;
    }
  if (!holder) {
    holder = GameObject::Create(kHolder, owner)->transform();
    holder->SetLocalPosition(Vector3::zero());
    holder->SetLocalRotation(Quaternion::identity());
  }
  GameObject* made = GameObject::Create(audioName, holder);
  made->transform()->SetPositionAndRotation(owner->position(), owner->rotation());

  auto* s = made->AddComponent<AudioSource>();
  s->minDistance = minDistance;
  s->maxDistance = maxDistance;
  s->volume = volume;
  s->clip = std::move(audioClip);
  s->loop = loop;
  s->dopplerLevel = 0.5f;
  s->spatialBlend = minDistance != 0 || maxDistance != 0 ? 1.0f : 0.0f;
  s->playOnAwake = playNow;
  if (playNow && s->isActiveAndEnabled()) s->Play();
  // The length is read through the source because audioClip has been moved from by now. Callers
  // must not count on the returned pointer after that delay.
  if (destroyAfterFinished) Destroy(made, s->clip ? s->clip->length() : 0.0f);
  return s;
}

void TROVA_GVM_CreateAudioSource::NewHighPassFilter(AudioSource* source, float freq, float level) {
  if (!source) return;
  // The filter goes on the source's own object, which keeps it apart from the owner's other
  // sources.
  auto* f = source->gameObject()->AddComponent<AudioHighPassFilter>();
  f->cutoffFrequency = freq;
  f->highpassResonanceQ = level;
}

void TROVA_GVM_CreateAudioSource::NewLowPassFilter(AudioSource* source, float freq) {
  if (!source) return;
  source->gameObject()->AddComponent<AudioLowPassFilter>()->cutoffFrequency = freq;
}

ClipRef TROVA_GVM_CreateAudioSource::Clip(const std::string& name) {
  if (name.empty()) return nullptr;
  return Resources::Find<AudioClip>(name);
}
