#pragma once
// A short message over the driving view ("Engine started", "ESP off"): shown for one second by
// ShowInfo, or for a given time by the routine ShowInfoCo. One per scene.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene_instance.h"

namespace engine::ui {
class Text;
}

class TROVA_GVM_InfoLabel : public engine::Component {
 public:
  engine::Handle<engine::ui::Text> text;  // this object's text when not set
  float timer = 1;                        // s since the message came; it shows while below 1

  // The scene's enabled label, or null.
  static TROVA_GVM_InfoLabel* Instance() { return instance_.get(); }

  void ShowInfo(const std::string& info);
  engine::Routine ShowInfoCo(std::string info, float seconds);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  static inline engine::SceneInstance<TROVA_GVM_InfoLabel> instance_;
};
