/*
 * Builds the garage's wheel catalogue and the menu's page addresses from JSON, each fetched
 * through its Instance() by a fixed resource path.
 */
#include "highway/assets/wheels.h"

#include <nlohmann/json.hpp>

#include "engine/core/asset_fields.h"
#include "highway/assets/web_pages.h"

using namespace engine::asset_fields;

std::shared_ptr<TROVA_ZR_Wheels> TROVA_ZR_Wheels::Instance() { return engine::Resources::Load<TROVA_ZR_Wheels>(kResourcePath); }

std::shared_ptr<TROVA_ZR_Wheels> TROVA_ZR_Wheels::FromJson(const nlohmann::json& j) {
  auto w = std::make_shared<TROVA_ZR_Wheels>();
  // A missing key or a value that is no array leaves the list empty, so At() then returns null for
  // every index.
  if (auto it = j.find("wheels"); it != j.end() && it->is_array()) {
    for (const auto& e : *it) {
      Wheels entry;
      entry.wheel = ReadTemplate(e, "wheel");
      Read(e, "unlocked", entry.unlocked);
      Read(e, "price", entry.price);
      // A negative price would pay the player for a wheel.
      if (entry.price < 0) entry.price = 0;
      w->wheels.push_back(std::move(entry));
    }
  }
  return w;
}

// The entry belongs to the catalogue, so keep the catalogue alive while using the pointer.
const TROVA_ZR_Wheels::Wheels* TROVA_ZR_Wheels::At(int index) const {
  return index >= 0 && index < static_cast<int>(wheels.size()) ? &wheels[static_cast<size_t>(index)] : nullptr;
}

std::shared_ptr<WebPages> WebPages::Instance() { return engine::Resources::Load<WebPages>(kResourcePath); }

// Addresses are taken over as plain text; the http(s) rule is applied when a page is opened.
std::shared_ptr<WebPages> WebPages::FromJson(const nlohmann::json& j) {
  auto w = std::make_shared<WebPages>();
  Read(j, "storePage", w->storePage);
  Read(j, "makerPage", w->makerPage);
  Read(j, "privacyPolicy", w->privacyPolicy);
  Read(j, "otherGame", w->otherGame);
  return w;
}
