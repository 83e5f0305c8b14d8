#include "content/highway/run_ui.h"

#include <string>
#include <tuple>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/ui/build.h"
#include "highway/car_camera.h"
#include "highway/options_handler.h"
#include "highway/results/animations.h"
#include "highway/results/dynamic_score_displayer.h"
#include "highway/results/game_over_panel.h"
#include "content/menu/menu_widgets.h"
#include "content/menu/options_panel.h"
#include "content/ui/dashboard.h"
#include "vehicle/ui/dashboard_inputs.h"

using namespace engine;
using ui::Placement;
using ui::FontStyle;
using ui::TextAnchor;
using ui::RectTransform;

namespace content {

namespace {
// The run's colours: dark glass panels, the studio's orange, gold for coins.
const Color kPanel(0.04f, 0.06f, 0.09f, 0.72f);
const Color kDim(0, 0, 0, 0.55f);
const Color kOrange = Color::FromBytes(247, 147, 30);
const Color kGold = Color::FromBytes(255, 214, 80);
const Color kPale = Color::FromBytes(200, 210, 225);

ui::Image* Panel(const std::string& name, Transform* parent, const Placement& p, Color c = kPanel) {
  ui::Image* img = ui::CreateImage(name, parent, p, c);
  img->cornerRadius = 14;
  return img;
}

ui::Text* Label(const std::string& name, Transform* parent, const Placement& p, const std::string& text, int size,
                Color c = Color::white(), TextAnchor a = TextAnchor::MiddleCenter, bool bold = false) {
  ui::Text* t = ui::CreateText(name, parent, p, text, size, c, a);
  t->raycastTarget = false;
  if (bold) t->fontStyle = FontStyle::Bold;
  return t;
}

ui::Button* ActionButton(const std::string& name, Transform* parent, const Placement& p, const std::string& label,
                         Color c = kOrange) {
  ui::Button* b = ui::CreateButton(name, parent, p, label, c, Color::white(), 30);
  b->image()->cornerRadius = 12;
  if (auto* t = b->GetComponentInChildren<ui::Text>()) t->fontStyle = FontStyle::Bold;
  return b;
}

AudioSource* Sound(GameObject& on, const char* name, const char* clip, float volume) {
  GameObject* g = GameObject::Create(name, on.transform());
  auto* s = g->AddComponent<AudioSource>();
  s->clip = Resources::Find<AudioClip>(clip);
  s->volume = volume;
  s->playOnAwake = false;
  s->ignoreListenerPause = true;
  return s;
}

// The run's own canvas, under the dashboard (whose head-up display shows the score, distance,
// speed, the time-attack clock and the bomb's charge): the crash count beside the run's figures,
// the pause button in the corner the dashboard leaves free, the milestone banner, near-miss
// pop-ups and the continue offer.
void BuildGamePlayCanvas(TROVA_ZR_GamePlayHandler& run) {
  ui::Canvas* canvas = ui::CreateCanvas("GamePlayCanvas", {1280, 720}, 0.5f, 0);
  Transform* root = canvas->transform();
  run.gameplayCanvas = canvas->gameObject();

  // Right of the dashboard's score plate (18 + 300 units from the left edge).
  ui::Image* hits = Panel("HitsPanel", root, Placement::Anchored({0, 1}, {336, -18}, {150, 56}));
  Label("HitsCaption", hits->transform(), Placement::Anchored({0, 0.5f}, {14, 0}, {70, 40}), "HITS", 18, kPale,
        TextAnchor::MiddleLeft);
  run.tex = Label("CrashCount", hits->transform(), Placement::Anchored({1, 0.5f}, {-14, 0}, {60, 40}), "0", 30,
                  Color::white(), TextAnchor::MiddleRight, true);

  ui::Button* pause = ActionButton("PauseButton", root, Placement::Anchored({1, 1}, {-16, -12}, {72, 72}), "II", kPanel);
  pause->onClick.AddMessage(&run, "PausedMenu");

  // The milestone banner: the bonus line with its caption below, shown for 3 s at a time.
  ui::Text* bonus = Label("Distancetext", root, Placement::Anchored({0.5f, 0.5f}, {0, 190}, {700, 60}), "", 48, kGold,
                          TextAnchor::MiddleCenter, true);
  ui::Text* caption = Label("Distancetext1", bonus->transform(), Placement::Anchored({0.5f, 0}, {0, -34}, {700, 34}), "", 28);
  run.Distancetext = bonus->gameObject();
  run.Distancetext1 = caption->gameObject();
  bonus->gameObject()->SetActive(false);

  // Near-miss pop-ups: the template is copied ten times when the run starts.
  RectTransform* popups = ui::CreateElement("NearMissPopups", root, Placement::Anchored({0.5f, 0.5f}, {0, 110}, {300, 60}));
  auto* shower = popups->gameObject()->AddComponent<TROVA_ZR_DynamicScoreDisplayer>();
  shower->scoreText = Label("ScoreText", popups->transform(), Placement::Stretch(), "+100", 40, kGold,
                            TextAnchor::MiddleCenter, true);

  // The continue offer, opened by the third counted hit: on a canvas of its own over the dashboard
  // and the driving controls, so nothing of theirs covers it or takes its presses.
  ui::Canvas* offer = ui::CreateCanvas("ReviveCanvas", {1280, 720}, 0.5f, 6);
  ui::Image* revive = Panel("RevivePanel", offer->transform(), Placement::Anchored({0.5f, 0.5f}, {0, -20}, {560, 300}),
                            Color(0.05f, 0.05f, 0.08f, 0.85f));
  Label("ReviveTitle", revive->transform(), Placement::Anchored({0.5f, 1}, {0, -18}, {520, 44}), "CRASHED!", 40, kOrange,
        TextAnchor::MiddleCenter, true);
  run.reviveseconds = Label("reviveseconds", revive->transform(), Placement::Anchored({0.5f, 0.5f}, {0, 34}, {200, 90}), "4",
                            80, Color::white(), TextAnchor::MiddleCenter, true);
  run.ReviveMoneytext = Label("ReviveMoneytext", revive->transform(), Placement::Anchored({0.5f, 0.5f}, {0, -36}, {520, 36}),
                              "Continue Playing for 200 Coins", 26, kGold);
  ui::Button* cont = ActionButton("ContinueButton", revive->transform(), Placement::Anchored({0.5f, 0}, {0, 22}, {300, 64}),
                                  "CONTINUE");
  cont->onClick.AddMessage(&run, "Revive");
  run.RevivePanel = revive->gameObject();
  revive->gameObject()->SetActive(false);

  run.CoinCollectSound = Sound(*canvas->gameObject(), "CoinCollectSound", "Coin", 0.8f);
}

// The pause menu: a dimmed screen and its buttons, shown while the run is paused.
void BuildPauseMenu(TROVA_ZR_GamePlayHandler& run) {
  ui::Canvas* canvas = ui::CreateCanvas("PauseCanvas", {1280, 720}, 0.5f, 20);
  Transform* root = canvas->transform();
  auto* options = canvas->gameObject()->AddComponent<TROVA_ZR_OptionsHandler>();
  ui::Image* dim = ui::CreateImage("PausedMenu", root, Placement::Stretch(), kDim);
  Label("PausedTitle", dim->transform(), Placement::Anchored({0.5f, 0.5f}, {0, 200}, {600, 80}), "PAUSED", 64, Color::white(),
        TextAnchor::MiddleCenter, true);
  options->pausedMenu = dim->gameObject();
  RectTransform* buttons = ui::CreateElement("PausedButtons", root, Placement::Anchored({0.5f, 0.5f}, {0, -40}, {340, 380}));
  const std::pair<const char*, const char*> actions[] = {
      {"Resume", "ResumeGame"}, {"Restart", "RestartGame"}, {"Main Menu", "MainMenu"}, {"Camera", "ChangeCamera"}};
  float y = 152;
  for (const auto& [label, message] : actions) {
    ui::Button* b = ActionButton(std::string(label) + "Button", buttons->transform(), Placement::Anchored({0.5f, 0.5f}, {0, y}, {320, 62}),
                                 label, y == 152 ? kOrange : Color(0.18f, 0.22f, 0.3f, 0.95f));
    b->onClick.AddMessage(options, message);
    y -= 74;
  }
  ui::Button* open = ActionButton("OptionsButton", buttons->transform(), Placement::Anchored({0.5f, 0.5f}, {0, y}, {320, 62}),
                                  "Options", Color(0.18f, 0.22f, 0.3f, 0.95f));
  open->onClick.AddListener(options, [options] { options->OptionsMenu(true); });
  options->pausedButtons = buttons->gameObject();

  // The options: the same panels as the menu's, the properties choosing which one opens.
  for (auto [name, slot, effects] : {std::tuple{"OptionsMenu", &options->optionsMenu, false},
                                     std::tuple{"OptionsMenuPP", &options->optionsMenu_PP, true}}) {
    menu::OptionsPanel o = menu::BuildOptionsPanel(name, root, Placement::Anchored({0.5f, 0.5f}, {0, -20}, {520, 440}), effects);
    o.close->onClick.AddListener(options, [options] { options->OptionsMenu(false); });
    o.panel->gameObject()->SetActive(false);
    *slot = o.panel->gameObject();
  }
  // Keys and the controller work the pause menu while it is open (Escape still resumes).
  menu::AddMenuKeys(root, *dim->gameObject());
  dim->gameObject()->SetActive(false);
  buttons->gameObject()->SetActive(false);
  (void)run;
}

// A results row shows only while it is on the results panel: waiting off it for its turn to slide
// in, it would show at the screen's edge on a wide screen.
class ShownOnPanel final : public Component {
 public:
  Handle<RectTransform> panel;
  void LateUpdate() override {
    const RectTransform* own = GetComponent<RectTransform>();
    ui::CanvasGroup* group = GetComponent<ui::CanvasGroup>();
    if (!own || !group || !panel) return;
    group->alpha = own->screenRect().Overlaps(panel->screenRect()) ? 1.0f : 0.0f;
  }
};

// One results row: caption, figure and (when it pays) coins, sliding in after `after`. A row's
// slide starts the first count below it and waits for that one alone, so a row counts one number:
// its coins, or its figure when it pays none.
struct Row {
  ui::Text* figure;
  ui::Text* coins;
  TROVA_ZR_ButtonSlideAnimation* slide;
};

// The figure and coin texts are named after the panel's fields, which is how `--report` lists them.
Row ResultRow(Transform* parent, const char* name, const char* caption, float y, const char* figureName,
              const char* coinsName, bool countFigure, TROVA_ZR_ButtonSlideAnimation* after,
              TROVA_ZR_ButtonSlideAnimation::SlideFrom from) {
  RectTransform* row = ui::CreateElement(name, parent, Placement::Anchored({0.5f, 1}, {0, y}, {620, 44}));
  ui::Image* band = ui::CreateImage("Band", row->transform(), Placement::Stretch(), Color(1, 1, 1, 0.06f));
  band->cornerRadius = 8;
  band->raycastTarget = false;
  Label("Caption", row->transform(), Placement::Anchored({0, 0.5f}, {16, 0}, {260, 40}), caption, 24, kPale,
        TextAnchor::MiddleLeft);
  Row r{};
  r.figure = Label(figureName, row->transform(), Placement::Anchored({0.5f, 0.5f}, {60, 0}, {160, 40}), "0", 26, Color::white(),
                   TextAnchor::MiddleRight, true);
  if (countFigure) r.figure->gameObject()->AddComponent<TROVA_ZR_CountAnimation>();
  if (coinsName) {
    r.coins = Label(coinsName, row->transform(), Placement::Anchored({1, 0.5f}, {-16, 0}, {150, 40}), "0", 26, kGold,
                    TextAnchor::MiddleRight, true);
    r.coins->gameObject()->AddComponent<TROVA_ZR_CountAnimation>();
  }
  r.slide = row->gameObject()->AddComponent<TROVA_ZR_ButtonSlideAnimation>();
  r.slide->slideFrom = from;
  row->gameObject()->AddComponent<ui::CanvasGroup>();
  row->gameObject()->AddComponent<ShownOnPanel>()->panel = parent->GetComponent<RectTransform>();
  r.slide->playWhenThisEnds = after;
  return r;
}

// The results: each figure of the run, its coins, the distance bonus and the total, then the way
// on.
void BuildResults(TROVA_ZR_GamePlayHandler& run) {
  using From = TROVA_ZR_ButtonSlideAnimation::SlideFrom;
  ui::Canvas* canvas = ui::CreateCanvas("GameOverCanvas", {1280, 720}, 0.5f, 10);
  run.gameoverCanvas = canvas->gameObject();
  auto* results = canvas->gameObject()->AddComponent<TROVA_ZR_GameOverPanel>();
  // The screen dims behind the results and the driving controls under them stop taking touches.
  ui::Image* shade = ui::CreateImage("ResultsShade", canvas->transform(), Placement::Stretch(), Color(0, 0, 0, 0.6f));
  ui::Image* body = Panel("Results", shade->transform(), Placement::Anchored({0.5f, 0.5f}, {0, 0}, {680, 640}),
                          Color(0.04f, 0.06f, 0.09f, 0.92f));
  results->content = shade->gameObject();
  Transform* b = body->transform();
  Label("ResultsTitle", b, Placement::Anchored({0.5f, 1}, {0, -16}, {640, 56}), "RUN OVER", 46, kOrange,
        TextAnchor::MiddleCenter, true);

  Row score = ResultRow(b, "ScoreRow", "Score", -84, "totalScore", nullptr, true, nullptr, From::Left);
  results->totalScore = score.figure;
  Row dist = ResultRow(b, "DistanceRow", "Distance (km)", -136, "totalDistance", "totalDistanceMoney", false, score.slide, From::Right);
  results->totalDistance = dist.figure;
  results->totalDistanceMoney = dist.coins;
  Row near = ResultRow(b, "NearMissRow", "Near misses", -188, "totalNearMiss", "totalNearMissMoney", false, dist.slide, From::Left);
  results->totalNearMiss = near.figure;
  results->totalNearMissMoney = near.coins;
  Row over = ResultRow(b, "OverspeedRow", "High speed (s)", -240, "totalOverspeed", "totalOverspeedMoney", false, near.slide, From::Right);
  results->totalOverspeed = over.figure;
  results->totalOverspeedMoney = over.coins;
  Row opp = ResultRow(b, "OppositeRow", "Oncoming lane (s)", -292, "totalOppositeDirection", "totalOppositeDirectionMoney", false, over.slide, From::Left);
  results->totalOppositeDirection = opp.figure;
  results->totalOppositeDirectionMoney = opp.coins;
  Row bonus = ResultRow(b, "DistanceBonusRow", "Distance bonus", -344, "distanceBonusCaption", "distanceScore", false, opp.slide, From::Right);
  bonus.figure->text = "";
  run.distanceScore = bonus.coins;

  RectTransform* total = ui::CreateElement("TotalRow", b, Placement::Anchored({0.5f, 1}, {0, -408}, {620, 60}));
  Label("Caption", total->transform(), Placement::Anchored({0, 0.5f}, {16, 0}, {300, 50}), "TOTAL COINS", 32, Color::white(),
        TextAnchor::MiddleLeft, true);
  results->totalMoney = Label("totalMoney", total->transform(), Placement::Anchored({1, 0.5f}, {-16, 0}, {220, 50}), "0", 40,
                              kGold, TextAnchor::MiddleRight, true);
  results->totalMoney->gameObject()->AddComponent<TROVA_ZR_CountAnimation>();
  // From the side like the rows above: from below it would wait over the buttons.
  auto* totalSlide = total->gameObject()->AddComponent<TROVA_ZR_ButtonSlideAnimation>();
  totalSlide->slideFrom = From::Left;
  total->gameObject()->AddComponent<ui::CanvasGroup>();
  total->gameObject()->AddComponent<ShownOnPanel>()->panel = body->rectTransform();
  totalSlide->playWhenThisEnds = bonus.slide;

  ui::Button* again = ActionButton("RestartButton", b, Placement::Anchored({0.5f, 0}, {-150, 36}, {260, 70}), "RESTART");
  again->onClick.AddMessage(&run, "RestartGame");
  ui::Button* menu = ActionButton("MainMenuButton", b, Placement::Anchored({0.5f, 0}, {150, 36}, {260, 70}), "MAIN MENU",
                                  Color(0.18f, 0.22f, 0.3f, 0.95f));
  menu->onClick.AddMessage(&run, "MainMenuGame");
  menu::AddMenuKeys(canvas->transform(), *shade->gameObject());
  shade->gameObject()->SetActive(false);

  run.levelEnd = Sound(*canvas->gameObject(), "LevelEndSound", "Checkpoint", 0.9f);
}
}  // namespace

void BuildRunInterface(Scene& scene, TROVA_ZR_GamePlayHandler& run) {
  // The controls, the instruments and the head-up display of the run's figures. The player
  // handler wakes only where a dashboard exists.
  const Dashboard dashboard = BuildDashboard(scene);
  // The instruments step aside in the cab view (the run's figures still give the speed).
  if (auto* chase = TROVA_ZR_CarCamera::Instance(); chase && dashboard.instruments) chase->Speedo = dashboard.instruments->gameObject();
  BuildGamePlayCanvas(run);
  BuildPauseMenu(run);
  BuildResults(run);
}

}  // namespace content
