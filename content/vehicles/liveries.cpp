/*
 * Picks a bus's livery paints by looking up its tuning for the body kind; a name without tuning
 * passes no kind.
 */
#include "content/vehicles/liveries.h"

#include <string>

#include "content/art/liveries.h"
#include "content/vehicles/buses.h"

namespace content {

const Liveries& LiveryMaterials(std::string_view busTemplate) {
  const BusTuning* t = FindBusTuning(std::string(busTemplate));
  return art::BusLiveries(t ? std::optional<art::BusKind>(t->kind) : std::nullopt, busTemplate);
}

}  // namespace content
