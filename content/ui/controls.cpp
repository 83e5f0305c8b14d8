// The on-screen driving controls: the right thumb's pedals, nitrous and handbrake, the left
// thumb's steering buttons or wheel, the headlight flash and the drive / neutral / reverse
// shifter, each with its desktop keys (docs/controls.md).
#include "content/ui/dashboard.h"
#include "content/ui/widgets.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "vehicle/ui/dashboard_button.h"
#include "vehicle/ui/mobile_buttons.h"
#include "vehicle/ui/steering_wheel_controller.h"
#include "vehicle/ui/ui_controller.h"

namespace ui = engine::ui;
using engine::Color;
using engine::GameObject;
using engine::KeyCode;
using engine::Transform;
using engine::Vector2;
using Binding = TROVA_GVM_UIController::Binding;

namespace content {

namespace {

using namespace ui_art;

TROVA_GVM_UIController* Control(ui::Button* b, Binding binding) {
  auto* c = b->gameObject()->AddComponent<TROVA_GVM_UIController>();
  c->hardware = std::move(binding);
  return c;
}

TROVA_GVM_UIController* Pedal(const std::string& name, Transform* parent, const ui::Placement& p, Color tint,
                              const std::string& caption, Binding binding) {
  ui::Button* b = ui::CreateButton(name, parent, p, "", tint);
  ui::Image* image = b->GetComponent<ui::Image>();
  image->sprite = PedalSprite();
  image->preserveAspect = true;
  b->colors.pressedColor = Color{0.66f, 0.66f, 0.66f, 1};
  b->colors.fadeDuration = 0.04f;
  // The caption on a dark tag of its own, so it reads over lane lines and bright roads alike.
  ui::Image* tag = Plate("CaptionTag", b->transform(), ui::Placement::Anchored({0.5f, 0}, {0, -30}, {96, 26}), look::kPlate);
  tag->cornerRadius = 13;
  tag->raycastTarget = false;
  Label("Caption", tag->transform(), ui::Placement::Stretch(), caption, 17, look::kText, ui::TextAnchor::MiddleCenter, true);
  return Control(b, std::move(binding));
}

// The shifter: a strip with drive at the left end, neutral half way and reverse at the right end.
GameObject* Shifter(Transform* parent, const ui::Placement& p) {
  ui::Image* plate = Plate("GearShifter", parent, p);
  auto* button = plate->gameObject()->AddComponent<GVM_UIDashboardButton>();
  button->_buttonType = GVM_UIDashboardButton::ButtonType::Gear;
  const float knob = 40;
  ui::RectTransform* root = ui::CreateElement("Gear Slider", plate->transform(), ui::Placement::Stretch(14, 22, 14, 6));
  ui::Image* track = ui::CreateImage("Track", root->transform(), {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {}, {-knob, 6}},
                                     Color{0.5f, 0.53f, 0.58f, 0.8f});
  track->cornerRadius = 3;
  track->raycastTarget = false;
  ui::RectTransform* slide = ui::CreateElement("Handle Slide Area", root->transform(), ui::Placement::Stretch(knob / 2, 0, knob / 2, 0));
  ui::Image* handle = ui::CreateImage("Handle", slide->transform(), {{0, 0}, {0, 1}, {0.5f, 0.5f}, {}, {knob, -4}}, look::kAccent);
  handle->cornerRadius = 9;
  auto* slider = root->gameObject()->AddComponent<ui::Slider>();
  slider->targetGraphic = handle;
  slider->handleRect = handle->rectTransform();
  slider->minValue = 0;
  slider->maxValue = 1;
  slider->SetValueWithoutNotify(0);
  root->gameObject()->AddComponent<ui::Image>()->color = Color::clear();  // the whole strip takes presses
  button->gearSlider = slider;
  // The letters under the strip, where the slider's value selects them.
  const char* letters[] = {"D", "N", "R"};
  for (int i = 0; i < 3; ++i) {
    const float x = static_cast<float>(i) * 0.5f;
    Label(std::string("Gear ") + letters[i], plate->transform(),
          ui::Placement{{x, 0}, {x, 0}, {0.5f, 0}, {(0.5f - x) * (2 * 14 + knob), 3}, {24, 20}}, letters[i], 16,
          i == 1 ? look::kDimText : look::kText, ui::TextAnchor::MiddleCenter, true);
  }
  return plate->gameObject();
}

}  // namespace

TROVA_GVM_MobileButtons* BuildControls(Transform* canvas) {
  const Vector2 bl{0, 0}, br{1, 0};
  // The panel goes on last: it then updates after every control, so it reads this frame's
  // pressure rather than the last one's.
  struct {
    TROVA_GVM_UIController *gas, *brake, *nitrous, *handbrake, *flash, *left, *right, *wheelNitrous;
    TROVA_GVM_UISteeringWheelController* wheel;
    GameObject* shifter;
  } c{};

  // Right thumb.
  c.gas = Pedal("GasPedal", canvas, ui::Placement::Anchored(br, {-30, 40}, {140, 240}), look::kGas, "GAS",
                Binding{{KeyCode::W, KeyCode::UpArrow}, {{{"RT", 1}, {"Vertical", 1}}}});
  c.brake = Pedal("BrakePedal", canvas, ui::Placement::Anchored(br, {-190, 40}, {140, 150}), look::kBrake, "BRAKE",
                  Binding{{KeyCode::S, KeyCode::DownArrow}, {{{"LT", 1}, {"Vertical", -1}}}});
  c.nitrous = Control(RoundButton("Nitrous", canvas, ui::Placement::Anchored(br, {-45, 288}, {110, 110}), look::kNitrous,
                                  IconSprite(Icon::Flame), 0.5f),
                      Binding{{KeyCode::F, KeyCode::LeftShift, KeyCode::JoystickButton0}, {}});
  c.handbrake = Control(RoundButton("Handbrake", canvas, ui::Placement::Anchored(br, {-205, 205}, {110, 110}), look::kHandbrake,
                                    IconSprite(Icon::ParkBrake), 0.72f),
                        Binding{{KeyCode::Space, KeyCode::JoystickButton1}, {}});
  Label("P", c.handbrake->transform(), ui::Placement::Stretch(), "P", 34, look::kText, ui::TextAnchor::MiddleCenter, true);
  c.flash = Control(RoundButton("HeadlightFlash", canvas, ui::Placement::Anchored(br, {-218, 318}, {84, 84}), look::kFlash,
                                IconSprite(Icon::Headlight), 0.62f),
                    Binding{{KeyCode::L, KeyCode::K, KeyCode::JoystickButton3}, {}});
  c.shifter = Shifter(canvas, ui::Placement::Anchored({1, 1}, {-100, -96}, {200, 64}));

  // Left thumb: two steering buttons, or the wheel (with its own nitrous button beside it).
  c.left = Control(RoundButton("SteerLeft", canvas, ui::Placement::Anchored(bl, {40, 40}, {150, 150}), look::kSteer,
                               IconSprite(Icon::ArrowLeft), 0.55f),
                   Binding{{KeyCode::A, KeyCode::LeftArrow}, {{{"Horizontal", -1}}}});
  c.right = Control(RoundButton("SteerRight", canvas, ui::Placement::Anchored(bl, {210, 40}, {150, 150}), look::kSteer,
                                IconSprite(Icon::ArrowRight), 0.55f),
                    Binding{{KeyCode::D, KeyCode::RightArrow}, {{{"Horizontal", 1}}}});
  // (The instrument cluster sits above or beside them: content/ui/instruments_layout.h's footprints.)
  ui::RectTransform* wheelRoot = ui::CreateElement("SteeringWheel", canvas, ui::Placement::Anchored(bl, {20, 20}, {270, 270}));
  c.wheel = wheelRoot->gameObject()->AddComponent<TROVA_GVM_UISteeringWheelController>();
  ui::Image* wheelImage = ui::CreateImage("SteeringWheelImage", wheelRoot->transform(), ui::Placement::Stretch());
  wheelImage->sprite = SteeringWheelSprite();
  wheelImage->preserveAspect = true;
  c.wheel->steeringWheelTexture = wheelImage;
  c.wheelNitrous = Control(RoundButton("NitrousWheel", wheelRoot->transform(), ui::Placement{{1, 0}, {1, 0}, {0, 0}, {4, 0}, {90, 90}},
                                       look::kNitrous, IconSprite(Icon::Flame), 0.5f),
                           Binding{{KeyCode::F, KeyCode::LeftShift, KeyCode::JoystickButton0}, {}});
  // Shown by the panel in the wheel layout only.
  wheelRoot->gameObject()->SetActive(false);

  auto* panel = canvas->gameObject()->AddComponent<TROVA_GVM_MobileButtons>();
  panel->gasButton = c.gas;
  panel->brakeButton = c.brake;
  panel->leftButton = c.left;
  panel->rightButton = c.right;
  panel->handbrakeButton = c.handbrake;
  panel->NOSButton = c.nitrous;
  panel->NOSButtonSteeringWheel = c.wheelNitrous;
  panel->headLightsButton = c.flash;
  panel->steeringWheel = c.wheel;
  panel->gearButton = c.shifter;
  return panel;
}

}  // namespace content
