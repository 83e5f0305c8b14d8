/*
 * Builds the race interface and keeps it in step with the race. BuildRaceBoard creates the canvas
 * with its panels, stores handles to the parts that change in a RaceBoard, and returns the
 * RaceScreen beside it. Each frame RaceBoard polls the race manager, the rank manager and that
 * RaceScreen, picks the panels for the current state and rewrites the texts that differ. The flow
 * is one way: RaceBoard changes nothing in the race, and the buttons call RaceScreen instead.
 */
#include "content/racing/race_board.h"

#include <array>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/build.h"
#include "player_data/pref_keys.h"
#include "racing/race_manager.h"
#include "racing/race_vehicle.h"
#include "racing/rank_manager.h"
#include "racing/statistics.h"

using namespace engine;
using namespace CVLN;
using ui::Placement;
using ui::TextAnchor;

namespace content {

namespace {

const Color kBoardPanel(0.03f, 0.05f, 0.08f, 0.72f);
const Color kBoardGold = Color::FromBytes(255, 214, 80);
const Color kBoardPale = Color::FromBytes(200, 210, 225);
const Color kBoardOrange = Color::FromBytes(247, 147, 30);
const Color kBoardPlayer = Color::FromBytes(90, 230, 110);
const Color kBoardSlate(0.16f, 0.2f, 0.28f, 0.95f);
// Sets how many rows are built and how many the update loops visit. The loops index both row
// vectors up to this number without checking their size, so the builder must fill both completely.
constexpr int kBoardRows = 8;

using RaceType = TROVA_RaceManager::RaceType;
using RaceState = TROVA_RaceManager::RaceState;

ui::Text* Label(const std::string& name, Transform* parent, const Placement& p, int size, Color c = Color::white(),
                TextAnchor a = TextAnchor::MiddleLeft, bool bold = false) {
  // Created empty: changing texts are filled by RaceBoard, fixed ones by assigning `text` to the
  // result.
  ui::Text* t = ui::CreateText(name, parent, p, "", size, c, a);
  t->raycastTarget = false;
  if (bold) t->fontStyle = ui::FontStyle::Bold;
  return t;
}

ui::Image* Panel(const std::string& name, Transform* parent, const Placement& p, Color c = kBoardPanel) {
  ui::Image* i = ui::CreateImage(name, parent, p, c);
  i->cornerRadius = 14;
  return i;
}

// Sits on the canvas object and not on a panel it hides, so switching panels doesn't stop its own
// updates.
class RaceBoard final : public Component {
 public:
  // Handles are resolved and tested at each use, so a part that is gone is skipped.
  Handle<RaceScreen> screen;
  Handle<GameObject> racePanel, pausePanel, failPanel, resultsPanel, moneyNote;
  Handle<ui::Text> position, lap, lapTime, bestTime, countdown, info, wrongway, finished, speed, failTitle, failReason, reward;
  // Index 0 is the top line; the builder adds the lines in that order.
  std::vector<Handle<ui::Text>> standings;
  // Results: position, name, vehicle, race time, best lap of each row.
  std::vector<std::array<Handle<ui::Text>, 5>> resultRows;
  Handle<ui::Image> fade;
  Handle<GameObject> standingsPanel;

  void Update() override {
    RaceScreen* s = screen.get();
    const TROVA_RaceManager* race = TROVA_RaceManager::instance.get();
    // Without a screen or a race manager nothing is touched, and the panels stay as they were last
    // set.
    if (!s || !race) return;
    const TROVA_Statistics* player = race->player();

    const RaceState state = race->_raceState;
    // The starting grid counts as racing here, so the position card, standings and countdown are
    // already up before the start.
    Show(racePanel, state == RaceState::Racing || state == RaceState::StartingGrid);
    // When coins are short, the note takes the place of the pause panel; otherwise both would lie
    // in the middle of the screen.
    Show(pausePanel, state == RaceState::Paused && !s->notEnoughMoney);
    Show(failPanel, state == RaceState::KnockedOut);
    Show(resultsPanel, state == RaceState::Complete);
    // Depends on the flag alone and not on the state, so the note can also appear over the fail or
    // results panel.
    Show(moneyNote, s->notEnoughMoney);
    // Cleared once the race is complete, because this text sits on the canvas root and would
    // otherwise lie across the results.
    if (ui::Text* t = finished.get()) t->text = state == RaceState::Complete ? "" : s->finished;
    if (ui::Text* t = countdown.get()) t->text = s->countdown;
    if (ui::Text* t = info.get()) {
      t->text = s->raceInfo;
      t->color = s->raceInfoColor;
    }
    if (ui::Text* t = failTitle.get()) t->text = s->failTitle;
    if (ui::Text* t = failReason.get()) t->text = s->failReason;
    if (ui::Image* f = fade.get()) {
      f->color = Color(0, 0, 0, s->fadeAlpha);
      // The fade covers the whole screen, so it takes pointers only while it is visible. At an
      // alpha of 0.01 or less it lets presses through to the buttons below.
      f->raycastTarget = s->fadeAlpha > 0.01f;
    }
    // Panels and messages above work without a player; the figures below need one and keep their
    // last values until it exists.
    if (!player) return;
    RaceTexts(*race, *player, *s);
    Standings(*race);
    // Filled on every frame of the complete state, so racers still running show their times as
    // they come in.
    if (state == RaceState::Complete) Results(*race);
  }

 private:
  static void Show(const Handle<GameObject>& g, bool on) {
    // Acts only on a change, so SetActive is not called every frame for a panel already in the
    // right state.
    if (GameObject* o = g.get(); o && o->activeSelf() != on) o->SetActive(on);
  }

  void RaceTexts(const TROVA_RaceManager& race, const TROVA_Statistics& p, const RaceScreen& s) {
    const TROVA_RankManager* ranks = TROVA_RankManager::instance.get();
    // With no rank manager the player counts as the only racer, which gives "/1".
    const int in = ranks ? ranks->currentRacers : 1;
    // Hiding is done by writing empty strings, so the panel itself stays active.
    const bool hidden = s.racePanelChildrenHidden;
    // The lines get their common form first, and the switch replaces just those that a race type
    // words differently.
    std::string pos = "Pos " + std::to_string(p.rank) + "/" + std::to_string(in);
    // The lap is capped at the total: a lap count of 4 in a race of 3 still reads "Lap 3/3".
    std::string lapText = "Lap " + std::to_string(std::min(p.lap, race.totalLaps)) + "/" + std::to_string(race.totalLaps);
    std::string timeText = "Current " + p.currentLapTime;
    switch (race._raceType) {
      // A time trial shows the bare lap number, with no cap and no total.
      case RaceType::TimeTrial: lapText = "Lap " + std::to_string(p.lap); break;
      case RaceType::Checkpoints:
        // The total covers the whole race: 5 checkpoints over 3 laps give 15, so the seventh reads
        // "CP 7/15".
        lapText = "CP " + std::to_string(p.checkpoint) + "/" + std::to_string(p.checkpoints.size() * static_cast<size_t>(race.totalLaps));
        timeText = "Time : " + p.currentLapTime;
        break;
      // Shows the race's shared elimination counter in place of the player's own lap time.
      case RaceType::Elimination: timeText = "Time : " + TROVA_RaceManager::FormatTime(race.eliminationCounter); break;
      case RaceType::Drift:
        // Ranks 1 to 3 read as medals; a lower place leaves the line blank.
        pos = p.rank == 1 ? "Gold" : p.rank == 2 ? "Silver" : p.rank == 3 ? "Bronze" : "";
        timeText = "Time " + p.currentLapTime;
        break;
      default: break;
    }
    // Added after the switch because a speed trap race keeps the common lap and time lines and
    // only appends to the second.
    if (race._raceType == RaceType::SpeedTrap) timeText += "   " + ToString(p.speedRecord, "F0") + " mph";
    // The key is built from the scene's name, so each track has its own best time; dashes stand in
    // until one is saved.
    const std::string bestKey = PrefKeys::BestTime(gameObject()->scene()->name());
    const std::string best = "Best " + (PlayerPrefs::HasKey(bestKey) ? PlayerPrefs::GetString(bestKey) : std::string("--:--:--"));
    Set(position, hidden ? "" : pos);
    Set(lap, hidden ? "" : lapText);
    Set(lapTime, hidden ? "" : timeText);
    Set(bestTime, hidden ? "" : best + "    Last " + (p.prevLapTime.empty() ? std::string("--:--:--") : p.prevLapTime));
    Set(wrongway, !hidden && p.goingWrongway ? "Wrong Way!" : "");
    // A player without a RaceVehicle leaves the speed text unchanged. A speed of 84 in third gear
    // reads "84KPH   3".
    if (const auto* v = p.GetComponent<RaceVehicle>())
      Set(speed, hidden ? "" : ToString(v->currentSpeed, "F0") + (v->_speedUnit == SpeedUnit::KPH ? "KPH" : "MPH") + "   " +
                                   std::to_string(v->currentGear));
  }

  static void Set(const Handle<ui::Text>& t, const std::string& text) {
    // Writes only when the text differs, since most lines are the same from one frame to the next.
    if (ui::Text* x = t.get(); x && x->text != text) x->text = text;
  }

  void Standings(const TROVA_RaceManager& race) {
    const TROVA_RankManager* ranks = TROVA_RankManager::instance.get();
    const RaceScreen* s = screen.get();
    // The screen's wish is limited to the rows that exist: 12 becomes 8. Hidden children give 0,
    // which also hides the panel.
    const int rows = s && !s->racePanelChildrenHidden ? std::min(s->standingsRows, kBoardRows) : 0;
    Show(standingsPanel, rows > 0);
    // The height follows the row count, 30 units each plus 18 of padding, so 4 rows give 138. The
    // width is left as built.
    if (GameObject* p = standingsPanel.get(); p && rows > 0)
      if (auto* rt = p->GetComponent<ui::RectTransform>()) rt->sizeDelta = {rt->sizeDelta.x, 18 + 30.0f * static_cast<float>(rows)};
    // Visits all the built rows and not just the wanted ones, so lines beyond a reduced count are
    // emptied instead of keeping old names.
    for (int k = 0; k < kBoardRows; ++k) {
      ui::Text* t = standings[static_cast<size_t>(k)].get();
      if (!t) continue;
      // A row stays empty if there is no rank manager, the row is not wanted, the list is shorter
      // or the racer's object is gone.
      const GameObject* g = ranks && k < rows && static_cast<size_t>(k) < ranks->racerRanks.size() ? ranks->racerRanks[static_cast<size_t>(k)].racer.get() : nullptr;
      const TROVA_Statistics* r = g ? g->GetComponent<TROVA_Statistics>() : nullptr;
      std::string line;
      if (r) {
        // The place shown is the position in the ranked list, so the order of racerRanks decides
        // it and not the racer's own rank field.
        line = std::to_string(k + 1) + "   " + r->racerDetails.racerName;
        if (race._raceType == RaceType::SpeedTrap) line += " [" + ToString(r->speedRecord, "F0") + " mph]";
        if (r->knockedOut) line += "  (out)";
      }
      Set(standings[static_cast<size_t>(k)], line);
      // The player's test comes first, so the player's line stays green even when knocked out;
      // other racers who are out are dimmed.
      t->color = r && r->IsPlayer() ? kBoardPlayer : (r && r->knockedOut ? kBoardPale * 0.7f : Color::white());
    }
  }

  void Results(const TROVA_RaceManager& race) {
    const TROVA_RankManager* ranks = TROVA_RankManager::instance.get();
    for (int k = 0; k < kBoardRows; ++k) {
      // Checks both the racer total and the list's real length, so a total larger than the list
      // can't index past its end.
      const GameObject* g = ranks && k < ranks->totalRacers && static_cast<size_t>(k) < ranks->racerRanks.size() ? ranks->racerRanks[static_cast<size_t>(k)].racer.get() : nullptr;
      const TROVA_Statistics* r = g ? g->GetComponent<TROVA_Statistics>() : nullptr;
      // Starts as five empty strings, so a row without a racer is blanked by the loop below.
      std::array<std::string, 5> cells;
      if (r) {
        // A knock-out is tested before a finish, so a racer with both flags reads "Knocked Out".
        // The place here is the racer's own rank.
        cells = {std::to_string(r->rank), r->racerDetails.racerName, r->racerDetails.vehicleName,
                 r->knockedOut ? "Knocked Out" : r->finishedRace ? r->totalRaceTime : "Running...",
                 r->bestLapTime.empty() ? std::string("--:--:--") : r->bestLapTime};
        if (race._raceType == RaceType::SpeedTrap) cells[1] += " [" + ToString(r->speedRecord, "F0") + " mph]";
      }
      // The five cells share one rule: green for the player's row, otherwise pale for the vehicle
      // column and white for the rest.
      for (size_t c = 0; c < cells.size(); ++c) {
        const Handle<ui::Text>& cell = resultRows[static_cast<size_t>(k)][c];
        Set(cell, cells[c]);
        if (ui::Text* t = cell.get()) t->color = r && r->IsPlayer() ? kBoardPlayer : (c == 2 ? kBoardPale : Color::white());
      }
    }
    // Stays empty until a positive reward has been paid.
    Set(reward, race.rewardPaid() > 0 ? "+" + ToString(race.rewardPaid(), "N0") + " coins" : "");
  }
};

ui::Button* BoardButton(const std::string& name, Transform* parent, const Placement& p, const std::string& label, Color c) {
  ui::Button* b = ui::CreateButton(name, parent, p, label, c, Color::white(), 26);
  // The colour is applied to the button's image, and rounding that same image shapes the whole
  // button.
  b->image()->cornerRadius = 12;
  return b;
}

// Restart and exit side by side at the bottom of a panel.
void LeaveButtons(Transform* panel, RaceScreen* screen, const std::string& prefix) {
  // The prefix keeps the names apart, as three panels each get a pair. At offsets of 110 either
  // side, 190-wide buttons leave a gap of 30.
  BoardButton(prefix + "RestartButton", panel, Placement::Anchored({0.5f, 0}, {-110, 30}, {190, 56}), "RESTART", kBoardOrange)
      ->onClick.AddListener(screen, [screen] { screen->Restart(); });
  BoardButton(prefix + "ExitButton", panel, Placement::Anchored({0.5f, 0}, {110, 30}, {190, 56}), "EXIT", kBoardSlate)
      ->onClick.AddListener(screen, [screen] { screen->Exit(); });
}

}  // namespace

RaceScreen* BuildRaceBoard(GameObject& parent) {
  ui::Canvas* canvas = ui::CreateCanvas("RaceCanvas");
  canvas->transform()->SetParent(parent.transform(), false);
  Transform* root = canvas->transform();
  // Screen and board share the canvas object; the board only keeps a handle to the screen, while
  // the buttons' listeners hold its plain pointer.
  auto* screen = canvas->gameObject()->AddComponent<RaceScreen>();
  auto* board = canvas->gameObject()->AddComponent<RaceBoard>();
  board->screen = screen;

  // In the race: position, lap and times top left; standings top right; countdown and messages
  // in the middle; speed bottom right.
  GameObject* race = ui::CreateElement("RacePanel", root, Placement::Stretch())->gameObject();
  board->racePanel = race;
  Transform* r = race->transform();
  Transform* card = Panel("PositionPanel", r, Placement::Anchored({0, 1}, {20, -20}, {360, 150}))->transform();
  board->position = Label("Position", card, Placement::Anchored({0, 1}, {18, -8}, {330, 56}), 44, Color::white(), TextAnchor::MiddleLeft, true);
  board->lap = Label("Lap", card, Placement::Anchored({0, 1}, {18, -62}, {330, 34}), 28, kBoardGold);
  board->lapTime = Label("LapTime", card, Placement::Anchored({0, 1}, {18, -96}, {330, 26}), 21);
  board->bestTime = Label("BestTime", card, Placement::Anchored({0, 1}, {18, -122}, {330, 22}), 17, kBoardPale);
  // Built at full height, 18 + 30 x 8 = 258; Standings adjusts it to the rows in use.
  GameObject* standings = Panel("StandingsPanel", r, Placement::Anchored({1, 1}, {-20, -20}, {300, 18 + 30.0f * kBoardRows}))->gameObject();
  board->standingsPanel = standings;
  for (int k = 0; k < kBoardRows; ++k)
    board->standings.emplace_back(Label("Standing" + std::to_string(k + 1), standings->transform(),
                                        Placement::Anchored({0, 1}, {16, -10 - 30.0f * k}, {270, 30}), 21));
  board->countdown = Label("Countdown", r, Placement::Anchored({0.5f, 0.5f}, {0, 90}, {500, 160}), 130, kBoardGold, TextAnchor::MiddleCenter, true);
  board->info = Label("RaceInfo", r, Placement::Anchored({0.5f, 1}, {0, -60}, {700, 50}), 34, Color::white(), TextAnchor::MiddleCenter, true);
  board->wrongway = Label("WrongWay", r, Placement::Anchored({0.5f, 0.5f}, {0, -40}, {600, 70}), 56, Color::FromBytes(255, 70, 50),
                          TextAnchor::MiddleCenter, true);
  board->speed = Label("Speed", r, Placement::Anchored({1, 0}, {-30, 24}, {420, 60}), 40, Color::white(), TextAnchor::MiddleRight, true);
  // Placed on the root and not in the race panel, so the message survives when that panel is
  // hidden.
  board->finished = Label("FinishedText", root, Placement::Anchored({0.5f, 0.5f}, {0, 150}, {900, 90}), 64, kBoardGold, TextAnchor::MiddleCenter, true);

  // Paused.
  GameObject* pause = Panel("PausePanel", root, Placement::Anchored({0.5f, 0.5f}, {0, 0}, {460, 300}))->gameObject();
  // The handle is stored while the panel is active; it is switched off after its contents are
  // made, and Show brings it back when the state calls for it.
  board->pausePanel = pause;
  Label("PausedTitle", pause->transform(), Placement::Anchored({0.5f, 1}, {0, -20}, {420, 60}), 48, Color::white(), TextAnchor::MiddleCenter, true)
      ->text = "PAUSED";
  BoardButton("ResumeButton", pause->transform(), Placement::Anchored({0.5f, 0.5f}, {0, 10}, {300, 60}), "RESUME", kBoardPlayer * 0.8f)
      ->onClick.AddListener(screen, [screen] { screen->PauseResume(); });
  LeaveButtons(pause->transform(), screen, "Pause");
  pause->SetActive(false);

  // Knocked out.
  GameObject* fail = Panel("FailPanel", root, Placement::Anchored({0.5f, 0.5f}, {0, 0}, {560, 280}))->gameObject();
  board->failPanel = fail;
  board->failTitle = Label("FailTitle", fail->transform(), Placement::Anchored({0.5f, 1}, {0, -20}, {520, 70}), 54, Color::FromBytes(255, 80, 60),
                           TextAnchor::MiddleCenter, true);
  board->failReason = Label("FailReason", fail->transform(), Placement::Anchored({0.5f, 1}, {0, -100}, {520, 40}), 26, Color::white(),
                            TextAnchor::MiddleCenter);
  LeaveButtons(fail->transform(), screen, "Fail");
  fail->SetActive(false);

  // The results.
  GameObject* results = Panel("ResultsPanel", root, Placement::Anchored({0.5f, 0.5f}, {0, -20}, {760, 470}))->gameObject();
  board->resultsPanel = results;
  Label("ResultsTitle", results->transform(), Placement::Anchored({0.5f, 1}, {0, -14}, {700, 56}), 42, kBoardGold, TextAnchor::MiddleCenter, true)
      ->text = "RESULTS";
  // Each column starts where the one before it ends: 30 + 50 = 80, 80 + 250 = 330, and so on to
  // 750, just inside the panel's 760. Change a width and the later starts must move with it.
  const float columnX[] = {30, 80, 330, 500, 630};
  const float columnW[] = {50, 250, 170, 130, 120};
  const char* headings[] = {"", "RACER", "VEHICLE", "TIME", "BEST LAP"};
  for (size_t c = 0; c < 5; ++c)
    Label(std::string("ResultHeading") + std::to_string(c), results->transform(), Placement::Anchored({0, 1}, {columnX[c], -70}, {columnW[c], 26}), 16,
          kBoardPale)
        ->text = headings[c];
  // Rows are 32 units apart under the headings, and only the place column is bold. The order of
  // the five cells must match both the headings and the order in which Results fills them.
  for (int k = 0; k < kBoardRows; ++k) {
    std::array<Handle<ui::Text>, 5> row;
    for (size_t c = 0; c < 5; ++c)
      row[c] = Label("Result" + std::to_string(k + 1) + "_" + std::to_string(c), results->transform(),
                     Placement::Anchored({0, 1}, {columnX[c], -98 - 32.0f * k}, {columnW[c], 32}), 21, Color::white(), TextAnchor::MiddleLeft,
                     c == 0);
    board->resultRows.push_back(row);
  }
  board->reward = Label("Reward", results->transform(), Placement::Anchored({0.5f, 0}, {0, 96}, {600, 40}), 30, kBoardGold, TextAnchor::MiddleCenter, true);
  LeaveButtons(results->transform(), screen, "Results");
  results->SetActive(false);

  GameObject* money = Panel("NotEnoughMoney", root, Placement::Anchored({0.5f, 0.5f}, {0, 0}, {520, 200}))->gameObject();
  // Offers no way back to the race, just the exit. Created after the other panels, so it is drawn
  // over them.
  board->moneyNote = money;
  Label("NotEnoughText", money->transform(), Placement::Anchored({0.5f, 1}, {0, -30}, {480, 50}), 30, Color::white(), TextAnchor::MiddleCenter, true)
      ->text = "Not enough coins to restart";
  BoardButton("NotEnoughExitButton", money->transform(), Placement::Anchored({0.5f, 0}, {0, 30}, {220, 56}), "EXIT", kBoardSlate)
      ->onClick.AddListener(screen, [screen] { screen->Exit(); });
  money->SetActive(false);

  // Must stay the last child of the root so that it covers the panels. It starts fully transparent
  // and ignores pointers until RaceBoard raises its alpha.
  ui::Image* fade = ui::CreateImage("ScreenFade", root, Placement::Stretch(), Color(0, 0, 0, 0));
  fade->raycastTarget = false;
  board->fade = fade;
  // The caller gets the screen, whose fields drive what is shown; the board keeps running on its
  // own.
  return screen;
}

}  // namespace content
