#pragma once
// The menu's four small features that reach outside the game: sharing a link to the game, the
// review counter, and the lookups of the player's country and of the temperature. None of them
// affects play; each shows its result in a text of the menu. The lookups run over engine/net
// (worker threads, results handed to the main thread), so no frame ever waits on the network; a
// lookup whose address is not set (the default) shows its offline text at once.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_instance.h"
#include "engine/net/http.h"
#include "engine/ui/text.h"

// Hands a link to the game to the player's other programs: on the desktop the clipboard, and
// `toast` (ours) says so for a moment.
class TROVA_ShareButton : public engine::Component {
 public:
  std::string subject = "TROVA:Lane Runner";
  std::string body;  // the store page (a setting) when the button is made
  engine::Handle<engine::ui::Text> toast;
  float toastSeconds = 2.5f;  // real time, so it also goes away in a paused game

  TROVA_ShareButton();
  void OnAndroidTextSharingClick();
  void OniOSTextSharingClick() {}

  const engine::MethodTable* methods() const override;
  void OnDisable() override;

 private:
  engine::Routine ShareAtEndOfFrame();
};

// Counts the starts of the screen it sits on ("TimesCount") and asks for a review every fifth.
class TROVA_Reviewhere : public engine::Component {
 public:
  int a = 0;  // the count after the latest start
  // Ours: what the request shows (a panel asking for a review); nothing when unset.
  engine::Handle<engine::GameObject> prompt;

  void Review();
  engine::Routine RequestReviews();

  const engine::MethodTable* methods() const override;
  void Start() override;
};

class TROVA_Rating : public engine::Component {
 public:
  void Rate() {}
  void MoreGames() {}
  const engine::MethodTable* methods() const override;
};

// What the IP-geolocation reply is read into: members matched by name, absent ones empty; a
// number is kept as its text, any other kind is left empty. Each is cut to kMaxFieldBytes.
struct TROVA_Country {
  static constexpr size_t kMaxFieldBytes = 120;
  std::string businessName, businessWebsite, city, continent, country, countryCode, ipName, ipType, isp, lat, lon, org, query,
      region, status;

  // Null when `text` is not a JSON object.
  static std::optional<TROVA_Country> Parse(std::string_view text);
};

class TROVA_Locating : public engine::Component {
 public:
  engine::Handle<engine::ui::Text> textState, textContinent, textCountry, textCity;
  std::string cityname;  // the last city found
  std::string url;       // ours: the endpoint; empty means the setting's

  static TROVA_Locating* Instance() { return instance_.get(); }
  engine::Routine DetectCountry();

  const engine::MethodTable* methods() const override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  void ShowOffline();
  static inline engine::SceneInstance<TROVA_Locating> instance_;
  std::shared_ptr<engine::HttpRequest> request_;
};

class TROVA_Skytem : public engine::Component {
 public:
  engine::Handle<engine::ui::Text> tem, sign;
  std::string url;  // ours: the endpoint; empty means the setting's

  engine::Routine ProcessRequest(std::string uri);

  // What a reply body shows: the whole degrees of "temp_c" truncated toward zero ("0" when it
  // does not read as a float a whole degree count can hold), or null when the body is not a JSON
  // object (shown blank).
  static std::optional<std::string> DegreesFromReply(std::string_view body);

  void OnDisable() override;
  void Start() override;

 private:
  void ShowBlank();
  std::shared_ptr<engine::HttpRequest> request_;
};
