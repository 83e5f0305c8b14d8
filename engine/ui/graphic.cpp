/*
 * Holds the drawing state of interface graphics and turns an image into polygons. An enabled
 * graphic registers itself in its object's RectTransform, whose slot holds one graphic at a time.
 * The tint is computed on demand from a stored start colour, end colour, start time and duration,
 * so no per-frame update is needed. Image::Draw fits the rect, builds a rounded shape, cuts it
 * when filled and hands the result to the drawer.
 */
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image_geometry.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw.h"

namespace engine::ui {

namespace {
double Clock(bool realTime) {
  const TimeState& t = Engine::Get().time;
  return realTime ? t.unscaledTime : t.time;
}
}  // namespace

// ---- Sprite ----

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, std::string name) {
  auto s = std::make_shared<Sprite>();
  // The texture's name is read before the pointer is moved away below.
  s->name = name.empty() && texture ? texture->name : std::move(name);
  s->texture = std::move(texture);
  s->rect = rect;
  return s;
}

Rect Sprite::uvRect() const {
  // A 64 x 32 region at (64, 32) of a 256 x 128 texture gives {0.25, 0.25, 0.25, 0.25}; an empty
  // rect or a missing texture falls back to the whole range.
  if (!texture || texture->width <= 0 || texture->height <= 0 || rect.width <= 0 || rect.height <= 0) return {0, 0, 1, 1};
  const float w = static_cast<float>(texture->width), h = static_cast<float>(texture->height);
  return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

Vector2 Sprite::pixelSize() const {
  if (rect.width > 0 && rect.height > 0) return rect.size();
  if (texture) return {static_cast<float>(texture->width), static_cast<float>(texture->height)};
  return {1, 1};
}

// ---- Graphic ----

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

void Graphic::Awake() {
  if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Graphic::OnEnable() {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  if (rt->graphic_ && rt->graphic_ != this)
    Debug::LogWarning("UI object " + name() + " has two graphics; only the last one enabled draws");
  rt->graphic_ = this;
}

void Graphic::OnDisable() {
  // Clears the slot only if this graphic still holds it, or disabling a replaced graphic would
  // stop the newer one from drawing.
  if (RectTransform* rt = rectTransform(); rt && rt->graphic_ == this) rt->graphic_ = nullptr;
}

Color Graphic::tint() const {
  // Zero duration means no fade, and must return before the division. At 0.05 s into a 0.2 s fade,
  // t is 0.25.
  if (fadeDuration_ <= 0) return tintTo_;
  const float t = static_cast<float>((Clock(fadeRealTime_) - fadeStart_) / fadeDuration_);
  return Color::Lerp(tintFrom_, tintTo_, t);
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
  // Read before the fields change, so a fade that interrupts another starts from the colour
  // reached so far.
  const Color now = tint();
  if (!useAlpha) target.a = now.a;
  tintFrom_ = now;
  tintTo_ = target;
  fadeRealTime_ = ignoreTimeScale;
  fadeStart_ = Clock(ignoreTimeScale);
  // Negative, NaN and infinite durations become 0, which applies the target at once.
  fadeDuration_ = std::isfinite(duration) && duration > 0 ? duration : 0;
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  Color target = tint();
  target.a = alpha;
  CrossFadeColor(target, duration, ignoreTimeScale, true);
}

// ---- Image ----

void Image::Draw(UiDrawer& drawer, const UiNode& node) const {
  Rect r = node.localRect;
  if (r.width <= 0 || r.height <= 0) return;
  const Sprite* s = sprite && sprite->texture ? sprite.get() : nullptr;
  if (preserveAspect && s) {
    // Fit the sprite's aspect inside the rect, centred on the pivot's share of the slack.
    const Vector2 px = s->pixelSize();
    const float aspect = px.x / std::max(px.y, 1e-6f);
    // A 2:1 sprite in a 300 x 100 rect: 3 > 2, so the width becomes 200 and x moves by 50, half
    // the slack.
    if (r.width / r.height > aspect) {
      const float w = r.height * aspect;
      r.x += (r.width - w) * 0.5f;
      r.width = w;
    } else {
      const float h = r.width / aspect;
      r.y += (r.height - h) * 0.5f;
      r.height = h;
    }
  }
  // About one segment per three pixels of corner.
  const float radiusPx = cornerRadius * drawer.PixelScale(node);
  const int segments = std::clamp(static_cast<int>(std::ceil(radiusPx / 3)), 2, 10);
  const ConvexPolygon shape = RoundedRect(r, cornerRadius, segments);
  const Color c = drawColor();
  if (type == Type::Filled) {
    ConvexPolygon pieces[2];
    const int n = FillPieces(shape, r, fillMethod, fillOrigin, std::clamp(fillAmount, 0.0f, 1.0f), fillClockwise, pieces);
    for (int i = 0; i < n; ++i) drawer.FillConvex(node, pieces[i], c, s, r);
  } else {
    drawer.FillConvex(node, shape, c, s, r);
  }
}

}  // namespace engine::ui
