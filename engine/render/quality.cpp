/*
 * Keeps the level table, the chosen level and the effect switches in the engine's services, so
 * each engine starts from the defaults. Readers get references into that table and see later
 * edits.
 */
#include "engine/render/quality.h"

#include <array>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/math/mathf.h"
#include "engine/render/post_effects.h"

namespace engine {

namespace {
// Rows are filled by position, so their order must match the fields of QualityLevel. Rows with
// multisampling leave edge smoothing off.
std::array<QualityLevel, QualitySettings::kLevelCount> Defaults() {
  // name, scale, shadow map, shadow distance, soft, pixel lights, particles, flares, projectors,
  // multisampling, edge smoothing after drawing, bloom
  return {{
      {"Very Low", 0.5f, 0, 0, false, 0, 0.25f, false, true, 0, false, false},
      {"Low", 0.75f, 1024, 50, false, 1, 0.5f, false, true, 0, true, false},
      {"Medium", 1.0f, 1024, 70, false, 2, 0.75f, true, true, 0, true, true},
      {"High", 1.0f, 2048, 90, true, 4, 1.0f, true, true, 0, true, true},
      {"Very High", 1.0f, 2048, 120, true, 4, 1.0f, true, true, 2, false, true},
      {"Ultra", 1.0f, 4096, 150, true, 8, 1.0f, true, true, 4, false, true},
  }};
}

struct QualityState {
  std::array<QualityLevel, QualitySettings::kLevelCount> levels = Defaults();
  int current = QualitySettings::kDefaultLevel;
};
QualityState& TheQuality() { return Engine::Get().services.GetOrAdd<QualityState>(); }
}  // namespace

int QualitySettings::GetQualityLevel() { return TheQuality().current; }
// Clamping here keeps the index within 0..5 (9 becomes 5, -1 becomes 0), which current() and
// mutableCurrent() rely on as they index without a check.
void QualitySettings::SetQualityLevel(int level, bool) { TheQuality().current = Mathf::Clamp(level, 0, kLevelCount - 1); }
const QualityLevel& QualitySettings::current() { return TheQuality().levels[static_cast<size_t>(TheQuality().current)]; }
const QualityLevel& QualitySettings::level(int i) {
  return TheQuality().levels[static_cast<size_t>(Mathf::Clamp(i, 0, kLevelCount - 1))];
}
// Edits stay in that level's row after switching to another level and back.
QualityLevel& QualitySettings::mutableCurrent() { return TheQuality().levels[static_cast<size_t>(TheQuality().current)]; }

}  // namespace engine

namespace engine {
PostEffects& PostEffects::Get() { return Engine::Get().services.GetOrAdd<PostEffects>(); }
}  // namespace engine
