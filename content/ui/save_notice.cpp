#include "content/ui/save_notice.h"

#include <string>

#include "content/ui/widgets.h"
#include "engine/core/engine.h"
#include "engine/prefs/player_prefs.h"
#include "engine/services/run_report.h"

using namespace engine;

namespace content {

namespace {

constexpr float kShownSeconds = 10;  // real time: the game may be paused

class SaveNotice final : public Component {
 public:
  Handle<GameObject> strip;
  Handle<ui::Text> text;

  void OnEnable() override {
    if (auto* e = PlayerPrefs::savingChanged())
      subscription_ = e->Add(this, [this](bool saving, const std::string& why) { Show(saving, why); });
  }
  // What was known before the notice existed (a read-only save is known as it is opened).
  void Start() override {
    if (!PlayerPrefs::saving() && PlayerPrefs::store()) Show(false, PlayerPrefs::store()->writeProblem());
  }
  void OnDisable() override {
    if (auto* e = PlayerPrefs::savingChanged()) e->Remove(subscription_);
  }

 private:
  void Show(bool saving, const std::string& why) {
    StopAllCoroutines();
    if (saving) {
      if (strip) strip->SetActive(false);
      RunReport::SetText("SaveNotice", "");
      return;
    }
    const std::string line = "Progress is not being saved: " + why;
    if (!text || !strip) return;
    text->text = line;
    RunReport::SetText("SaveNotice", line);
    if (strip) strip->SetActive(true);
    StartCoroutine(HideLater());
  }
  Routine HideLater() {
    co_await WaitForSecondsRealtime(kShownSeconds);
    if (strip) strip->SetActive(false);
  }
  int subscription_ = 0;
};

}  // namespace

void InstallSaveNotice() {
  ui::Canvas* canvas = ui::CreateCanvas("SaveNoticeCanvas", {1280, 720}, 0.5f, 1000);  // above every scene's canvases
  DontDestroyOnLoad(canvas->gameObject());
  // Just below the top row of the head-up display, so it hides none of it.
  ui::Image* strip = ui_art::Plate("SaveNoticeStrip", canvas->transform(), ui::Placement::Anchored({0.5f, 1}, {0, -172}, {860, 44}),
                                   Color(0.45f, 0.06f, 0.05f, 0.94f));
  strip->raycastTarget = false;
  ui::Text* text = ui_art::Label("SaveNoticeText", strip->transform(), ui::Placement::Stretch(12, 0, 12, 0), "", 22);
  strip->gameObject()->SetActive(false);
  auto* notice = canvas->gameObject()->AddComponent<SaveNotice>();
  notice->strip = strip->gameObject();
  notice->text = text;
}

}  // namespace content
