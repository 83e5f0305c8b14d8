/*
 * Builds the menu pieces that hang off a canvas transform or stand alone in the scene: music
 * tracks, the sound panel, the controls text, and the extras around the menu. The builders create
 * widgets, attach the components that drive them and join the two with click listeners or messages
 * sent by method name. AddMenuMusicPlayer runs first, since its result is what BuildSoundSettings
 * wires to the switch and the NEXT button. AddMenuExtras stands apart from the music and relies on
 * creation order for what covers what.
 */
#include "content/menu/menu_extras.h"

#include <string>

#include "career/my_rewards.h"
#include "career/online_extras.h"
#include "career/online_settings.h"
#include "career/sound_controller.h"
#include "career/sound_settings.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/services/application.h"
#include "engine/ui/build.h"

using namespace engine;
using ui::Placement;
using ui::TextAnchor;

namespace content {

namespace {
const Color kAccent = Color::FromBytes(247, 147, 30);
const Color kButton(0.16f, 0.2f, 0.28f, 0.95f);
const Color kWindow(0.04f, 0.06f, 0.09f, 0.95f);
const Color kCaption = Color::FromBytes(200, 210, 225);

// The menu's tracks and what the track label calls them.
const char* const kMenuTracks[] = {"MenuMusic1", "MenuMusic2", "GameplayMusic1", "GameplayMusic2", "GameplayMusic3"};
// Entry i titles entry i of kMenuTracks, so both tables must keep the same order and length. The
// length 5 is also written out in AddMenuMusicPlayer and in the NEXT listener.
const char* const kTrackTitles[] = {"Garage", "Showroom", "Open Road", "Overtake", "Night Lanes"};

ui::Button* SideButton(const std::string& name, Transform* parent, const Placement& p, const std::string& label, Color c,
                       int fontSize = 24) {
  ui::Button* b = ui::CreateButton(name, parent, p, label, c, Color::white(), fontSize);
  b->image()->cornerRadius = 12;
  return b;
}

// Returns the text so a caller can hand it to a component that fills it later. Raycasts are off so
// a label does not take clicks meant for a control beneath it.
ui::Text* Caption(const std::string& name, Transform* parent, const Placement& p, const std::string& text, int size = 22,
                  Color c = kCaption, TextAnchor a = TextAnchor::MiddleLeft) {
  ui::Text* t = ui::CreateText(name, parent, p, text, size, c, a);
  t->raycastTarget = false;
  return t;
}

// The dim shade is the root of the prompt, so switching that one object hides the box and both
// buttons together. It is returned hidden, and whoever holds the pointer has to activate it.
GameObject* BuildReviewPrompt(Transform* root) {
  ui::Image* shade = ui::CreateImage("ReviewPrompt", root, Placement::Stretch(), Color(0, 0, 0, 0.55f));
  ui::Image* box = ui::CreateImage("Box", shade->transform(), Placement::Anchored({0.5f, 0.5f}, {0, 0}, {620, 260}), kWindow);
  box->cornerRadius = 18;
  Transform* b = box->transform();
  Caption("Question", b, Placement::Anchored({0.5f, 1}, {0, -30}, {560, 44}), "Enjoying Lane Runner?", 32, Color::white(),
          TextAnchor::MiddleCenter);
  Caption("Why", b, Placement::Anchored({0.5f, 1}, {0, -84}, {560, 36}), "A review helps other drivers find the game.", 22, kCaption,
          TextAnchor::MiddleCenter);
  GameObject* prompt = shade->gameObject();
  ui::Button* rate = SideButton("RateButton", b, Placement::Anchored({0.5f, 0}, {-120, 34}, {200, 56}), "RATE", kAccent);
  rate->onClick.AddListener(rate, [prompt] {
    // The address is read at the click, not when the prompt is built, so a later change to the
    // settings still counts.
    Application::OpenURL(OnlineSettings::Get().storePage);
    prompt->SetActive(false);
  });
  ui::Button* later = SideButton("LaterButton", b, Placement::Anchored({0.5f, 0}, {120, 34}, {200, 56}), "LATER", kButton);
  later->onClick.AddListener(later, [prompt] { prompt->SetActive(false); });
  prompt->SetActive(false);
  return prompt;
}

// The labels start empty and are handed to two components on the panel's own object, one for the
// place and one for the temperature.
void BuildOnlineLine(Transform* root, const Placement& at) {
  ui::Image* panel = ui::CreateImage("OnlinePanel", root, at, Color(0.04f, 0.06f, 0.09f, 0.75f));
  panel->cornerRadius = 12;
  panel->raycastTarget = false;
  Transform* p = panel->transform();
  auto* locating = panel->gameObject()->AddComponent<TROVA_Locating>();
  locating->textState = Caption("State", p, Placement::Anchored({0, 1}, {16, -8}, {250, 30}), "", 20, Color::white());
  locating->textCity = Caption("City", p, Placement::Anchored({0, 1}, {16, -34}, {250, 28}), "", 20, Color::white());
  locating->textCountry = Caption("Country", p, Placement::Anchored({0, 1}, {16, -60}, {170, 26}), "", 18, kCaption);
  locating->textContinent = Caption("Continent", p, Placement::Anchored({0, 1}, {186, -60}, {100, 26}), "", 18, kCaption);
  auto* sky = panel->gameObject()->AddComponent<TROVA_Skytem>();
  sky->tem = Caption("Temperature", p, Placement::Anchored({1, 0.5f}, {-36, 0}, {80, 50}), "", 36, Color::white(),
                     TextAnchor::MiddleRight);
  sky->sign = Caption("Degrees", p, Placement::Anchored({1, 0.5f}, {-12, 6}, {24, 40}), "", 28, Color::white());
}
}  // namespace

// Makes one child per clip in the order given; AddMenuMusicPlayer depends on that order. The count
// must not exceed the array's length, and a count of zero gives a parent with no tracks.
GameObject* AddMenuMusic(const char* const* clipNames, int count) {
  GameObject* music = GameObject::Create("Music");
  for (int i = 0; i < count; ++i) {
    GameObject* track = GameObject::Create(std::string("Track") + std::to_string(i + 1), music->transform());
    auto* source = track->AddComponent<AudioSource>();
    source->clip = Resources::Find<AudioClip>(clipNames[i]);
    source->loop = true;
    source->volume = 0.6f;
    source->ignoreListenerPause = true;
    track->AddComponent<SceneMusic>();
    // Only the first track stays active, so the looping sources do not all play at once.
    if (i > 0) track->SetActive(false);
  }
  return music;
}

MenuMusic AddMenuMusicPlayer() {
  MenuMusic m;
  m.music = AddMenuMusic(kMenuTracks, 5);
  m.tracks = m.music->AddComponent<TROVA_ChangeMusic>();
  // Slot i takes child i, which plays kMenuTracks[i]. kTracks must therefore not exceed the five
  // children made above.
  for (int i = 0; i < TROVA_ChangeMusic::kTracks; ++i) m.tracks->aud[static_cast<size_t>(i)] = m.music->transform()->GetChild(i)->gameObject();
  return m;
}

// The tracks pointer may be null: the NEXT button is then still drawn but does nothing, and the
// title stays at the first entry.
void BuildSoundSettings(Transform* panel, const MenuMusic& music) {
  auto* sound = panel->gameObject()->AddComponent<TROVA_SoundController>();
  sound->Musicgameobject = music.music;
  TROVA_ChangeMusic* tracks = music.tracks;
  Caption("MusicCaption", panel, Placement::Anchored({0, 1}, {20, -20}, {200, 40}), "MUSIC AND SOUND", 20);
  // The switch: one button shown at a time, each naming the state it is in.
  ui::Button* off = SideButton("MusicOffButton", panel, Placement::Anchored({1, 1}, {-20, -16}, {170, 48}), "OFF", kButton, 20);
  // The label names the present state, so the button reading OFF sends MusicON and the one reading
  // ON sends MusicOFF. Both share one placement, and the controller gets both objects below to
  // swap them.
  off->onClick.AddMessage(sound, "MusicON");
  ui::Button* on = SideButton("MusicOnButton", panel, Placement::Anchored({1, 1}, {-20, -16}, {170, 48}), "ON", kAccent, 20);
  on->onClick.AddMessage(sound, "MusicOFF");
  sound->musicbutton1 = off->gameObject();
  sound->musicbutton2 = on->gameObject();

  Caption("VolumeCaption", panel, Placement::Anchored({0, 1}, {20, -84}, {200, 40}), "VOLUME", 20);
  ui::Slider* volume = ui::CreateSlider("VolumeSlider", panel, Placement::Anchored({1, 1}, {-20, -92}, {260, 26}), 0, 1,
                                        SoundSettings::Volume());
  // The slider is created at the stored volume before this listener is added, so only later
  // changes are written back.
  volume->onValueChanged.AddListener(volume, [](float v) { SoundSettings::SetVolume(v); });

  Caption("TrackCaption", panel, Placement::Anchored({0, 1}, {20, -148}, {200, 40}), "MUSIC TRACK", 20);
  ui::Text* title = Caption("TrackTitle", panel, Placement::Anchored({1, 1}, {-200, -148}, {140, 40}), kTrackTitles[0], 20,
                            Color::white(), TextAnchor::MiddleRight);
  ui::Button* next = SideButton("NextTrackButton", panel, Placement::Anchored({1, 1}, {-20, -144}, {170, 48}), "NEXT", kButton, 20);
  if (tracks) {
    next->onClick.AddMessage(tracks, "ChangeMusichere");
    // Turns the counter into a title index one lower, wrapping at the start: counter 1 gives (1 +
    // 4) % 5 = 0, "Garage", and counter 0 gives 4, "Night Lanes". Adding 4 rather than subtracting
    // 1 keeps the index from going negative. The listener is added after the message because it
    // needs the counter as the track change leaves it.
    next->onClick.AddListener(title, [title, tracks] { title->text = kTrackTitles[(tracks->counter + 4) % 5]; });
  }
}

// The text is fixed, not read from the key bindings, so a changed binding must be edited here too.
void BuildControlsHelp(Transform* panel, const Placement& p) {
  Caption("ControlsText", panel, p,
          "Gas: W or Up    Brake: S or Down    Steer: A/D or Left/Right\n"
          "Handbrake: Space    Nitrous: F or Left Shift    Horn: L\n"
          "Indicators: Q and E    Hazards: Z    Engine: I\n"
          "A game controller drives too: triggers, left stick, A for nitrous, B for the handbrake.\n"
          "Menus: arrows or the d-pad to choose, Enter or A to press, Escape or B to go back.",
          15, Color::white(), TextAnchor::UpperLeft)
      ->lineSpacing = 1.35f;
}

// A null parent in the layout puts that button on the root. The online line, prompt, calendar and
// toast go on the root regardless, in an order that decides which covers which.
void AddMenuExtras(Transform* root, const MenuExtrasLayout& layout) {
  ui::Button* daily = SideButton("DailyRewardButton", layout.dailyRewardParent ? layout.dailyRewardParent : root, layout.dailyReward,
                                 "DAILY REWARD", kAccent, 20);
  ui::Button* share = SideButton("ShareButton", layout.shareParent ? layout.shareParent : root, layout.share, "SHARE THE GAME", kButton, 22);

  BuildOnlineLine(root, layout.onlineLine);
  auto* sharer = share->gameObject()->AddComponent<TROVA_ShareButton>();
  share->onClick.AddMessage(sharer, "OnAndroidTextSharingClick");

  auto* review = root->gameObject()->AddComponent<TROVA_Reviewhere>();
  review->prompt = BuildReviewPrompt(root);

  // The calendar last, so its panel covers the rest when it opens by itself.
  const DailyRewardsPanel panel = BuildDailyRewardsPanel(root);
  auto* rewards = panel.calendar->gameObject()->AddComponent<MyRewards>();
  rewards->rewardtext = panel.rewardText;
  rewards->calendar = panel.calendar;
  // The claimed day passes from the calendar to MyRewards, which holds the reward text and the
  // calendar set just above.
  panel.calendar->onClaimPrize.AddListener(rewards, [rewards](int day) { rewards->OnClaimPrizeDailyRewards(day); });
  daily->onClick.AddMessage(panel.calendar, "OpenPanel");

  // The share toast over everything else.
  ui::Text* toast = ui::CreateText("ShareToast", root, Placement::Anchored({0.5f, 0}, {0, 40}, {700, 44}), "", 24, Color::white());
  toast->raycastTarget = false;
  toast->gameObject()->SetActive(false);
  // The share component was made before the toast, which had to wait to be created last, so the
  // pointer is filled in here.
  sharer->toast = toast;
}

}  // namespace content
