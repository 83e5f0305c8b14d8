/*
 * Runs the menu scene's garage, shop and race entry. Awake builds the display copies into vectors
 * that share the catalogue's index, and carIndex then picks the shown bus: the arrow actions move
 * it and SpawnCar brings the copies, the buttons and currentCar into line. A scene button or a
 * paid race first runs a delay routine, which puts the background load in async, and then
 * ShowLoad, which holds the switch until the load is ready while Update draws its progress. busy_
 * is set before any of these loads and cleared only when no load came of it, so a second press can
 * neither charge nor load again.
 */
#include "highway/menu/main_menu_handler.h"

#include "career/admob.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/player_prefs.h"
#include "engine/services/application.h"
#include "engine/ui/event_system.h"
#include "highway/assets/lane_runner_properties.h"
#include "highway/assets/player_cars.h"
#include "highway/assets/web_pages.h"
#include "highway/garage/mod_applier.h"
#include "highway/menu/purchase.h"
#include "player_data/first_start.h"
#include "player_data/pref_keys.h"
#include "vehicle/audio_sources.h"
#include "vehicle/gvm.h"
#include "vehicle/wheel_collider.h"

using namespace engine;

namespace {
// An empty handle is accepted, so a scene may leave out any of these parts. SetActive is called
// only on a real change, which matters because Update comes through here every frame.
void ShowMenuPart(const Handle<GameObject>& g, bool on) {
  if (g && g->activeSelf() != on) g->SetActive(on);
}

constexpr float kZoomRate = 10;                    // degrees of field of view per second
constexpr float kZoomedIn = 30, kZoomedOut = 40;  // degrees
}  // namespace

// Names are tied to buses by position alone, so reordering the catalogue needs the same reordering
// here. An index outside 0 to 9 gives null, and CarNames then leaves the label as it was.
const char* TROVA_ZR_MainMenuHandler::CarName(int index) {
  static const char* const kNames[] = {"Vudiv Ira", "Coaster Bus", "Double Decker Bus ", "Hiace", "APV Ven",
                                       "Manthar Bus", "Loader Truck", "Police Bus", "Zur Edoz", "Rivazev"};
  return index >= 0 && index < static_cast<int>(std::size(kNames)) ? kNames[index] : nullptr;
}

// Lets actions and routines be reached by name. The zoom actions start and stop their routines by
// the strings given here, so an entry and its callers must be renamed together. Members that take
// an argument, such as PlayLevelhere and wait, are not in the table.
const MethodTable* TROVA_ZR_MainMenuHandler::methods() const {
  using M = TROVA_ZR_MainMenuHandler;
  static const MethodTable t = MethodTable()
                                   .Message("BuyCar", &M::BuyCar)
                                   .Message("SelectCarhere", &M::SelectCarhere)
                                   .Message("PositiveCarIndexhere", &M::PositiveCarIndexhere)
                                   .Message("NegativeCarIndexhere", &M::NegativeCarIndexhere)
                                   .Message("EnableMenuSM", &M::EnableMenuSM)
                                   .Message("multiplayerScene", &M::multiplayerScene)
                                   .Message("easy", &M::easy)
                                   .Message("medium", &M::medium)
                                   .Message("hard", &M::hard)
                                   .Message("QuitGame", &M::QuitGame)
                                   .Message("ExitGame", &M::ExitGame)
                                   .Message("noQuit", &M::noQuit)
                                   .Message("press", &M::press)
                                   .Message("SingleMultiplayer", &M::SingleMultiplayer)
                                   .Message("Rateus", &M::Rateus)
                                   .Message("MoreGames", &M::MoreGames)
                                   .Message("privacy", &M::privacy)
                                   .Message("DunehopAd", &M::DunehopAd)
                                   .Message("OK", &M::OK)
                                   .Message("back", &M::back)
                                   .Message("Mainmenu", &M::Mainmenu)
                                   .Message("RewardScene", &M::RewardScene)
                                   .Message("zoomedCamOn", &M::zoomedCamOn)
                                   .Message("zoomedCamOFF", &M::zoomedCamOFF)
                                   .Message("showinter", &M::showinter)
                                   .Message("show1inter", &M::show1inter)
                                   .Message("showads", &M::showads)
                                   .Message("show1banner", &M::show1banner)
                                   .Message("CreateCarshere", &M::CreateCarshere)
                                   .Message("SpawnCar", &M::SpawnCar)
                                   .Message("BestScoreshere", &M::BestScoreshere)
                                   .Message("CarNames", &M::CarNames)
                                   .Coroutine("waitfor", &M::waitfor)
                                   .Coroutine("zoombuttonOnfunc", &M::zoombuttonOnfunc)
                                   .Coroutine("zoombuttonOFFfunc", &M::zoombuttonOFFfunc);
  return &t;
}

void TROVA_ZR_MainMenuHandler::OnEnable() { instance_.Claim(*this); }
void TROVA_ZR_MainMenuHandler::OnDisable() { instance_.Release(*this); }

void TROVA_ZR_MainMenuHandler::Awake() {
  // These are engine-wide settings rather than this component's, so they are reset here: the menu
  // must run and be audible whatever was set before it opened.
  Time::SetTimeScale(1);
  AudioListener::SetVolume(1);
  AudioListener::SetPause(false);
  // A scene with a music player of its own (the menu's, with its track selector and switch)
  // hands it over as the soundtrack; otherwise the handler makes one.
  const auto props = TROVA_ZR_LaneRunnerProperties::Instance();
  if (!mainMenuSoundtrack && props && !props->mainMenuClips.empty()) {
    // The index below relies on the upper bound being exclusive: with 3 clips, pick is 0, 1 or 2.
    // The test for an empty list above keeps the range from being empty.
    const int pick = Random::Range(0, static_cast<int>(props->mainMenuClips.size()));
    AudioSource* music = TROVA_GVM_CreateAudioSource::NewAudioSource(
        gameObject(), "Main Menu Soundtrack", 0, 0, 1, TROVA_GVM_CreateAudioSource::Clip(props->mainMenuClips[static_cast<size_t>(pick)]),
        true, true, false);
    if (music) {
      // The music is set apart from the listener's pause and volume, so it plays on when other
      // sounds are paused or turned down.
      music->ignoreListenerPause = true;
      music->ignoreListenerVolume = true;
      mainMenuSoundtrack = music;
    }
  }
  // A stored bus outside the catalogue (an older save, a hand-edited one) shows the first bus.
  carIndex = PlayerPrefs::GetInt(PrefKeys::SelectedPlayerCarIndex);
  const auto cars = TROVA_ZR_PlayerCars::Instance();
  // Only carIndex falls back; the stored choice stays as it is until SelectCarhere writes an owned
  // bus over it.
  if (!cars || !cars->At(carIndex)) carIndex = 0;
  // The order matters: SpawnCar indexes the vectors filled here and forms the ownership keys from
  // the copies' names.
  CreateCarshere();
  SpawnCar();
  PrefKeys::InitialiseOnce(PrefKeys::sinmul);
}

void TROVA_ZR_MainMenuHandler::Start() {
  PrefKeys::InitialiseOnce(PrefKeys::Currency);
  PrefKeys::InitialiseOnce(PrefKeys::Privacy);
  // 0 means the notice has not been accepted yet; OK writes the 1 that keeps it hidden.
  ShowMenuPart(PrivacyPolicy, PlayerPrefs::GetInt(PrefKeys::Privacy) == 0);
  PrefKeys::InitialiseOnce(PrefKeys::mullevel);
  if (PlayerPrefs::GetInt(PrefKeys::sinmul) == 0 && Single && !IMGsPRITES.empty()) Single->image()->sprite = IMGsPRITES[0];
  if (!mainCam) mainCam = Camera::main();
}

void TROVA_ZR_MainMenuHandler::Update() {
  CarNames();
  // Read from the store each frame, so a purchase, a fee or a refund shows up without its code
  // having to refresh the label.
  if (ui::Text* t = currency) t->text = ToString(PlayerPrefs::GetInt(PrefKeys::Currency), "F0");
  if (Camera* cam = mainCam) {
    const float dt = Time::deltaTime();
    // The clamp stops a long frame from overshooting: at 30.1 degrees and 0.05 s the step is 0.5,
    // and the result is 30 rather than 29.6. The flags stay set after the zoom has ended; the
    // comparison with the limit is what stops it.
    if (ischecked && cam->fieldOfView > kZoomedIn) cam->fieldOfView = std::max(kZoomedIn, cam->fieldOfView - kZoomRate * dt);
    if (ischecked1 && cam->fieldOfView < kZoomedOut) cam->fieldOfView = std::min(kZoomedOut, cam->fieldOfView + kZoomRate * dt);
  }
  TROVA_GVM_CarControllerV3* shown = currentCar;
  // The panel belongs to one bus, recognised by its object name, and is decided anew each frame,
  // so browsing needs no call of its own to show or hide it.
  ShowMenuPart(ModificationPanel, shown && shown->gameObject()->name == PrefKeys::SpawnedName("PlayerCar1"));
  // The loading screen shows how far the background load has gone.
  const float progress = async ? async->progress : 0.0f;
  if (ui::Image* bar = loadingBar) {
    bar->fillAmount = progress;
    if (bar->enabled() != (progress > 0)) bar->SetEnabled(progress > 0);  // an empty bar draws nothing
  }
  // A progress of 0.45 reads "45 %"; with no load running the figure is "0 %".
  if (ui::Text* t = loadingText) t->text = ToString(progress * 100, "F0") + " %";
}

// The key comes from the display copy's object name and not from its index, so ownership survives
// a reordered catalogue but not a renamed bus. An index without a copy gives an empty string,
// which callers must take as "cannot be owned" and never use as a key.
std::string TROVA_ZR_MainMenuHandler::OwnedKey(int index) const {
  if (index < 0 || index >= static_cast<int>(createdCars.size()) || !createdCars[static_cast<size_t>(index)]) return {};
  return PrefKeys::Vehicle(createdCars[static_cast<size_t>(index)]->name, VehicleSuffix::Owned);
}

bool TROVA_ZR_MainMenuHandler::ShownCarOwned() const {
  const std::string key = OwnedKey(carIndex);
  return !key.empty() && PlayerPrefs::GetInt(key) == 1;
}

// The vectors are sized to the catalogue first, and a bus with no template or a failed spawn
// leaves its slot empty instead of closing the gap. Index i therefore means the same bus in the
// catalogue, in all three vectors and in CarName.
void TROVA_ZR_MainMenuHandler::CreateCarshere() {
  const auto cars = TROVA_ZR_PlayerCars::Instance();
  if (!cars) {
    Debug::LogError("The bus catalogue \"ZR_Assets/ZR_PlayerCars\" is missing; the garage has no buses");
    return;
  }
  const Vector3 at = carSpawnLocation ? carSpawnLocation->position() : Vector3{};
  const Quaternion rot = carSpawnLocation ? carSpawnLocation->rotation() : Quaternion::identity();
  createdCars.assign(cars->cars.size(), {});
  currentCarControllers.assign(cars->cars.size(), {});
  currentModAppliers.assign(cars->cars.size(), {});
  for (size_t i = 0; i < cars->cars.size(); ++i) {
    const auto& tpl = cars->cars[i].playerCar;
    if (!tpl) continue;
    TROVA_GVM_CarControllerV3* car = TROVA_GVM::SpawnGVM(*tpl, at, rot, false, false, false);
    if (!car) continue;
    // A display copy stands on the turntable, turned by the garage and never by physics, its
    // wheels as the model has them (their physics would read the turning as a skid: smoke, a
    // screech and skid marks in the showroom).
    if (RigidBody* body = car->rigid()) body->isKinematic = true;
    for (TROVA_GVM_WheelCollider* w : car->GetComponentsInChildren<TROVA_GVM_WheelCollider>(true)) w->SetEnabled(false);
    createdCars[i] = car->gameObject();
    currentCarControllers[i] = car;
    currentModAppliers[i] = car->GetComponent<TROVA_ZR_ModApplier>();
    // Every copy starts hidden; SpawnCar then activates the one at carIndex.
    car->gameObject()->SetActive(false);
  }
}

// Creates nothing: it makes the screen agree with carIndex and the ownership keys, so it has to
// run after each change of either. An index outside the catalogue leaves everything as it was.
void TROVA_ZR_MainMenuHandler::SpawnCar() {
  const auto cars = TROVA_ZR_PlayerCars::Instance();
  const TROVA_ZR_PlayerCars::Cars* entry = cars ? cars->At(carIndex) : nullptr;
  if (!entry) return;
  const std::string owned = OwnedKey(carIndex);
  // A free or unlocked bus is written as owned when it is shown, so the other ownership checks
  // need to look only at the key and not at price or unlocked.
  if (!owned.empty() && (entry->price <= 0 || entry->unlocked)) purchase::Own(owned);
  ui::Text* buyText = buyCarButton ? buyCarButton->GetComponentInChildren<ui::Text>(true) : nullptr;
  if (!owned.empty() && PlayerPrefs::GetInt(owned) == 1) {
    if (buyText) buyText->text = "";
    ShowMenuPart(buyCarButton, false);
    ShowMenuPart(selectCarButton, true);
    ShowMenuPart(modCarPanel, true);
  } else {
    ShowMenuPart(selectCarButton, false);
    ShowMenuPart(modCarPanel, false);
    ShowMenuPart(buyCarButton, true);
    if (buyText) buyText->text = "BUY FOR\n" + ToString(entry->price, "F0");
  }
  const Vector3 at = carSpawnLocation ? carSpawnLocation->position() : Vector3{};
  const Quaternion rot = carSpawnLocation ? carSpawnLocation->rotation() : Quaternion::identity();
  for (size_t i = 0; i < createdCars.size(); ++i) {
    // Buses being hidden also go back to the spawn pose, so one that was turned on display starts
    // straight the next time. The shown bus is left out, so the refresh after buying it does not
    // make it jump.
    GameObject* bus = createdCars[i];
    if (!bus || static_cast<int>(i) == carIndex) continue;
    bus->SetActive(false);
    bus->transform()->SetPositionAndRotation(at, rot);
  }
  if (carIndex < static_cast<int>(createdCars.size())) {
    if (GameObject* bus = createdCars[static_cast<size_t>(carIndex)]) bus->SetActive(true);
    // For an empty slot this is an empty handle, which Update reads as no bus and so no
    // modification panel.
    currentCar = currentCarControllers[static_cast<size_t>(carIndex)];
  }
}

void TROVA_ZR_MainMenuHandler::PositiveCarIndexhere() {
  const int n = static_cast<int>(createdCars.size());
  if (n == 0) return;
  // Wraps at the end: with 10 buses, index 9 is followed by 0. Empty slots count as well, so the
  // index stays in step with the catalogue.
  carIndex = carIndex + 1 >= n ? 0 : carIndex + 1;
  SpawnCar();
}

void TROVA_ZR_MainMenuHandler::NegativeCarIndexhere() {
  const int n = static_cast<int>(createdCars.size());
  if (n == 0) return;
  // Wraps the other way: with 10 buses, index 0 is followed by 9.
  carIndex = carIndex <= 0 ? n - 1 : carIndex - 1;
  SpawnCar();
}

void TROVA_ZR_MainMenuHandler::BuyCar() {
  const auto cars = TROVA_ZR_PlayerCars::Instance();
  const TROVA_ZR_PlayerCars::Cars* entry = cars ? cars->At(carIndex) : nullptr;
  const std::string owned = OwnedKey(carIndex);
  // Ownership is checked here too and not left to the hidden buy button, so a repeated press
  // cannot charge twice for one bus.
  if (!entry || owned.empty() || busy_ || ShownCarOwned()) return;
  // The grant runs inside Buy, after the coins are taken and before the save, so the charge and
  // the ownership key share one save. Capturing by reference works because Buy calls the grant
  // before it returns.
  if (!purchase::Buy(entry->price, [&] { purchase::Own(owned); })) {
    // This is a different object from notenoughmoney: this one answers a bus purchase, the other a
    // race fee.
    ShowMenuPart(NotEnoughmoney, true);
    return;
  }
  SpawnCar();
}

void TROVA_ZR_MainMenuHandler::SelectCarhere() {
  // Only a bus the player owns becomes the one driven.
  if (ShownCarOwned()) PlayerPrefs::SetInt(PrefKeys::SelectedPlayerCarIndex, carIndex);
}

// Works as a toggle: an open panel is closed and nothing else changes, while a closed one first
// closes all the panels listed below. The quit popup and the privacy notice are not in that list
// and stay as they are.
void TROVA_ZR_MainMenuHandler::EnableMenuhere(GameObject* activeMenu) {
  if (!activeMenu) return;
  if (activeMenu->activeSelf()) {
    activeMenu->SetActive(false);
    return;
  }
  for (const Handle<GameObject>* m : {&optionsMenu, &optionsMenu_PP, &carSelectionMenu, &modsSelectionMenu, &sceneSelectionMenu,
                                      &coinsMenu, &creditsMenu, &loadingScreen, &multimodepanel, &MODELEVEL})
    ShowMenuPart(*m, false);
  activeMenu->SetActive(true);
  if (activeMenu == modsSelectionMenu.get()) BestScoreshere();
  if (activeMenu == optionsMenu.get() || activeMenu == optionsMenu_PP.get()) {
    Interstitial();
    const auto props = TROVA_ZR_LaneRunnerProperties::Instance();
    // Whichever of the two options panels was asked for, this setting decides which one ends up
    // open. With it on, a request for optionsMenu ends with optionsMenu_PP showing.
    const bool pp = props && props->usePostProcessingImageEffects;
    ShowMenuPart(optionsMenu_PP, pp);
    ShowMenuPart(optionsMenu, !pp);
  }
}

void TROVA_ZR_MainMenuHandler::BestScoreshere() {
  const std::pair<const Handle<ui::Text>*, std::string_view> rows[] = {{&bestScoreOneWay, PrefKeys::bestScoreOneWay},
                                                                       {&bestScoreTwoWay, PrefKeys::bestScoreTwoWay},
                                                                       {&bestScoreTimeLeft, PrefKeys::bestScoreTimeAttack},
                                                                       {&bestScoreBomb, PrefKeys::bestScoreBomb}};
  for (const auto& [text, key] : rows)
    if (ui::Text* t = *text) t->text = "BEST SCORE\n" + std::to_string(PlayerPrefs::GetInt(key));
}

// A "sinmul" of 0 leads to the mode selection and 1 to the multiplayer panel; any other value
// opens nothing.
void TROVA_ZR_MainMenuHandler::EnableMenuSM() {
  if (PlayerPrefs::GetInt(PrefKeys::sinmul) == 0) {
    EnableMenuhere(modsSelectionMenu);
    BestScoreshere();
  } else if (PlayerPrefs::GetInt(PrefKeys::sinmul) == 1) {
    EnableMenuhere(multimodepanel);
  }
}

void TROVA_ZR_MainMenuHandler::SingleMultiplayer() {
  const ui::EventSystem* events = ui::EventSystem::Find();
  const GameObject* selected = events ? events->currentSelectedGameObject() : nullptr;
  // The pressed button is known only from the event system's selection and its object name, so
  // renaming that object in the scene makes this action do nothing.
  if (!selected || selected->name != "SinglePlayer") return;
  if (IMGsPRITES.size() >= 2) {
    if (Single) Single->image()->sprite = IMGsPRITES[0];
    if (Multiple) Multiple->image()->sprite = IMGsPRITES[1];
  }
  PlayerPrefs::SetInt(PrefKeys::sinmul, 0);
}

void TROVA_ZR_MainMenuHandler::multiplayerScene() {
  Interstitial();
  EnableMenuhere(multimodepanel);
}

void TROVA_ZR_MainMenuHandler::SelectModehere(int mode) { PlayerPrefs::SetInt(PrefKeys::SelectedModeIndex, mode); }

void TROVA_ZR_MainMenuHandler::SelectScenehere(int levelIndex) {
  if (busy_) return;
  // Set before the delay and not at the load itself, since a second press within those three
  // seconds would otherwise start a second wait.
  busy_ = true;
  SelectCarhere();
  EnableMenuhere(loadingScreen);
  StartCoroutine("wait", wait(levelIndex));
  Interstitial();
  Banner();
}

Routine TROVA_ZR_MainMenuHandler::wait(int indexss) {
  co_await WaitForSeconds(kLoadDelay);
  // Choices such as the bus and the mode were only set in the store by their actions; this writes
  // them out before the scene is left.
  PlayerPrefs::Save();
  async = SceneManager::LoadSceneAsync(indexss);
  if (!async) {
    busy_ = false;  // no such scene: the menu stays usable
    ShowMenuPart(loadingScreen, false);
    co_return;
  }
  StartCoroutine("ShowLoad", ShowLoad());
}

Routine TROVA_ZR_MainMenuHandler::ShowLoad() {
  // The switch waits for one picture of the finished preparation on the loading screen. (The
  // load is the member, not a parameter: a routine keeps no object parameters of its own.)
  if (!async) co_return;
  // Without this the new scene could take over as soon as it was ready, before the loading screen
  // had drawn the final progress.
  async->allowSceneActivation = false;
  // 0.9 is taken as ready because activation is still held back at this point. The test for an
  // empty async lets the routine finish if the member is cleared during the wait.
  co_await WaitUntil([this] { return !async || async->progress >= 0.9f; });
  co_await NextFrame();
  if (async) async->allowSceneActivation = true;
}

void TROVA_ZR_MainMenuHandler::easy() { PayFee(kEasy); }
void TROVA_ZR_MainMenuHandler::medium() { PayFee(kMedium); }
void TROVA_ZR_MainMenuHandler::hard() { PayFee(kHard); }

void TROVA_ZR_MainMenuHandler::PayFee(const Difficulty& d) {
  if (busy_) return;
  if (!purchase::CanAfford(d.fee)) {
    ShowMenuPart(notenoughmoney, true);
    return;
  }
  Interstitial();
  Banner();
  // Needed by both ways on: StartPaidRace takes its fee from chosen_, and PlayLevelhere refuses to
  // start while the fee there is 0.
  chosen_ = d;
  // EnableMenuhere would close a selection that is already open, so it is called only for a closed
  // one; picking another difficulty then just replaces chosen_.
  if (GameObject* levels = MODELEVEL) {
    // The fee waits for the race itself: leaving the level selection costs nothing.
    if (!levels->activeSelf()) EnableMenuhere(levels);
    return;
  }
  StartPaidRace(kRaceScene);
}

void TROVA_ZR_MainMenuHandler::PlayLevelhere(int buildIndex) {
  if (busy_ || chosen_.fee <= 0) return;
  // Build index 9 gives level 1 and 28 gives level 20. The race scene, 7, gives -1 and passes only
  // through its own test below, while 8 gives 0 and is refused.
  const int level = buildIndex - kFirstLevelScene + 1;
  const bool isLevel = level >= 1 && level <= PrefKeys::LevelCount;
  if (!isLevel && buildIndex != kRaceScene) return;
  if (isLevel && PlayerPrefs::GetInt(PrefKeys::Level(level)) != 1) return;  // bought levels only
  // Checked again because coins may have been spent between choosing the difficulty and starting
  // the race.
  if (!purchase::CanAfford(chosen_.fee)) {
    ShowMenuPart(notenoughmoney, true);
    return;
  }
  StartPaidRace(buildIndex);
}

// The caller must have just checked that the balance covers chosen_.fee, because the wait starts
// whatever Buy returns. The fee and the scene go into members since waitfor takes no parameters
// and reads them after its delay.
void TROVA_ZR_MainMenuHandler::StartPaidRace(int buildIndex) {
  const Difficulty d = chosen_;
  busy_ = true;
  pendingFee_ = d.fee;
  raceScene_ = buildIndex;
  StartCoroutine("waitfor", waitfor());
  // The difficulty is written as part of the purchase, so it is saved together with the fee: hard
  // takes 2000 coins and stores 3.
  purchase::Buy(d.fee, [d] { PlayerPrefs::SetInt(PrefKeys::mullevel, d.level); });
}

Routine TROVA_ZR_MainMenuHandler::waitfor() {
  ShowMenuPart(loadingScreen, true);
  co_await WaitForSeconds(kLoadDelay);
  async = SceneManager::LoadSceneAsync(raceScene_);
  if (!async) {
    // No race to go to: the fee goes back rather than being lost.
    purchase::Credit(pendingFee_);
    ShowMenuPart(loadingScreen, false);
    busy_ = false;
    pendingFee_ = 0;
    co_return;
  }
  // The load has started, so there is nothing left to refund.
  pendingFee_ = 0;
  StartCoroutine("ShowLoad", ShowLoad());
}

// Free entry to the race scene: no fee, no delay and no ShowLoad, so activation is not held back.
// The stored "mullevel" stays as it was.
void TROVA_ZR_MainMenuHandler::RewardScene() {
  if (busy_) return;
  busy_ = true;
  async = SceneManager::LoadSceneAsync(kRaceScene);
  if (!async) busy_ = false;
}

void TROVA_ZR_MainMenuHandler::QuitGame() { ShowMenuPart(quitpopup, true); }
void TROVA_ZR_MainMenuHandler::noQuit() { ShowMenuPart(quitpopup, false); }
void TROVA_ZR_MainMenuHandler::ExitGame() { Application::Quit(); }

void TROVA_ZR_MainMenuHandler::press() {
  for (const auto& g : Buttonstohide) ShowMenuPart(g, false);
}

void TROVA_ZR_MainMenuHandler::OK() {
  ShowMenuPart(PrivacyPolicy, false);
  PlayerPrefs::SetInt(PrefKeys::Privacy, 1);
  PlayerPrefs::Save();
}

void TROVA_ZR_MainMenuHandler::back() { SceneManager::LoadScene(1); }

// Stores the shown bus as the selected one, if it is owned, before loading the scene; back loads
// the same scene without storing it.
void TROVA_ZR_MainMenuHandler::Mainmenu() {
  SelectCarhere();
  SceneManager::LoadScene(1);
}

namespace {
// Takes a pointer to a string member of WebPages, so one function serves all four link buttons. A
// missing asset or an empty address ends in a logged warning and opens nothing.
void OpenWebPage(std::string WebPages::*page) {
  const auto pages = WebPages::Instance();
  if (!pages || (*pages.*page).empty()) {
    Debug::LogWarning("No web page is set for this button (\"Menu/WebPages\")");
    return;
  }
  Application::OpenURL(*pages.*page);
}
}  // namespace

void TROVA_ZR_MainMenuHandler::Rateus() { OpenWebPage(&WebPages::storePage); }
void TROVA_ZR_MainMenuHandler::MoreGames() { OpenWebPage(&WebPages::makerPage); }
void TROVA_ZR_MainMenuHandler::privacy() { OpenWebPage(&WebPages::privacyPolicy); }
void TROVA_ZR_MainMenuHandler::DunehopAd() { OpenWebPage(&WebPages::otherGame); }

void TROVA_ZR_MainMenuHandler::zoomedCamOn() {
  ShowMenuPart(UICanvas, false);
  // The two flags must never both be set, or Update would zoom in and out in the same frame. The
  // other direction's routine is stopped as well, since its delayed swap would otherwise leave the
  // wrong button showing after two quick presses.
  ischecked = true;
  ischecked1 = false;
  StopCoroutine("zoombuttonOFFfunc");
  StartCoroutine("zoombuttonOnfunc");
}

void TROVA_ZR_MainMenuHandler::zoomedCamOFF() {
  ShowMenuPart(UICanvas, true);
  ischecked = false;
  ischecked1 = true;
  StopCoroutine("zoombuttonOnfunc");
  StartCoroutine("zoombuttonOFFfunc");
}

Routine TROVA_ZR_MainMenuHandler::zoombuttonOnfunc() {
  // Outlasts the zoom, which needs at most one second for its 10 degrees, so the opposite button
  // appears only once the camera is at rest.
  co_await WaitForSeconds(1.5f);
  ShowMenuPart(zoombuttonoff, true);
  ShowMenuPart(zoonbuttonOn, false);
}

Routine TROVA_ZR_MainMenuHandler::zoombuttonOFFfunc() {
  co_await WaitForSeconds(1.5f);
  ShowMenuPart(zoonbuttonOn, true);
  ShowMenuPart(zoombuttonoff, false);
}

void TROVA_ZR_MainMenuHandler::Interstitial() {
  // With no ad object present the request is skipped and the menu carries on as usual.
  if (admob::instance) admob::instance->ShowAdmobInterstitial();
}
void TROVA_ZR_MainMenuHandler::Banner() {
  if (admob::instance) admob::instance->RequestBanner();
}
void TROVA_ZR_MainMenuHandler::showinter() { Interstitial(); }
void TROVA_ZR_MainMenuHandler::show1inter() { Interstitial(); }
void TROVA_ZR_MainMenuHandler::showads() { Interstitial(); }

void TROVA_ZR_MainMenuHandler::CarNames() {
  ui::Text* t = busesName;
  if (!t) return;
  if (const char* name = CarName(carIndex)) t->text = name;
}
