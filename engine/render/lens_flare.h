#pragma once
// Lens flares: screen sprites drawn over the picture where a bright lamp is seen. The sprites
// fade out (at `fadeSpeed` per second) while the lamp is hidden behind something, which the
// renderer learns from the depth of what it drew.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math/color.h"
#include "engine/render/material.h"

namespace engine {

struct Flare {
  struct Element {
    std::shared_ptr<Texture> texture;  // null: the built-in glow
    float position = 0;  // along the line from the lamp (0) through the picture's centre (1) and beyond
    float size = 1;      // fraction of the viewport's height at brightness 1
    Color color = Color::white();
  };
  std::string name;
  std::vector<Element> elements;

  // A glow at the lamp, a small bright core and three faint ghosts across the centre.
  static std::shared_ptr<Flare> Default();
};

class LensFlare final : public Component {
 public:
  std::shared_ptr<Flare> flare;  // null: Flare::Default()
  float brightness = 1;          // scales the sprites' size and strength
  Color color = Color::white();
  float fadeSpeed = 3;           // visibility change per second (0: instant)

  // How visible the lamp was in the last frame drawn (0 hidden .. 1 in full view), per camera
  // drawn last. Kept here so a flare fades across frames. A flare of brightness 0 is not tested
  // (it reads 0) and starts afresh when it brightens.
  float visibility = 0;
  bool visibilityKnown = false;  // false until the renderer has tested it once

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
