/*
 * On waking, optionally marks its object to outlive the current scene.
 */
#include "racing/input_manager.h"

#include "engine/core/engine.h"

namespace CVLN {

void TROVA_InputManager::Awake() {
  if (dontDestroyOnLoad) engine::DontDestroyOnLoad(gameObject());
}

}  // namespace CVLN
