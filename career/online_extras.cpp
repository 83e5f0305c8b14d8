#include "career/online_extras.h"

#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "career/online_settings.h"
#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/services/application.h"
#include "player_data/pref_keys.h"

using namespace engine;
using nlohmann::json;

namespace {
void ShowText(const Handle<ui::Text>& t, std::string_view s) {
  if (t) t->text = s;
}

// At most `most` bytes, never cutting a UTF-8 sequence in two.
std::string Clipped(std::string s, size_t most) {
  if (s.size() <= most) return s;
  size_t end = most;
  while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
  s.resize(end);
  return s;
}

// A JSON object from a reply, or null for anything else (not JSON, an array, a number...).
std::optional<json> ObjectFrom(std::string_view text) {
  json j = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  return j;
}

// A member as text: strings as they are, numbers as written; anything else empty.
std::string MemberText(const json& object, const char* name) {
  const auto it = object.find(name);
  if (it == object.end()) return {};
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number()) return it->dump();
  return {};
}
}  // namespace

// ---- share ----

TROVA_ShareButton::TROVA_ShareButton() : body(OnlineSettings::Get().storePage) {}

const MethodTable* TROVA_ShareButton::methods() const {
  static const MethodTable t = MethodTable()
                                   .Message("OnAndroidTextSharingClick", &TROVA_ShareButton::OnAndroidTextSharingClick)
                                   .Message("OniOSTextSharingClick", &TROVA_ShareButton::OniOSTextSharingClick);
  return &t;
}

void TROVA_ShareButton::OnAndroidTextSharingClick() { StartCoroutine(ShareAtEndOfFrame()); }

Routine TROVA_ShareButton::ShareAtEndOfFrame() {
  co_await WaitForEndOfFrame();
  const ShareResult result = Application::ShareText(subject, body);
  if (!toast) co_return;
  toast->text = result == ShareResult::CopiedToClipboard ? "Link copied - paste it to share" : "Could not share the link";
  toast->gameObject()->SetActive(true);
  co_await WaitForSecondsRealtime(toastSeconds);
  if (toast) toast->gameObject()->SetActive(false);
}

void TROVA_ShareButton::OnDisable() {
  if (toast) toast->gameObject()->SetActive(false);
}

// ---- review counter ----

const MethodTable* TROVA_Reviewhere::methods() const {
  static const MethodTable t =
      MethodTable().Message("Review", &TROVA_Reviewhere::Review).Coroutine("RequestReviews", &TROVA_Reviewhere::RequestReviews);
  return &t;
}

void TROVA_Reviewhere::Start() {
  // Counted wide so a stored count at the top of the range cannot wrap.
  const int64_t count = int64_t{PlayerPrefs::GetInt(PrefKeys::TimesCount)} + 1;
  a = static_cast<int>(std::min<int64_t>(count, INT32_MAX));
  PlayerPrefs::SetInt(PrefKeys::TimesCount, a);
  // Reaching five asks; so does a count already past it (a save from elsewhere), which would
  // otherwise never come round to five again.
  if (a >= 5) {
    Review();
    PlayerPrefs::SetInt(PrefKeys::TimesCount, 0);
  }
  Debug::Log(std::to_string(a));
}

void TROVA_Reviewhere::Review() { StartCoroutine("RequestReviews"); }

Routine TROVA_Reviewhere::RequestReviews() {
  if (prompt) prompt->SetActive(true);
  co_return;
}

const MethodTable* TROVA_Rating::methods() const {
  static const MethodTable t = MethodTable().Message("Rate", &TROVA_Rating::Rate).Message("MoreGames", &TROVA_Rating::MoreGames);
  return &t;
}

// ---- country ----

std::optional<TROVA_Country> TROVA_Country::Parse(std::string_view text) {
  const std::optional<json> j = ObjectFrom(text);
  if (!j) return std::nullopt;
  TROVA_Country c;
  const std::pair<const char*, std::string*> fields[] = {
      {"businessName", &c.businessName}, {"businessWebsite", &c.businessWebsite}, {"city", &c.city},
      {"continent", &c.continent},       {"country", &c.country},                 {"countryCode", &c.countryCode},
      {"ipName", &c.ipName},             {"ipType", &c.ipType},                   {"isp", &c.isp},
      {"lat", &c.lat},                   {"lon", &c.lon},                         {"org", &c.org},
      {"query", &c.query},               {"region", &c.region},                   {"status", &c.status}};
  for (const auto& [name, field] : fields) *field = Clipped(MemberText(*j, name), kMaxFieldBytes);
  return c;
}

const MethodTable* TROVA_Locating::methods() const {
  static const MethodTable t = MethodTable().Coroutine("DetectCountry", &TROVA_Locating::DetectCountry);
  return &t;
}

void TROVA_Locating::OnEnable() { instance_.Claim(*this); }

void TROVA_Locating::OnDisable() {
  instance_.Release(*this);
  if (request_) request_->Abort();
}

void TROVA_Locating::Start() {
  ShowText(textState, "");
  StartCoroutine("DetectCountry");
}

void TROVA_Locating::ShowOffline() {
  ShowText(textState, "No Internet");
  ShowText(textContinent, "");
  ShowText(textCity, "");
  ShowText(textCountry, "");
}

Routine TROVA_Locating::DetectCountry() {
  const OnlineSettings& settings = OnlineSettings::Get();
  const std::string address = url.empty() ? settings.countryUrl : url;
  if (address.empty()) {  // the lookup is off: offline from the start
    ShowOffline();
    co_return;
  }
  // Shown while the request runs, so a slow network reads as working, not as stuck.
  ShowText(textState, "Locating...");
  request_ = Http::Get(address, settings.http());
  co_await WaitUntil([this] { return request_->isDone(); });
  const bool failed = request_->failed();
  const std::string error = request_->error(), body = request_->text();
  request_.reset();
  if (failed) {
    Debug::Log("Country lookup failed: " + error);
    ShowOffline();
    co_return;
  }
  const std::optional<TROVA_Country> found = TROVA_Country::Parse(body);
  if (!found) {
    // A reply that is not the service's object (an error page, a captive portal) is no answer.
    Debug::Log("Country lookup: the reply is not a JSON object");
    ShowOffline();
    co_return;
  }
  ShowText(textState, "");
  ShowText(textContinent, found->continent);
  ShowText(textCity, found->city);
  ShowText(textCountry, found->country);
  cityname = found->city;
}

// ---- weather ----

void TROVA_Skytem::Start() { StartCoroutine(ProcessRequest(url.empty() ? OnlineSettings::Get().weatherUrl : url)); }

void TROVA_Skytem::OnDisable() {
  if (request_) request_->Abort();
}

void TROVA_Skytem::ShowBlank() {
  ShowText(tem, " ");
  ShowText(sign, "");
}

std::optional<std::string> TROVA_Skytem::DegreesFromReply(std::string_view body) {
  const std::optional<json> j = ObjectFrom(body);
  if (!j) return std::nullopt;
  std::string temp;
  if (const auto m = j->find("main"); m != j->end() && m->is_object()) temp = MemberText(*m, "temp");
  Debug::Log("The generated item is: \nName: " + temp);
  // A number or a numeric text; whatever does not read as a finite float (1e40, "NaN", "warm")
  // counts 0, and so does a value no whole degree count holds.
  const std::optional<float> c = ParseFloat(MemberText(*j, "temp_c"));
  const double whole = c ? std::trunc(static_cast<double>(*c)) : 0.0;
  const int degrees = whole > INT32_MIN && whole < INT32_MAX ? static_cast<int>(whole) : 0;
  return std::to_string(degrees);
}

Routine TROVA_Skytem::ProcessRequest(std::string uri) {
  if (uri.empty()) {  // the lookup is off
    ShowBlank();
    co_return;
  }
  request_ = Http::Get(uri, OnlineSettings::Get().http());
  co_await WaitUntil([this] { return request_->isDone(); });
  // Released in every case: what the reply says is read from copies.
  const bool failed = request_->failed();
  const std::string error = request_->error(), body = request_->text();
  request_.reset();
  if (failed) {
    Debug::Log(error);
    ShowBlank();
    co_return;
  }
  const std::optional<std::string> degrees = DegreesFromReply(body);
  if (!degrees) {
    Debug::Log("Weather lookup: the reply is not a JSON object");
    ShowBlank();
    co_return;
  }
  ShowText(tem, *degrees);
  ShowText(sign, "\u00B0");
}
