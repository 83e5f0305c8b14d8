/*
 * Applies the stored picture switches to the scene: Awake fills in absent keys, finds the marked
 * light and runs Check, which can be run again whenever a switch has changed.
 */
#include "highway/options/image_effects.h"

#include "engine/core/engine.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/post_effects.h"
#include "highway/assets/lane_runner_properties.h"
#include "player_data/first_start.h"
#include "player_data/pref_keys.h"

using namespace engine;

void TROVA_ZR_ImageEffects::Awake() {
  if (const auto props = TROVA_ZR_LaneRunnerProperties::Instance()) {
    PrefKeys::InitialiseOnce(PrefKeys::MotionBlur, props->_defaultBlur ? 1 : 0);
    PrefKeys::InitialiseOnce(PrefKeys::Bloom, props->_defaultBloom ? 1 : 0);
    PrefKeys::InitialiseOnce(PrefKeys::AO, props->_defaultAO ? 1 : 0);
    PrefKeys::InitialiseOnce(PrefKeys::HQLights, props->_defaultHQLights ? 1 : 0);
  }
  // The marked light may be switched off already (an earlier check in this scene).
  if (!directionalLightRT) directionalLightRT = FindObjectOfType<TROVA_ZR_DirectionalLight_RT>(true);
  // Must come last, because Check reads the keys and the light handle set up above.
  Check();
}

void TROVA_ZR_ImageEffects::Check() {
  if (TROVA_ZR_DirectionalLight_RT* sun = directionalLightRT) {
    const int hq = PlayerPrefs::GetInt(PrefKeys::HQLights);
    // A value other than 0 or 1 leaves the sun as it is.
    if (hq == 0) sun->gameObject()->SetActive(false);
    if (hq == 1) sun->gameObject()->SetActive(true);
  }
  PostEffects::Get().bloom = PlayerPrefs::GetInt(PrefKeys::Bloom) == 1;
}
