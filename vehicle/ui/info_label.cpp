#include "vehicle/ui/info_label.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/ui/text.h"

using namespace engine;

void TROVA_GVM_InfoLabel::Awake() {
  if (!text) text = GetComponent<ui::Text>();
}

void TROVA_GVM_InfoLabel::OnEnable() { instance_.Claim(*this); }
void TROVA_GVM_InfoLabel::OnDisable() { instance_.Release(*this); }

void TROVA_GVM_InfoLabel::Start() {
  if (text) text->SetEnabled(false);
}

void TROVA_GVM_InfoLabel::Update() {
  if (text) {
    const bool shown = timer < 1;
    if (text->enabled() != shown) text->SetEnabled(shown);
  }
  timer += Time::deltaTime();
}

void TROVA_GVM_InfoLabel::ShowInfo(const std::string& info) {
  if (!text) return;
  text->text = info;
  timer = 0;
}

Routine TROVA_GVM_InfoLabel::ShowInfoCo(std::string info, float seconds) {
  if (!text) co_return;
  text->SetEnabled(true);
  text->text = std::move(info);
  // The frame check above shows the text while the timer is below one second; starting it that
  // far below keeps the two from fighting over the label for the whole wait.
  timer = 1 - seconds;
  co_await WaitForSeconds(seconds);
  if (text) text->SetEnabled(false);
}
