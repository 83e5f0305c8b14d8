#include "engine/core/object.h"

#include "engine/core/engine.h"

namespace engine {

// 0 for an object made while no engine runs (it can never join a scene).
Object::Object() : id_(Engine::Exists() ? Engine::Get().NewInstanceId() : 0) { token_ = std::make_shared<const int>(id_); }
Object::~Object() = default;

}  // namespace engine
