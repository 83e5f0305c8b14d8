#pragma once
// One step of the kill test's writer: a handful of sets of all three kinds, a delete, and a
// string whose length changes so saves grow and shrink the file.
#include <string>

#include <fmt/format.h>

#include "engine/prefs/prefs_store.h"

namespace killsteps {

inline void Apply(engine::PrefsStore& s, int32_t step) {
  s.Set("step", step);
  s.Set("check", step * 7);
  s.Set("half", static_cast<float>(step) * 0.5f);
  s.Set("text", std::string(static_cast<size_t>(step % 40) * 300, static_cast<char>('a' + step % 26)));
  s.Set(fmt::format("k{}", step % 20), step);
  s.Delete(fmt::format("k{}", (step + 10) % 20));
}

// What the file holds after `step` whole steps from an empty store.
inline engine::PrefMap After(int32_t step) {
  auto s = engine::PrefsStore::InMemory();
  for (int32_t i = 1; i <= step; ++i) Apply(*s, i);
  return s->values();
}

}  // namespace killsteps
