/*
 * Hands out type indices from a process-wide counter and records, per class, a cast's byte offset
 * or its failure.
 */
#include "engine/core/type_index.h"

namespace engine {

int type_detail::NextTypeIndex() {
  static int next = 0;
  return next++;
}

void ComponentClass::Learn(std::size_t q, const void* from, const void* to) const {
  if (offsets_.size() <= q) offsets_.resize(q + 1, kUnknown);
  offsets_[q] = to ? static_cast<int32_t>(static_cast<const char*>(to) - static_cast<const char*>(from)) : kNotA;
}

}  // namespace engine
