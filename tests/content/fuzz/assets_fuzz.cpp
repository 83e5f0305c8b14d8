// libFuzzer target for every asset reader: the input is an asset file's text, read the way the
// engine reads one (its JSON parser, then each asset type's field readers). Nothing may escape
// but the refusals the loader catches; an asset that is accepted holds only values the game can
// use: the physics step within the engine's bounds, prices and pay multipliers within theirs,
// enumerations that exist, a ground list of at most its cap and never empty.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "career/admob.h"
#include "career/online_settings.h"
#include "engine/core/engine.h"
#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "highway/assets/lane_runner_properties.h"
#include "highway/assets/player_cars.h"
#include "vehicle/settings/ground_materials.h"
#include "vehicle/settings/gvm_settings.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}

// As Resources::Convert: a refusal is an exception the loader reports; anything else is a fault.
template <class T>
std::shared_ptr<T> Read(const nlohmann::json& doc) {
  try {
    return T::FromJson(doc);
  } catch (const std::exception&) {
    return nullptr;
  }
}

template <class E>
bool Within(E e, E last) {
  return static_cast<int>(e) >= 0 && static_cast<int>(e) <= static_cast<int>(last);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static engine::Engine* engine = new engine::Engine();  // templates are looked up in it
  static engine::LogCapture quiet;                        // the readers' warnings are expected here
  (void)engine;
  quiet.Clear();
  std::string error;
  const auto doc = engine::ParseJsonText(std::string_view(reinterpret_cast<const char*>(data), size), error);
  if (!doc) {
    Check(error.rfind("line ", 0) == 0 || error.rfind("cannot be read", 0) == 0);
    return 0;
  }
  if (auto s = Read<TROVA_GVM_Settings>(*doc)) {
    using S = TROVA_GVM_Settings;
    Check(s->fixedTimeStep >= engine::Time::kMinFixedDeltaTime && s->fixedTimeStep <= engine::Time::kMaxFixedDeltaTime);
    Check(std::isfinite(s->maxAngularVelocity) && std::isfinite(s->gyroSensitivity));
    Check(Within(s->behaviorType, S::BehaviorType::Custom) && Within(s->controllerType, S::ControllerType::Custom) &&
          Within(s->units, S::Units::MPH) && Within(s->uiType, S::UIType::None) &&
          Within(s->mobileController, S::MobileController::SteeringWheel));
  }
  if (auto g = Read<TROVA_GVM_GroundMaterials>(*doc)) {
    Check(!g->frictions.empty() && g->frictions.size() <= TROVA_GVM_GroundMaterials::kMaxRecords);
    for (const auto& f : g->frictions) Check(std::isfinite(f.slip) && std::isfinite(f.forwardStiffness));
  }
  if (auto w = Read<TROVA_GVM_ChangableWheels>(*doc)) Check(w->wheels.size() <= 100000);
  if (auto c = Read<TROVA_ZR_PlayerCars>(*doc)) {
    for (const auto& car : c->cars) Check(car.price >= 0 && car.price <= TROVA_ZR_PlayerCars::kMaxPrice);
  }
  if (auto p = Read<TROVA_ZR_LaneRunnerProperties>(*doc)) {
    for (const int mp : {p->_totalDistanceMoneyMP, p->_totalNearMissMoneyMP, p->_totalOverspeedMoneyMP, p->_totalOppositeDirectionMP})
      Check(mp >= 0 && mp <= TROVA_ZR_LaneRunnerProperties::kMaxPayMultiplier);
    Check(std::isfinite(p->_defaultBodyColor.r) && std::isfinite(p->_defaultBodyColor.a));
  }
  (void)Read<AdSettings>(*doc);
  if (auto o = Read<OnlineSettings>(*doc)) {
    const engine::HttpOptions h = o->http();
    Check(h.connectTimeoutMs >= 1 && h.connectTimeoutMs <= 120000 && h.totalTimeoutMs >= 1 && h.totalTimeoutMs <= 120000);
    Check(h.maxBodyBytes >= 1024 && h.maxBodyBytes <= (16u << 20));
  }
  return 0;
}
