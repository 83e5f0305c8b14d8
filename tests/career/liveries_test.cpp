// The liveries: the colour picker over a spawned bus, the showroom and the race scenes' painter,
// for every bus, with the bomb bus following the first one and stored indices out of range.
#include <gtest/gtest.h>

#include <string>

#include "career/liveries.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/mesh_renderer.h"
#include "player_data/pref_keys.h"
#include "tests/support/harness.h"

using namespace engine;

namespace {

constexpr const char* kKeys[] = {"x", "y", "z", "a", "b", "c", "d", "bomb"};

// Five materials per bus, named "<bus>/<colour>", and the livery on material 2 of the body.
LiveryList Paints(const std::string& bus) {
  LiveryList list;
  for (const char* colour : livery::kNames) {
    auto m = std::make_shared<Material>();
    m->name = bus + "/" + colour;
    list.push_back(m);
  }
  return list;
}

constexpr int kBand = 2;

// A bus object named `name` tagged `rootTag`, with a body of three materials tagged `partTag`.
GameObject* Bus(const std::string& name, const char* rootTag, const char* partTag) {
  GameObject* bus = GameObject::Create(name);
  bus->tag = rootTag;
  GameObject* body = GameObject::Create("Body", bus->transform());
  body->tag = partTag;
  auto* r = body->AddComponent<MeshRenderer>();
  auto own = std::make_shared<Material>();
  own->name = "own";
  r->sharedMaterials = {own, own, own};
  r->SetEnabled(false);
  return bus;
}

std::string Worn(GameObject* bus) {
  const auto* r = bus->transform()->Find("Body")->gameObject()->GetComponent<Renderer>();
  return r->enabled() ? r->sharedMaterials[kBand]->name : "hidden " + r->sharedMaterials[kBand]->name;
}

template <class T>
void FillLists(T& painter, bool withBomb) {
  LiveryList* lists[] = {&painter.mat, &painter.mat1, &painter.mat2, &painter.mat3, &painter.mat4, &painter.mat5, &painter.mat6};
  for (int i = 0; i < 7; ++i) *lists[i] = Paints("bus" + std::to_string(i + 1));
  if constexpr (requires { painter.mat7bomb; }) {
    if (withBomb) painter.mat7bomb = Paints("bomb");
  }
  painter.materialIndex = kBand;
}

// The colour picker over one spawned bus.
struct Picker {
  TROVA_ColorApplier* picker = nullptr;
  GameObject* bus = nullptr;
  Picker(lrtest::Harness& h, const std::string& busName) {
    h.Load([&](Scene&) {
      bus = Bus(busName, "Player", "Hi");
      picker = GameObject::Create("Picker")->AddComponent<TROVA_ColorApplier>();
      FillLists(*picker, true);
    });
    h.Frame();
  }
};

}  // namespace

TEST(Liveries, AFreshInstallWearsLiveryZeroAndStoresZeroInEveryKey) {
  lrtest::Harness h;
  Picker p(h, "PlayerCar4(Clone)");
  for (const char* k : kKeys) {
    EXPECT_TRUE(PlayerPrefs::HasKey(k)) << k;
    EXPECT_EQ(PlayerPrefs::GetInt(k), 0) << k;
  }
  EXPECT_EQ(Worn(p.bus), "bus4/Blue");
}

TEST(Liveries, ThePickerPaintsEveryBusFromItsOwnKeyAndListIncludingAnIndexOutOfRange) {
  struct Case {
    const char* name;
    int stored;  // under the bus's key
    const char* worn;
  };
  const Case cases[] = {
      {"PlayerCar1(Clone)", 3, "bus1/Red"},     {"PlayerCar2(Clone)", 1, "bus2/Cyan"},  {"PlayerCar3(Clone)", 4, "bus3/Yellow"},
      {"PlayerCar4(Clone)", 2, "bus4/Green"},   {"PlayerCar5(Clone)", 0, "bus5/Blue"},  {"PlayerCar6(Clone)", 3, "bus6/Red"},
      {"PlayerCar7(Clone)", 1, "bus7/Cyan"},    {"BombedBus(Clone)", 4, "bomb/Yellow"},
      // Out of the five: nothing painted, nothing broken, the key left as it was.
      {"PlayerCar1(Clone)", 9, "hidden own"},   {"PlayerCar5(Clone)", -1, "hidden own"}, {"BombedBus(Clone)", 5, "hidden own"},
  };
  const char* keyOf[] = {"x", "y", "z", "a", "b", "c", "d"};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.stored));
    lrtest::Harness h;
    const std::string name = c.name;
    const char* key = name.starts_with("Bombed") ? "bomb" : keyOf[name[9] - '1'];
    PlayerPrefs::SetInt(key, c.stored);
    Picker p(h, name);
    h.Frames(3);
    EXPECT_EQ(Worn(p.bus), c.worn);
    EXPECT_EQ(PlayerPrefs::GetInt(key), c.stored);
  }
}

TEST(Liveries, AnUnknownBusLogsPoliceBusOnceAndWearsNothing) {
  LogCapture log;
  lrtest::Harness h;
  Picker p(h, "PoliceCar(Clone)");
  h.Frames(5);
  EXPECT_EQ(log.Count("PoliceBus"), 1);
  EXPECT_EQ(Worn(p.bus), "hidden own");
}

TEST(Liveries, ColourButtonsWriteTheShownBussKeyAndTheFirstBusCarriesTheBombBus) {
  {
    lrtest::Harness h;
    Picker p(h, "PlayerCar1(Clone)");
    p.picker->Red();
    EXPECT_EQ(PlayerPrefs::GetInt("x"), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("bomb"), 3);
    h.Frame();
    EXPECT_EQ(Worn(p.bus), "bus1/Red");
  }
  {
    lrtest::Harness h;
    Picker p(h, "PlayerCar6(Clone)");
    p.picker->Cyan();
    EXPECT_EQ(PlayerPrefs::GetInt("c"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("bomb"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("d"), 0);
  }
  {
    // Yellow while the bomb bus is shown and the first bus is green: the bomb bus goes green.
    lrtest::Harness h;
    PlayerPrefs::SetInt("x", 2);
    Picker p(h, "BombedBus(Clone)");
    p.picker->Yellow();
    EXPECT_EQ(PlayerPrefs::GetInt("bomb"), 2);
    h.Frame();
    EXPECT_EQ(Worn(p.bus), "bomb/Green");
    // Every other colour does the same, and never touches the seventh bus's key.
    PlayerPrefs::SetInt("d", 4);
    p.picker->Blue();
    p.picker->Red();
    EXPECT_EQ(PlayerPrefs::GetInt("bomb"), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("d"), 4);
  }
}

TEST(Liveries, TheShowroomPaintsTheBusOnShowAndItsButtonsWriteThatBussKey) {
  lrtest::Harness h;
  PlayerPrefs::SetInt("a", 9);  // out of range: bus 4 shows unpainted until chosen
  TROVA_something* show = nullptr;
  GameObject* buses[7] = {};
  h.Load([&](Scene&) {
    show = GameObject::Create("Showroom")->AddComponent<TROVA_something>();
    FillLists(*show, false);
    Handle<GameObject>* f[] = {&show->bus1, &show->bus2, &show->bus3, &show->bus4, &show->bus5, &show->bus6, &show->bus7};
    for (int i = 0; i < 7; ++i) {
      buses[i] = Bus("bus" + std::to_string(i + 1), "rb", "Traffic");
      buses[i]->SetActive(i == 0);
      *f[i] = buses[i];
    }
  });
  h.Frame();
  EXPECT_EQ(Worn(buses[0]), "bus1/Blue");
  show->bus4fun();
  h.Frame();
  for (int i = 0; i < 7; ++i) EXPECT_EQ(buses[i]->activeSelf(), i == 3);
  EXPECT_EQ(Worn(buses[3]), "hidden own");
  show->next2();
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 2);
  h.Frame();
  EXPECT_EQ(Worn(buses[3]), "bus4/Green");
  show->bus7fun();
  h.Frame();
  show->next4();
  EXPECT_EQ(PlayerPrefs::GetInt("d"), 4);
  h.Frame();
  EXPECT_EQ(Worn(buses[6]), "bus7/Yellow");
}

TEST(Liveries, TheRaceScenesPainterPaintsThePlayersBusOnceHalfASecondIn) {
  lrtest::Harness h;
  PlayerPrefs::SetInt("b", 3);
  GameObject* bus = nullptr;
  h.Load([&](Scene&) {
    bus = Bus("PlayerCar5", "Player", "Hi");
    auto* painter = GameObject::Create("Painter")->AddComponent<TROVA_colormanager>();
    FillLists(*painter, false);
  });
  h.Frame();
  EXPECT_EQ(Worn(bus), "hidden own");
  h.Seconds(0.6);
  EXPECT_EQ(Worn(bus), "bus5/Red");
  // Once: a later choice shows in the next race, not this one.
  PlayerPrefs::SetInt("b", 1);
  h.Seconds(1);
  EXPECT_EQ(Worn(bus), "bus5/Red");
}
