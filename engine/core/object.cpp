#include "engine/core/object.h"

namespace engine {

namespace {
int g_nextId = 1;
}

Object::Object() : id_(g_nextId++) { token_ = std::make_shared<const int>(id_); }
Object::~Object() = default;

}  // namespace engine
