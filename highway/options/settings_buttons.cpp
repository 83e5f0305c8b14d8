/*
 * Turns clicks on the settings screen into stored preferences or an engine quality level, and
 * colours the buttons to match. Steering and effect buttons write the preference first and then
 * repaint from what is stored, so the screen follows the stored value and not the click. Quality
 * buttons compare themselves with the engine's level in each Update, and so also follow a change
 * made elsewhere. A button remembers the colour it had before its first repaint and goes back to
 * it when it is no longer the chosen one.
 */
#include "highway/options/settings_buttons.h"

#include "engine/core/engine.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/quality.h"
#include "engine/ui/graphic.h"
#include "highway/options/image_effects.h"
#include "player_data/first_start.h"
#include "player_data/pref_keys.h"
#include "vehicle/car_controller.h"

using namespace engine;

namespace {
constexpr Color kChosenChoice{0.97f, 0.576f, 0.12f, 1};
constexpr Color kSwitchedOn{0.667f, 1, 0, 1};

// Acts only on a real change of state, since the quality buttons call this on every frame.
void ShowChoiceHint(const Handle<GameObject>& g, bool on) {
  if (GameObject* o = g; o && o->activeSelf() != on) o->SetActive(on);
}
void PaintButton(const Handle<ui::Button>& b, Color c) {
  if (ui::Button* button = b)
    if (ui::Image* img = button->image()) img->color = c;
}
Color ButtonColour(const Handle<ui::Button>& b) {
  const ui::Button* button = b;
  const ui::Image* img = button ? button->image() : nullptr;
  return img ? img->color : Color::white();
}
}  // namespace

// ---- steering type ----

void TROVA_ZR_Controller_Type::Start() {
  if (!sprite) sprite = GetComponent<ui::Button>();
  // Must come before Check, which may paint the button orange; that orange would then be kept as
  // the resting colour.
  defCol = ButtonColour(sprite);
  PrefKeys::InitialiseOnce(PrefKeys::ControllerType);
  Check();
}

void TROVA_ZR_Controller_Type::Check() {
  const int stored = PlayerPrefs::GetInt(PrefKeys::ControllerType);
  const bool mine = stored == static_cast<int>(_controllerType);
  if (mine) {
    PaintButton(sprite, kChosenChoice);
    ShowChoiceHint(image, true);
    ShowChoiceHint(image1, false);
    if (_controllerType == controllerType::keypad) {
      ShowChoiceHint(preview1, false);
      ShowChoiceHint(preview2, true);
    } else {
      ShowChoiceHint(preview1, true);
      ShowChoiceHint(preview2, false);
    }
  } else {
    PaintButton(sprite, defCol);
  }
  if (TROVA_GVM_CarControllerV3* car = FindObjectOfType<TROVA_GVM_CarControllerV3>()) car->GetControllerType();
}

void TROVA_ZR_Controller_Type::OnClick() {
  PlayerPrefs::SetInt(PrefKeys::ControllerType, static_cast<int>(_controllerType));
  // The button that was chosen before must lose its colour too, so the whole group repaints, this
  // button included.
  for (TROVA_ZR_Controller_Type* b : FindObjectsOfType<TROVA_ZR_Controller_Type>()) b->Check();
}

// ---- quality level ----

int TROVA_ZR_GraphicsLevel::EngineLevel(graphicsLevel level) {
  switch (level) {
    case graphicsLevel::Low: return 1;
    case graphicsLevel::Medium: return 2;
    case graphicsLevel::High: return 3;
  }
  return QualitySettings::kDefaultLevel;
}

TROVA_ZR_GraphicsLevel::graphicsLevel TROVA_ZR_GraphicsLevel::LevelOf(int engineLevel) {
  // Levels outside the three buttons fall to the nearest one: 0 and 1 give Low, 2 gives Medium,
  // and 3, 4 and 5 give High.
  if (engineLevel <= EngineLevel(graphicsLevel::Low)) return graphicsLevel::Low;
  if (engineLevel == EngineLevel(graphicsLevel::Medium)) return graphicsLevel::Medium;
  return graphicsLevel::High;
}

void TROVA_ZR_GraphicsLevel::Awake() {
  if (!button) button = GetComponent<ui::Button>();
  defButtonColor = ButtonColour(button);
}

void TROVA_ZR_GraphicsLevel::OnClick() {
  const int level = EngineLevel(_graphicsLevel);
  QualitySettings::SetQualityLevel(level);
  // Kept for the next start, as a player expects of a settings screen.
  PlayerPrefs::SetInt(PrefKeys::QualityLevel, level);
}

void TROVA_ZR_GraphicsLevel::Update() {
  const bool current = LevelOf(QualitySettings::GetQualityLevel()) == _graphicsLevel;
  PaintButton(button, current ? kChosenChoice : defButtonColor);
  // Only the button of the current level sets the three pictures; otherwise the buttons would
  // overwrite one another's choice within a frame.
  if (!current) return;
  ShowChoiceHint(IMAGELOW, _graphicsLevel == graphicsLevel::Low);
  ShowChoiceHint(IMAGEMED, _graphicsLevel == graphicsLevel::Medium);
  ShowChoiceHint(IMAGEHIGH, _graphicsLevel == graphicsLevel::High);
}

// ---- image effects ----

std::string_view TROVA_ZR_ImageEffects_AO::key() const { return PrefKeys::AO; }
std::string_view TROVA_ZR_ImageEffects_Bloom::key() const { return PrefKeys::Bloom; }
std::string_view TROVA_ZR_ImageEffects_HQLights::key() const { return PrefKeys::HQLights; }
std::string_view TROVA_ZR_ImageEffects_MotionBlur::key() const { return PrefKeys::MotionBlur; }

void ImageEffectSwitch::Start() {
  if (!imageEffects) imageEffects = FindObjectOfType<TROVA_ZR_ImageEffects>();
  if (!sprite) sprite = GetComponent<ui::Button>();
  defCol = ButtonColour(sprite);
  Check();
}

void ImageEffectSwitch::Check() {
  const int v = PlayerPrefs::GetInt(key());
  // A stored value other than 0 or 1 leaves the colour as it is.
  if (v == 1) PaintButton(sprite, kSwitchedOn);
  if (v == 0) PaintButton(sprite, defCol);
  if (TROVA_ZR_ImageEffects* fx = imageEffects) fx->Check();
}

void ImageEffectSwitch::OnClick() {
  const int v = PlayerPrefs::GetInt(key());
  // Both tests use the value read before the write, so a fresh 1 is not turned straight back to 0.
  if (v == 0) PlayerPrefs::SetInt(key(), 1);
  if (v == 1) PlayerPrefs::SetInt(key(), 0);
  Check();
}
