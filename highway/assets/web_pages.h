#pragma once
// The web pages the main menu opens (the game's store page, the maker's page, the privacy
// policy, the maker's other game): settings, loaded once from "Menu/WebPages". The platform hands
// only absolute http(s) addresses to the system's browser, one address as one argument.
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

struct WebPages {
  static constexpr std::string_view kAssetClass = "WebPages";
  static constexpr std::string_view kResourcePath = "Menu/WebPages";

  std::string storePage, makerPage, privacyPolicy, otherGame;

  static std::shared_ptr<WebPages> Instance();
  static std::shared_ptr<WebPages> FromJson(const nlohmann::json& j);
};
