#pragma once
// The settings of the menu's online extras, from the asset "Online/OnlineSettings"
// (content/assets/Online/OnlineSettings.json):
//
//   countryUrl, weatherUrl    the IP-geolocation and weather endpoints; empty turns that lookup
//                             off, and the menu shows its offline text at once (the default)
//   verifyCertificates        https certificates and host names checked (true unless set false)
//   connectTimeoutSeconds     to connect (4)
//   totalTimeoutSeconds       for the whole reply (8)
//   maxReplyBytes             a longer reply fails (65536)
//   storePage                 the game's store page: what sharing hands on, what "RATE" opens
//
// With no asset the defaults above hold, with both lookups off.
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/net/http.h"

struct OnlineSettings {
  static constexpr std::string_view kAssetClass = "OnlineSettings";

  std::string countryUrl;
  std::string weatherUrl;
  bool verifyCertificates = true;
  float connectTimeoutSeconds = 4;
  float totalTimeoutSeconds = 8;
  int maxReplyBytes = 65536;
  std::string storePage = "https://lanerunner.example/";

  engine::HttpOptions http() const;

  static std::shared_ptr<OnlineSettings> FromJson(const nlohmann::json& j);
  // The engine's settings when some were set (engine.services.Set, as tests do), else the
  // asset, else the defaults.
  static const OnlineSettings& Get();
};
