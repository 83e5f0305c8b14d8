#pragma once
// Three small speedometers of the bus cockpits and HUDs. Each reads the first vehicle controller
// in the scene (or the one on its `player` object), not the player registry, so a cockpit shows
// its own bus even in the menu's line-up.
//
//   TROVA_MeterNeedle         cockpit needles tagged "light" (speed) and "light1" (revs), and an
//                             optional needle on a canvas; every frame while the bus is driven
//   TROVA_Speedometers        a cockpit needle tagged "light" swinging about X; every physics step
//   TROVA_speedometercarsnew  a digital read-out: speed, gear and two filled bars; every physics step
//
// Needle angles are degrees about the needle's local axis, the way each cockpit was modelled.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

class TROVA_GVM_CarControllerV3;
class TROVA_GVM_Settings;

class TROVA_MeterNeedle : public engine::Component {
 public:
  engine::Handle<engine::GameObject> canvasNeedle;  // optional

  // Local Z angles for a speed in km/h and an engine speed in rpm.
  static float SpeedNeedleZ(float kmh, bool mph) { return -((mph ? kmh * 0.62f : kmh * 1.5f) - 160.0f); }
  static float CanvasNeedleZ(float kmh, bool mph) { return -((mph ? kmh * 0.62f : kmh * 1.01f) - 155.0f); }
  static float RPMNeedleZ(float rpm) { return -(rpm / 50.0f - 160.0f); }

  void Update() override;

 private:
  std::shared_ptr<TROVA_GVM_Settings> settings_;
};

class TROVA_Speedometers : public engine::Component {
 public:
  float startPosition = 13;   // degrees at rest
  float endPosition = -196;   // degrees at 180 km/h

  float NeedleX(float kmh) const { return startPosition - kmh / 180.0f * (startPosition - endPosition); }

  void FixedUpdate() override;
};

class TROVA_speedometercarsnew : public engine::Component {
 public:
  engine::Handle<engine::GameObject> player;  // the vehicle's object; the scene's first vehicle when unset
  engine::Handle<engine::ui::Text> speedText, gearText;
  engine::Handle<engine::ui::Image> gearBar, speedBar;  // filled images

  void FixedUpdate() override;

 private:
  engine::Handle<TROVA_GVM_CarControllerV3> vehicle_;
  int shownSpeed_ = -1, shownGear_ = -100;  // what the texts say, so they change only when it does
};
