#pragma once
// The highway head-up display's display type, which the vehicle registry switches.
#include "engine/core/component.h"

class TROVA_GVM_UIDashboardDisplay : public engine::Component {
 public:
  enum class DisplayType { Full = 0, Customization = 1, TopButtonsOnly = 2, Off = 3 };
  DisplayType displayType = DisplayType::Full;

  void SetDisplayType(DisplayType type) { displayType = type; }
};

// The tuning screen refreshes its controls when the player vehicle changes.
class CustomizerScreen : public engine::Component {
 public:
  virtual void CheckUIs() = 0;
};
