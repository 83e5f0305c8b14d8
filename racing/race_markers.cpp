/*
 * Flattens a transform tree into one list by recursion, placing each parent ahead of its own
 * subtree and keeping siblings in child order.
 */
#include "racing/race_markers.h"

#include "engine/core/engine.h"

namespace CVLN {

namespace {
void Collect(const engine::Transform& t, std::vector<engine::Transform*>& out) {
  for (engine::Transform* c : t.children()) {
    out.push_back(c);
    Collect(*c, out);
  }
}
}  // namespace

std::vector<engine::Transform*> DescendantsOf(const engine::Transform& root) {
  std::vector<engine::Transform*> out;
  Collect(root, out);
  return out;
}

}  // namespace CVLN
