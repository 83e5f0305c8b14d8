/*
 * Reads, changes and paints the livery index of each bus. Each painter copies the stored indices
 * into its fields, turns the shown object's name into a bus number, and uses that number to pick
 * both the material list and the index. The field order x, y, z, a, b, c, d must therefore match
 * the list order everywhere. The picker and the showroom repaint every frame, so a choice only has
 * to update a field and a preference; the race painter runs once.
 */
#include "career/liveries.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "player_data/pref_keys.h"

using namespace engine;

namespace {

// Also the position of bomb and mat7bomb in the picker's arrays, so this value and their order
// must change together.
constexpr int kBomb = 7;  // the bomb bus's slot after the seven player buses
constexpr int kNoBus = -1;

// The bus (0..6, kBomb) whose object is named `name`: "<prefix>N<suffix>" for N = 1..7, and
// "BombedBus(Clone)" when `bombName` is set. Names matching nothing give kNoBus.
int LiveryBusNamed(std::string_view name, std::string_view prefix, std::string_view suffix, bool bombName) {
  if (bombName && name == "BombedBus(Clone)") return kBomb;
  // The exact length check leaves room for just one digit, so "PlayerCar12(Clone)" is rejected,
  // and it keeps the character read below in range.
  if (name.size() != prefix.size() + 1 + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix)) return kNoBus;
  const char n = name[prefix.size()];
  // "PlayerCar3(Clone)" gives '3' - '1' = 2, which selects z and mat2.
  return n >= '1' && n <= '7' ? n - '1' : kNoBus;
}

// A stored livery; absent reads 0.
int StoredLivery(int bus) { return PlayerPrefs::GetInt(bus == kBomb ? PrefKeys::LiveryBomb : PrefKeys::Livery(bus)); }
void StoreLivery(int bus, int k) { PlayerPrefs::SetInt(bus == kBomb ? PrefKeys::LiveryBomb : PrefKeys::Livery(bus), k); }

// Null parts are skipped, and each painted part overwrites rend, which ends up on the last
// renderer painted.
void PaintParts(const std::vector<GameObject*>& parts, const LiveryList& list, int index, int materialIndex,
                Handle<Renderer>& rend) {
  for (GameObject* g : parts)
    if (g) livery::Paint(*g, list, index, materialIndex, &rend);
}

}  // namespace

bool livery::Paint(GameObject& part, const LiveryList& list, int index, int materialIndex, Handle<Renderer>* painted) {
  // The index may come straight from a stored preference, so it is checked before the cast to
  // size_t, where -1 would become a huge number. An empty entry in the list also counts as a
  // failure.
  if (index < 0 || index >= static_cast<int>(list.size()) || !list[static_cast<size_t>(index)]) return false;
  if (materialIndex < 0) return false;
  auto* r = part.GetComponent<Renderer>();
  if (!r) return false;
  r->SetEnabled(true);
  r->SetSharedMaterial(static_cast<size_t>(materialIndex), list[static_cast<size_t>(index)]);
  if (painted) *painted = r;
  return true;
}

// ---- the colour picker ----

const MethodTable* TROVA_ColorApplier::methods() const {
  static const MethodTable t = MethodTable()
                                   .Message("Blue", &TROVA_ColorApplier::Blue)
                                   .Message("Cyan", &TROVA_ColorApplier::Cyan)
                                   .Message("Green", &TROVA_ColorApplier::Green)
                                   .Message("Red", &TROVA_ColorApplier::Red)
                                   .Message("Yellow", &TROVA_ColorApplier::Yellow);
  return &t;
}

void TROVA_ColorApplier::Start() {
  int* const fields[] = {&x, &y, &z, &a, &b, &c, &d, &bomb};
  for (int i = 0; i < 8; ++i) {
    const int bus = i == 7 ? kBomb : i;
    *fields[i] = StoredLivery(bus);
    const std::string_view key = bus == kBomb ? PrefKeys::LiveryBomb : PrefKeys::Livery(bus);
    // Gives a bus without a key an explicit 0, the same value StoredLivery has just read for it.
    if (!PlayerPrefs::HasKey(key)) PlayerPrefs::SetInt(key, 0);
  }
  PaintShown(true);
}

void TROVA_ColorApplier::Update() { PaintShown(true); }

void TROVA_ColorApplier::PaintShown(bool logUnknown) {
  // Searching again each frame picks up a bus that was swapped or spawned since; the result stays
  // in tag1 for Choose.
  tag1 = GameObject::FindWithTag("Player");
  const GameObject* shown = tag1;
  if (!shown) return;
  const int bus = LiveryBusNamed(shown->name, "PlayerCar", "(Clone)", true);
  if (bus == kNoBus) {
    // Said once per bus shown, not every frame.
    if (logUnknown && lastUnknown_ != shown->name) Debug::Log("PoliceBus");
    lastUnknown_ = shown->name;
    return;
  }
  // Forgetting the name lets the same unknown bus be logged again after a known one has been
  // shown.
  lastUnknown_.clear();
  // Both arrays run in bus order with the bomb bus last. For "PlayerCar2(Clone)" with y = 3, the
  // paint is mat1[3].
  const LiveryList* lists[] = {&mat, &mat1, &mat2, &mat3, &mat4, &mat5, &mat6, &mat7bomb};
  const int indices[] = {x, y, z, a, b, c, d, bomb};
  // Objects tagged "Hi" are painted wherever they sit in the scene, not just those under the shown
  // bus.
  PaintParts(GameObject::FindGameObjectsWithTag("Hi"), *lists[bus], indices[bus], materialIndex, rend);
}

void TROVA_ColorApplier::Choose(int k) {
  if (k < 0 || k >= livery::kCount) return;
  // The handle can be empty, for example before the first paint, so the bus is then looked up
  // here.
  const GameObject* shown = tag1 ? tag1.get() : GameObject::FindWithTag("Player");
  if (!shown) return;  // no bus on show: nothing to choose for
  const int bus = LiveryBusNamed(shown->name, "PlayerCar", "(Clone)", true);
  if (bus == kBomb) {
    // The bomb bus follows the first bus: every button puts it back in the first bus's livery,
    // and none of them touches another bus's key.
    bomb = x;
    StoreLivery(kBomb, bomb);
    return;
  }
  if (bus == 0) {
    x = bomb = k;
    StoreLivery(0, k);
    StoreLivery(kBomb, k);
    return;
  }
  int* const fields[] = {&x, &y, &z, &a, &b, &c, &d};
  // An unrecognised name counts as the seventh bus. The bomb bus has already returned, so target
  // stays within the seven fields.
  const int target = bus == kNoBus ? 6 : bus;
  *fields[target] = k;
  StoreLivery(target, k);
}

// ---- the showroom ----

const MethodTable* TROVA_something::methods() const {
  static const MethodTable t = MethodTable()
                                   .Message("next", &TROVA_something::next)
                                   .Message("next1", &TROVA_something::next1)
                                   .Message("next2", &TROVA_something::next2)
                                   .Message("next3", &TROVA_something::next3)
                                   .Message("next4", &TROVA_something::next4)
                                   .Message("bus1fun", &TROVA_something::bus1fun)
                                   .Message("bus2fun", &TROVA_something::bus2fun)
                                   .Message("bus3fun", &TROVA_something::bus3fun)
                                   .Message("bus4fun", &TROVA_something::bus4fun)
                                   .Message("bus5fun", &TROVA_something::bus5fun)
                                   .Message("bus6fun", &TROVA_something::bus6fun)
                                   .Message("bus7fun", &TROVA_something::bus7fun)
                                   .Message("wow", &TROVA_something::wow);
  return &t;
}

void TROVA_something::Start() {
  int* const fields[] = {&x, &y, &z, &a, &b, &c, &d};
  for (int i = 0; i < 7; ++i) *fields[i] = StoredLivery(i);
  PaintShown();
}

void TROVA_something::Update() { PaintShown(); }

void TROVA_something::PaintShown() {
  tag1 = GameObject::FindWithTag("rb");
  const GameObject* shown = tag1;
  if (!shown) return;
  int bus = LiveryBusNamed(shown->name, "bus", "", false);
  // "bus7" already gives 6, so this matters for names that do not match: they are painted as the
  // seventh bus, with d and mat6.
  if (bus == kNoBus || bus > 5) bus = 6;
  const LiveryList* lists[] = {&mat, &mat1, &mat2, &mat3, &mat4, &mat5, &mat6};
  const int indices[] = {x, y, z, a, b, c, d};
  PaintParts(GameObject::FindGameObjectsWithTag("Traffic"), *lists[bus], indices[bus], materialIndex, rend);
}

void TROVA_something::Choose(int k) {
  if (k < 0 || k >= livery::kCount) return;
  // ShowBus empties tag1, so a colour pressed before the next paint searches afresh and reaches
  // the new bus, not the previous one.
  const GameObject* shown = tag1 ? tag1.get() : GameObject::FindWithTag("rb");
  if (!shown) return;
  int bus = LiveryBusNamed(shown->name, "bus", "", false);
  if (bus == kNoBus) bus = 6;
  // Seven entries are enough because the bomb name is not accepted here and an unmatched name
  // became 6.
  int* const fields[] = {&x, &y, &z, &a, &b, &c, &d};
  *fields[bus] = k;
  StoreLivery(bus, k);
}

void TROVA_something::ShowBus(int index) {
  const Handle<GameObject>* buses[] = {&bus1, &bus2, &bus3, &bus4, &bus5, &bus6, &bus7};
  // Index 2 shows bus3 and hides the others; buses already in the right state are not touched.
  for (int i = 0; i < 7; ++i)
    if (GameObject* g = *buses[i]; g && g->activeSelf() != (i == index)) g->SetActive(i == index);
  tag1.reset();  // the search finds the new bus next frame
}

void TROVA_something::wow() {
  // Choose only sets preferences, so they are saved here before the scene is left.
  PlayerPrefs::Save();
  SceneManager::LoadScene(kLeaveScene);
}

// ---- the race scenes' painter ----

const MethodTable* TROVA_colormanager::methods() const {
  static const MethodTable t = MethodTable().Coroutine("wait", &TROVA_colormanager::wait);
  return &t;
}

// The parts are gathered once, before the wait; objects tagged "Hi" that appear later are not in
// the list.
void TROVA_colormanager::Awake() {
  player.clear();
  for (GameObject* g : GameObject::FindGameObjectsWithTag("Hi")) player.emplace_back(g);
}

void TROVA_colormanager::Start() { StartCoroutine("wait", wait()); }

Routine TROVA_colormanager::wait() {
  // The liveries and the bus are read after the wait, so a bus that appears within the first half
  // second is still found.
  co_await WaitForSeconds(0.5f);
  int* const fields[] = {&x, &y, &z, &a, &b, &c, &d};
  for (int i = 0; i < 7; ++i) *fields[i] = StoredLivery(i);
  tag1 = GameObject::FindWithTag("Player");
  const GameObject* shown = tag1;
  if (!shown) co_return;
  Debug::Log(shown->name);
  // With an empty suffix "PlayerCar4" gives 3, while a name ending in "(Clone)" does not match and
  // falls to the seventh bus below.
  int bus = LiveryBusNamed(shown->name, "PlayerCar", "", false);
  if (bus == kNoBus || bus > 5) bus = 6;
  const LiveryList* lists[] = {&mat, &mat1, &mat2, &mat3, &mat4, &mat5, &mat6};
  const int indices[] = {x, y, z, a, b, c, d};
  std::vector<GameObject*> parts;
  // A part destroyed since Awake leaves an empty handle, which is dropped here.
  for (const auto& h : player)
    if (GameObject* g = h) parts.push_back(g);
  PaintParts(parts, *lists[bus], indices[bus], materialIndex, rend);
}
