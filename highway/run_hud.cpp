/*
 * Refreshes the run's figures from the player and the run controller each frame, and turns the
 * pause keys into a call to the controller. The last shown values are cached as whole numbers, so
 * a text is rebuilt when its visible figure changes. The mode decides whether the clock or the
 * bomb panel shows.
 */
#include "highway/run_hud.h"

#include <cmath>

#include "engine/core/format.h"
#include "engine/core/game_object.h"
#include "engine/core/math/color.h"
#include "engine/input/input.h"
#include "highway/gameplay_handler.h"
#include "highway/player_handler.h"

using namespace engine;
using Mode = TROVA_ZR_GamePlayHandler::Mode;

void RunHud::Update() {
  const TROVA_ZR_PlayerHandler* p = TROVA_ZR_PlayerHandler::Instance();
  TROVA_ZR_GamePlayHandler* h = TROVA_ZR_GamePlayHandler::Instance();
  if (!p || !h) return;
  // Escape or P pauses and resumes, like the on-screen pause button.
  if ((Input::GetKeyDown(KeyCode::Escape) || Input::GetKeyDown(KeyCode::P)) && !p->gameOver) {
    h->PausedMenu();
  }
  // Texts are rewritten only when what they show changes (a whole point, ten metres, a second).
  const long score = static_cast<long>(std::floor(p->score));
  if (scoreText && score != shownScore_) {
    shownScore_ = score;
    scoreText->text = ToString(static_cast<double>(score), "N0");
  }
  // Distance is in km, so 1.234 rounds to 123 and shows as "1.23 km".
  const long tenMetres = std::lround(p->distance * 100);
  if (distanceText && tenMetres != shownDistance_) {
    shownDistance_ = tenMetres;
    distanceText->text = ToString(static_cast<double>(tenMetres) / 100, "F2") + " km";
  }
  const bool clock = h->mode == Mode::TimeAttack;
  if (clockPanel && clockPanel->activeSelf() != clock) clockPanel->SetActive(clock);
  // Rounding up shows 1 until the time is fully gone. It also makes the step from 11 to 10 fall
  // where the red colour begins.
  const long seconds = static_cast<long>(std::ceil(p->timeLeft));
  if (clock && clockText && seconds != shownSeconds_) {
    shownSeconds_ = seconds;
    clockText->text = ToString(static_cast<double>(seconds), "F0");
    // The last ten seconds turn red.
    clockText->color = p->timeLeft <= 10 ? Color::FromBytes(255, 80, 60) : Color::white();
  }
  const bool bomb = h->mode == Mode::Bomb;
  if (bombPanel && bombPanel->activeSelf() != bomb) bombPanel->SetActive(bomb);
  if (bomb && bombFill) {
    // A health of 25 fills a quarter of the bar and tints it a quarter of the way from red to
    // green.
    bombFill->fillAmount = p->bombHealth / 100;
    bombFill->color = Color::Lerp(Color::FromBytes(230, 50, 40), Color::FromBytes(90, 210, 80), p->bombHealth / 100);
  }
}
