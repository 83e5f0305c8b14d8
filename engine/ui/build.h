#pragma once
// Building interfaces in code (scene builders, tests): small helpers that make the objects with
// the components wired the usual way. Every helper makes an active object under `parent` (the
// canvas's or any element's transform) and returns its main component; positions and sizes are
// canvas units.
#include <string>
#include <vector>

#include "engine/core/math/color.h"
#include "engine/core/math/vector.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace engine {
class Transform;
}

namespace engine::ui {

// Anchors, pivot, anchored position and size in one go.
struct Placement {
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 position{};
  Vector2 size{100, 100};

  // A box of `size` at `position` from the parent's point at `anchor` (0..1 both ways), with its
  // own pivot at that same fraction (so Anchored({0, 1}, ...) hangs from the top-left corner).
  static Placement Anchored(Vector2 anchor, Vector2 position, Vector2 size) { return {anchor, anchor, anchor, position, size}; }
  // Fills the parent, inset by the given margins.
  static Placement Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0) {
    return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {(left - right) * 0.5f, (bottom - top) * 0.5f}, {-left - right, -bottom - top}};
  }
};
void Place(RectTransform& rt, const Placement& p);

// An object with a RectTransform, placed.
RectTransform* CreateElement(const std::string& name, Transform* parent, const Placement& p = {});
// A root canvas that fits `referenceResolution` to the screen, blending width and height fit by
// `match` (0 width, 1 height; 0.5 keeps 16:9 and phone-tall layouts usable).
Canvas* CreateCanvas(const std::string& name, Vector2 referenceResolution = {1280, 720}, float match = 0.5f,
                     int sortingOrder = 0);
Image* CreateImage(const std::string& name, Transform* parent, const Placement& p, Color color = Color::white());
Text* CreateText(const std::string& name, Transform* parent, const Placement& p, const std::string& text, int fontSize = 24,
                 Color color = Color::white(), TextAnchor alignment = TextAnchor::MiddleCenter);
// A button with an image (the target graphic) and, when `label` is not empty, a child "Text".
Button* CreateButton(const std::string& name, Transform* parent, const Placement& p, const std::string& label,
                     Color color = Color::white(), Color labelColor = Color::black(), int fontSize = 24);
// Background, a "Fill Area" with a "Fill", a "Handle Slide Area" with a "Handle".
Slider* CreateSlider(const std::string& name, Transform* parent, const Placement& p, float minValue = 0, float maxValue = 1,
                     float value = 0);
// A box ("Background") with a check mark ("Checkmark") and a "Label" to its right.
Toggle* CreateToggle(const std::string& name, Transform* parent, const Placement& p, const std::string& label, bool on = false);
// A field with a "Placeholder" and a "Text" child.
InputField* CreateInputField(const std::string& name, Transform* parent, const Placement& p,
                             const std::string& placeholder = "Enter text...", int fontSize = 24);
// A caption ("Label") over a background image; the list is made when it opens.
Dropdown* CreateDropdown(const std::string& name, Transform* parent, const Placement& p, const std::vector<std::string>& options,
                         int fontSize = 24);

}  // namespace engine::ui
