/*
 * Chooses where the online settings come from and turns them into request options. Get looks for a
 * set object first, then the asset, then adds a default one to the services; FromJson fills an
 * object from JSON, and http() bounds the times and the reply size.
 */
#include "career/online_settings.h"

#include <algorithm>
#include <cmath>

#include "engine/core/asset_fields.h"
#include "engine/core/engine.h"

using engine::asset_fields::Read;

namespace {
// Zero, negative, infinite and NaN times take the fallback. The cap comes before the
// multiplication so the cast stays in range: 300 s gives 120000 ms, and 0.0002 s truncates to 0
// and is raised to 1.
int Milliseconds(float seconds, float fallback) {
  if (!std::isfinite(seconds) || seconds <= 0) seconds = fallback;
  return std::max(1, static_cast<int>(std::min(seconds, 120.0f) * 1000));
}
}  // namespace

engine::HttpOptions OnlineSettings::http() const {
  engine::HttpOptions o;
  o.verifyCertificates = verifyCertificates;
  o.connectTimeoutMs = Milliseconds(connectTimeoutSeconds, 4);
  o.totalTimeoutMs = Milliseconds(totalTimeoutSeconds, 8);
  o.maxBodyBytes = static_cast<size_t>(std::clamp(maxReplyBytes, 1024, 16 << 20));
  return o;
}

std::shared_ptr<OnlineSettings> OnlineSettings::FromJson(const nlohmann::json& j) {
  auto s = std::make_shared<OnlineSettings>();
  Read(j, "countryUrl", s->countryUrl);
  Read(j, "weatherUrl", s->weatherUrl);
  Read(j, "verifyCertificates", s->verifyCertificates);
  Read(j, "connectTimeoutSeconds", s->connectTimeoutSeconds);
  Read(j, "totalTimeoutSeconds", s->totalTimeoutSeconds);
  Read(j, "maxReplyBytes", s->maxReplyBytes);
  Read(j, "storePage", s->storePage);
  return s;
}

const OnlineSettings& OnlineSettings::Get() {
  engine::Services& services = engine::Engine::Get().services;
  if (const OnlineSettings* set = services.Get<OnlineSettings>()) return *set;
  if (auto s = engine::Resources::Load<OnlineSettings>("Online/OnlineSettings")) return *s;
  return services.GetOrAdd<OnlineSettings>();
}
