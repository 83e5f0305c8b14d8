#pragma once
// Bus liveries: each of the seven player buses wears one of five paints, blue, cyan, green, red
// or yellow (index 0..4), stored per bus under "x", "y", "z", "a", "b", "c", "d" and for the bomb
// bus under "bomb". Three painters use them: the colour picker over a spawned bus, the livery
// showroom (scene 8) and the race scenes' painter.
//
// Painting sets the material `materialIndex` of every painted part's renderer to the chosen
// entry of the bus's list (the scene says which sub-mesh is the livery's; ours is the body's
// livery band, so the garage's body paint stays). A stored index outside the list, a missing list
// or a missing part paints nothing and changes nothing.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

using LiveryList = std::vector<std::shared_ptr<engine::Material>>;

namespace livery {
inline constexpr int kCount = 5;  // blue, cyan, green, red, yellow
inline constexpr const char* kNames[kCount] = {"Blue", "Cyan", "Green", "Red", "Yellow"};
// Sets material `materialIndex` of `part`'s renderer to `list[index]` and enables the renderer;
// false (nothing changed) when the index is outside the list or the part has no renderer.
bool Paint(engine::GameObject& part, const LiveryList& list, int index, int materialIndex,
           engine::Handle<engine::Renderer>* painted = nullptr);
}  // namespace livery

// The colour picker over the spawned player bus ("PlayerCar1(Clone)".."PlayerCar7(Clone)",
// "BombedBus(Clone)"). The bomb bus wears the first bus's livery: every choice for the first bus
// is copied to "bomb".
class TROVA_ColorApplier : public engine::Component {
 public:
  LiveryList mat, mat1, mat2, mat3, mat4, mat5, mat6, mat7bomb;
  int x = 0, y = 0, z = 0, a = 0, b = 0, c = 0, d = 0, bomb = 0;
  engine::Handle<engine::GameObject> tag1;
  engine::Handle<engine::Renderer> rend;
  int materialIndex = 0;  // which of a part's materials is the livery

  void Blue() { Choose(0); }
  void Cyan() { Choose(1); }
  void Green() { Choose(2); }
  void Red() { Choose(3); }
  void Yellow() { Choose(4); }

  void Start() override;
  void Update() override;
  const engine::MethodTable* methods() const override;

 private:
  void Choose(int k);
  void PaintShown(bool logUnknown);
  std::string lastUnknown_;
};

// The livery showroom: seven buses "bus1".."bus7", one shown at a time (tagged "rb", its painted
// parts "Traffic").
class TROVA_something : public engine::Component {
 public:
  LiveryList mat, mat1, mat2, mat3, mat4, mat5, mat6;
  int x = 0, y = 0, z = 0, a = 0, b = 0, c = 0, d = 0;
  engine::Handle<engine::GameObject> tag1;
  engine::Handle<engine::Renderer> rend;
  engine::Handle<engine::GameObject> bus1, bus2, bus3, bus4, bus5, bus6, bus7;
  int materialIndex = 0;

  static constexpr int kLeaveScene = 1;  // where `wow` goes: the main menu

  // Colour buttons for index 0..4 for the bus on show.
  void next() { Choose(0); }
  void next1() { Choose(1); }
  void next2() { Choose(2); }
  void next3() { Choose(3); }
  void next4() { Choose(4); }
  void bus1fun() { ShowBus(0); }
  void bus2fun() { ShowBus(1); }
  void bus3fun() { ShowBus(2); }
  void bus4fun() { ShowBus(3); }
  void bus5fun() { ShowBus(4); }
  void bus6fun() { ShowBus(5); }
  void bus7fun() { ShowBus(6); }
  void wow();

  void Start() override;
  void Update() override;
  const engine::MethodTable* methods() const override;

 private:
  void Choose(int k);
  void ShowBus(int index);
  void PaintShown();
};

// Paints the player's bus of a race scene ("PlayerCar1".."PlayerCar7") once, half a second in.
class TROVA_colormanager : public engine::Component {
 public:
  LiveryList mat, mat1, mat2, mat3, mat4, mat5, mat6;
  int x = 0, y = 0, z = 0, a = 0, b = 0, c = 0, d = 0;
  engine::Handle<engine::GameObject> tag1;
  engine::Handle<engine::Renderer> rend;
  std::vector<engine::Handle<engine::GameObject>> player;  // the painted parts
  int materialIndex = 0;

  engine::Routine wait();

  void Awake() override;
  void Start() override;
  const engine::MethodTable* methods() const override;
};
