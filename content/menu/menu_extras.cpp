#include "content/menu/menu_extras.h"

#include <string>

#include "career/my_rewards.h"
#include "career/online_extras.h"
#include "career/online_settings.h"
#include "career/settings_tabs.h"
#include "career/sound_controller.h"
#include "career/sound_settings.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/render/quality.h"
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
const char* const kTrackTitles[] = {"Garage", "Showroom", "Open Road", "Overtake", "Night Lanes"};

ui::Button* SideButton(const std::string& name, Transform* parent, const Placement& p, const std::string& label, Color c,
                       int fontSize = 24) {
  ui::Button* b = ui::CreateButton(name, parent, p, label, c, Color::white(), fontSize);
  b->image()->cornerRadius = 12;
  return b;
}

ui::Text* Caption(const std::string& name, Transform* parent, const Placement& p, const std::string& text, int size = 22,
                  Color c = kCaption, TextAnchor a = TextAnchor::MiddleLeft) {
  ui::Text* t = ui::CreateText(name, parent, p, text, size, c, a);
  t->raycastTarget = false;
  return t;
}

// The graphics tab: the engine's three lightest-to-richest levels the game offers.
class GraphicsChoice final : public Component {
 public:
  std::vector<Handle<ui::Button>> buttons;  // level 0, 1, 2
  void Update() override {
    const int level = QualitySettings::GetQualityLevel();
    for (size_t i = 0; i < buttons.size(); ++i)
      if (buttons[i]) buttons[i]->image()->color = static_cast<int>(i) == level ? kAccent : kButton;
  }
};

void BuildGeneralTab(Transform* panel, TROVA_SoundController* sound, TROVA_ChangeMusic* tracks) {
  Caption("MusicCaption", panel, Placement::Anchored({0, 1}, {30, -30}, {200, 40}), "MUSIC AND SOUND");
  // The switch: one button shown at a time, each naming the state it is in.
  ui::Button* off = SideButton("MusicOffButton", panel, Placement::Anchored({1, 1}, {-30, -24}, {200, 52}), "OFF", kButton);
  off->onClick.AddMessage(sound, "MusicON");
  ui::Button* on = SideButton("MusicOnButton", panel, Placement::Anchored({1, 1}, {-30, -24}, {200, 52}), "ON", kAccent);
  on->onClick.AddMessage(sound, "MusicOFF");
  sound->musicbutton1 = off->gameObject();
  sound->musicbutton2 = on->gameObject();

  Caption("VolumeCaption", panel, Placement::Anchored({0, 1}, {30, -100}, {200, 40}), "VOLUME");
  ui::Slider* volume = ui::CreateSlider("VolumeSlider", panel, Placement::Anchored({1, 1}, {-30, -108}, {300, 26}), 0, 1,
                                        SoundSettings::Volume());
  volume->onValueChanged.AddListener(volume, [](float v) { SoundSettings::SetVolume(v); });

  Caption("TrackCaption", panel, Placement::Anchored({0, 1}, {30, -170}, {200, 40}), "MUSIC TRACK");
  ui::Text* title = Caption("TrackTitle", panel, Placement::Anchored({1, 1}, {-250, -170}, {200, 40}), kTrackTitles[0], 22,
                            Color::white(), TextAnchor::MiddleRight);
  ui::Button* next = SideButton("NextTrackButton", panel, Placement::Anchored({1, 1}, {-30, -164}, {200, 52}), "NEXT", kButton);
  next->onClick.AddMessage(tracks, "ChangeMusichere");
  next->onClick.AddListener(title, [title, tracks] { title->text = kTrackTitles[(tracks->counter + 4) % 5]; });
}

void BuildControlsTab(Transform* panel) {
  Caption("ControlsText", panel, Placement::Stretch(30, 20, 30, 20),
          "Gas: W or Up    Brake: S or Down    Steer: A/D or Left/Right\n"
          "Handbrake: Space    Nitrous: F or Left Shift    Horn: L\n"
          "Indicators: Q and E    Hazards: Z    Engine: I\n"
          "A game controller drives too: triggers, left stick, A for nitrous, B for the handbrake.\n"
          "The mouse works the on-screen controls like a finger.",
          20, Color::white(), TextAnchor::UpperLeft)
      ->lineSpacing = 1.45f;
}

void BuildQualityTab(Transform* panel) {
  Caption("QualityCaption", panel, Placement::Anchored({0, 1}, {30, -30}, {600, 40}), "GRAPHICS");
  auto* choice = panel->gameObject()->AddComponent<GraphicsChoice>();
  const char* const names[] = {"LOW", "MEDIUM", "HIGH"};
  for (int i = 0; i < 3; ++i) {
    ui::Button* b = SideButton(std::string("Quality") + names[i], panel,
                               Placement::Anchored({0, 1}, {30.0f + static_cast<float>(i) * 210, -90}, {190, 56}), names[i], kButton);
    b->onClick.AddListener(b, [i] { QualitySettings::SetQualityLevel(i); });
    choice->buttons.emplace_back(b);
  }
}

void BuildSettingsWindow(Transform* root, GameObject* music, TROVA_ChangeMusic* tracks) {
  ui::Image* shade = ui::CreateImage("SettingsWindow", root, Placement::Stretch(), Color(0, 0, 0, 0.55f));
  ui::Image* window = ui::CreateImage("Window", shade->transform(), Placement::Anchored({0.5f, 0.5f}, {0, 0}, {760, 460}), kWindow);
  window->cornerRadius = 18;
  Transform* w = window->transform();
  Caption("Title", w, Placement::Anchored({0.5f, 1}, {0, -16}, {600, 46}), "SETTINGS", 34, Color::white(), TextAnchor::MiddleCenter)
      ->fontStyle = ui::FontStyle::Bold;

  auto* sound = shade->gameObject()->AddComponent<TROVA_SoundController>();
  sound->Musicgameobject = music;
  const char* const tabNames[] = {"GENERAL", "CONTROLS", "QUALITY"};
  Handle<GameObject> panels[3];
  for (int i = 0; i < 3; ++i) {
    ui::Image* panel = ui::CreateImage(std::string(tabNames[i]) + "Panel", w, Placement::Stretch(20, 80, 20, 150),
                                       Color(1, 1, 1, 0.04f));
    panel->cornerRadius = 12;
    panel->raycastTarget = false;
    panels[i] = panel->gameObject();
  }
  BuildGeneralTab(panels[0]->transform(), sound, tracks);
  BuildControlsTab(panels[1]->transform());
  BuildQualityTab(panels[2]->transform());
  for (int i = 0; i < 3; ++i) {
    ui::Button* tab = SideButton(std::string(tabNames[i]) + "Tab", w,
                                 Placement::Anchored({0.5f, 1}, {-230.0f + static_cast<float>(i) * 230, -90}, {210, 52}), tabNames[i],
                                 kAccent);
    auto* handler = tab->gameObject()->AddComponent<TROVA_SETTINGSHANDLER>();
    handler->_SETTINGSBUTTON = static_cast<TROVA_SETTINGSHANDLER::SETTINGSBUTTON>(i);
    handler->GENERALPANEL = panels[0];
    handler->CONTROLSPANEL = panels[1];
    handler->QUALITYPANEL = panels[2];
    tab->onClick.AddMessage(handler, "OnClick");
  }
  panels[1]->SetActive(false);
  panels[2]->SetActive(false);
  ui::Button* close = SideButton("CloseSettingsButton", w, Placement::Anchored({0.5f, 0}, {0, 20}, {220, 50}), "CLOSE", kButton);
  GameObject* shadeObject = shade->gameObject();
  close->onClick.AddListener(close, [shadeObject] { shadeObject->SetActive(false); });
  shadeObject->SetActive(false);
}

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
    Application::OpenURL(OnlineSettings::Get().storePage);
    prompt->SetActive(false);
  });
  ui::Button* later = SideButton("LaterButton", b, Placement::Anchored({0.5f, 0}, {120, 34}, {200, 56}), "LATER", kButton);
  later->onClick.AddListener(later, [prompt] { prompt->SetActive(false); });
  prompt->SetActive(false);
  return prompt;
}

void BuildOnlineLine(Transform* root) {
  ui::Image* panel = ui::CreateImage("OnlinePanel", root, Placement::Anchored({1, 0}, {-20, 20}, {360, 92}), Color(0.04f, 0.06f, 0.09f, 0.75f));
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
    if (i > 0) track->SetActive(false);
  }
  return music;
}

void AddMenuExtras(Transform* root, float top) {
  GameObject* music = AddMenuMusic(kMenuTracks, 5);
  auto* tracks = music->AddComponent<TROVA_ChangeMusic>();
  for (int i = 0; i < TROVA_ChangeMusic::kTracks; ++i) tracks->aud[static_cast<size_t>(i)] = music->transform()->GetChild(i)->gameObject();

  ui::Button* daily = SideButton("DailyRewardButton", root, Placement::Anchored({1, 1}, {-20, -top}, {240, 56}), "DAILY REWARD", kAccent);
  ui::Button* settings = SideButton("SettingsButton", root, Placement::Anchored({1, 1}, {-20, -top - 66}, {240, 56}), "SETTINGS", kButton);
  ui::Button* share = SideButton("ShareButton", root, Placement::Anchored({1, 1}, {-20, -top - 132}, {240, 56}), "SHARE", kButton);

  BuildOnlineLine(root);
  auto* sharer = share->gameObject()->AddComponent<TROVA_ShareButton>();
  share->onClick.AddMessage(sharer, "OnAndroidTextSharingClick");

  auto* review = root->gameObject()->AddComponent<TROVA_Reviewhere>();
  review->prompt = BuildReviewPrompt(root);

  BuildSettingsWindow(root, music, tracks);
  GameObject* window = root->Find("SettingsWindow")->gameObject();
  settings->onClick.AddListener(settings, [window] { window->SetActive(true); });

  // The calendar last, so its panel covers the rest when it opens by itself.
  const DailyRewardsPanel panel = BuildDailyRewardsPanel(root);
  auto* rewards = panel.calendar->gameObject()->AddComponent<MyRewards>();
  rewards->rewardtext = panel.rewardText;
  rewards->calendar = panel.calendar;
  panel.calendar->onClaimPrize.AddListener(rewards, [rewards](int day) { rewards->OnClaimPrizeDailyRewards(day); });
  daily->onClick.AddMessage(panel.calendar, "OpenPanel");

  // The share toast over everything else.
  ui::Text* toast = ui::CreateText("ShareToast", root, Placement::Anchored({0.5f, 0}, {0, 40}, {700, 44}), "", 24, Color::white());
  toast->raycastTarget = false;
  toast->gameObject()->SetActive(false);
  sharer->toast = toast;
}

}  // namespace content
