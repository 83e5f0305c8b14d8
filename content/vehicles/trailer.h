#pragma once
// The box truck's towed trailer: the art's trailer with its own body, collider and sprung wheels,
// hitched by a joint to the back of the truck it hangs under, and its lamps working with the
// truck's.
#include "engine/core/game_object.h"

class TROVA_GVM_CarControllerV3;

namespace content {

// Adds a trailer under `truck` (a vehicle root whose body is `length` m long), hitched at the
// middle of its rear end. Returns the trailer's object.
engine::GameObject* AttachTrailer(engine::GameObject& truck, float length);

}  // namespace content
