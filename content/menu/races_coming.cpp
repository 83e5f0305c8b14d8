/*
 * Builds the page shown in place of the circuit races and returns the player's entry fee on the
 * way out. The saved "mullevel" is the record of what was paid: Start reads it to word the note,
 * and Back reads it again to pay. The on-screen button and the navigator's cancel both call Back,
 * so either way out gives the refund.
 */
#include <string>

#include "content/menu/main_menu.h"
#include "content/menu/menu_widgets.h"
#include "engine/core/engine.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/camera.h"
#include "engine/ui/navigator.h"
#include "highway/menu/main_menu_handler.h"
#include "highway/menu/purchase.h"
#include "player_data/pref_keys.h"

using namespace engine;
using ui::Placement;
using ui::TextAnchor;

namespace content {

namespace {
using namespace menu;

// The fee of the difficulty "mullevel" names, or 0 when none was paid.
int PaidFeeOf(int level) {
  // The fee comes from the menu handler's own difficulty table, so a changed price there changes
  // the refund too.
  for (const auto& d : {TROVA_ZR_MainMenuHandler::kEasy, TROVA_ZR_MainMenuHandler::kMedium, TROVA_ZR_MainMenuHandler::kHard})
    if (d.level == level) return d.fee;
  return 0;
}

// Gives back the fee just paid and returns to the menu. "mullevel" goes back to 0 as the fee goes
// back, so a second press, a second visit or a visit that paid nothing refunds nothing.
class RacesComing final : public Component {
 public:
  Handle<ui::Text> note;
  void Start() override {
    // This only announces the refund; no coins move until Back.
    const int fee = PaidFeeOf(PlayerPrefs::GetInt(PrefKeys::mullevel));
    if (ui::Text* t = note)
      t->text = fee > 0 ? "Your entry fee of " + std::to_string(fee) + " coins goes back to you." : "Drive the highway meanwhile.";
  }
  void Back() {
    // Read afresh instead of kept from Start: after one refund the key holds 0, so a repeated call
    // finds no fee.
    const int fee = PaidFeeOf(PlayerPrefs::GetInt(PrefKeys::mullevel));
    if (fee > 0) {
      // The record is cleared before the coins are credited, so the same fee cannot be matched
      // again once it is paid out.
      PlayerPrefs::SetInt(PrefKeys::mullevel, 0);
      purchase::Credit(fee);
    }
    // Runs with or without a refund, so the player can leave in either case.
    SceneManager::LoadScene(1);
  }
};
}  // namespace

void BuildRacesComing(Scene&) {
  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  auto* camera = cam->AddComponent<Camera>();
  // The page has no scenery of its own, so the camera just clears to a flat dark colour behind the
  // canvas.
  camera->clearFlags = CameraClearFlags::SolidColor;
  camera->backgroundColor = Color::FromBytes(12, 15, 22);

  ui::Canvas* canvas = ui::CreateCanvas("RacesCanvas");
  Transform* root = canvas->transform();
  auto* page = canvas->gameObject()->AddComponent<RacesComing>();
  ui::Image* box = Panel("RacesPanel", root, Placement::Anchored({0.5f, 0.5f}, {0, 0}, {720, 360}), look::kGlassLight, 20);
  Label("RacesTitle", box->transform(), Placement::Anchored({0.5f, 1}, {0, -40}, {680, 70}), "CIRCUIT RACES ARE COMING", 44,
        look::kOrange, TextAnchor::MiddleCenter, true);
  Label("RacesBody", box->transform(), Placement::Anchored({0.5f, 1}, {0, -120}, {660, 40}),
        "The race tracks are still being built.", 24, look::kText);
  // The note starts empty and is worded in RacesComing::Start, once the saved level has been read.
  page->note = Label("RefundNote", box->transform(), Placement::Anchored({0.5f, 1}, {0, -166}, {660, 36}), "", 22, look::kGold);
  ui::Button* back = Button("RacesBackButton", box->transform(), Placement::Anchored({0.5f, 0}, {0, 36}, {360, 70}),
                            "BACK TO THE GARAGE", look::kOrange, 26);
  back->onClick.AddListener(page, [page] { page->Back(); });
  auto* keys = canvas->gameObject()->AddComponent<ui::Navigator>();
  keys->onCancel.AddListener(page, [page] { page->Back(); });
}

}  // namespace content
