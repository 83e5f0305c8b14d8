#pragma once
// The settings screen's buttons: how the bus is steered on a phone (touch buttons or tilt), the
// picture's quality level, and the four image-effect switches. Each is a button component bound
// to its button's click; the chosen one is coloured the studio's orange (image effects: green).
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math/color.h"
#include "engine/core/object.h"
#include "engine/ui/selectable.h"

class TROVA_ZR_ImageEffects;

class TROVA_ZR_Controller_Type : public engine::Component {
 public:
  enum class controllerType { keypad = 0, accelerometer = 1 };

  controllerType _controllerType = controllerType::keypad;
  engine::Handle<engine::ui::Button> sprite;  // its button
  engine::Color defCol = engine::Color::white();
  engine::Handle<engine::GameObject> image, image1, preview1, preview2;

  // Colours this button by the stored "ControllerType" and has the scene's vehicle read it again.
  void Check();
  void OnClick();
  void Start() override;
};

class TROVA_ZR_GraphicsLevel : public engine::Component {
 public:
  enum class graphicsLevel { Low = 0, Medium = 1, High = 2 };

  graphicsLevel _graphicsLevel = graphicsLevel::Medium;
  engine::Handle<engine::ui::Button> button;
  engine::Color defButtonColor = engine::Color::white();
  engine::Handle<engine::GameObject> IMAGELOW, IMAGEMED, IMAGEHIGH;

  // The engine's levels (0 the lightest .. 5) behind the three buttons: Low is the engine's
  // "Low" (three quarters of the pixels, hard shadows, no flares, no bloom), Medium its "Medium",
  // High its "High" (soft shadows, four lights a surface) — the level a window starts at.
  static int EngineLevel(graphicsLevel level);
  // The button lit for an engine level: below Medium Low, above High High.
  static graphicsLevel LevelOf(int engineLevel);

  void OnClick();
  void Awake() override;
  void Update() override;
};

// The four switches differ only in their key.
class ImageEffectSwitch : public engine::Component {
 public:
  engine::Handle<TROVA_ZR_ImageEffects> imageEffects;
  engine::Handle<engine::ui::Button> sprite;  // its button
  engine::Color defCol = engine::Color::white();

  void Check();
  // 0 becomes 1 and 1 becomes 0; any other stored value is left as it is.
  void OnClick();
  void Start() override;

 protected:
  virtual std::string_view key() const = 0;
};

class TROVA_ZR_ImageEffects_AO final : public ImageEffectSwitch {
  std::string_view key() const override;
};
class TROVA_ZR_ImageEffects_Bloom final : public ImageEffectSwitch {
  std::string_view key() const override;
};
class TROVA_ZR_ImageEffects_HQLights final : public ImageEffectSwitch {
  std::string_view key() const override;
};
class TROVA_ZR_ImageEffects_MotionBlur final : public ImageEffectSwitch {
  std::string_view key() const override;
};
