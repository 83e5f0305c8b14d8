#pragma once
// Near-miss bonuses popping up left or right of the screen centre: ten recycled texts, each
// opaque for its life time and then fading.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math/vector.h"
#include "engine/core/object.h"
#include "engine/core/scene_instance.h"
#include "engine/ui/text.h"

class TROVA_ZR_PlayerHandler;

class TROVA_ZR_DynamicScoreDisplayer : public engine::Component {
 public:
  enum class Side { Left = 0, Right = 1, Center = 2 };

  static inline engine::SceneInstance<TROVA_ZR_DynamicScoreDisplayer> _instance;  // the enabled one
  engine::Handle<engine::ui::Text> scoreText;  // the template text
  std::vector<engine::Handle<engine::ui::Text>> scoreTexts;
  int index = 0;
  float lifeTime = 1;  // s
  float timer = 0;
  engine::Vector3 defPos;

  static TROVA_ZR_DynamicScoreDisplayer* Instance() { return _instance.get(); }
  void ZR_PlayerHandler_OnNearMiss(TROVA_ZR_PlayerHandler* player, int score, Side side);
  // Shows "+score" on the next pop-up text, `offset` canvas units to the side.
  void DisplayScorehere(int score, float offset);

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  int subscription_ = 0;
};
