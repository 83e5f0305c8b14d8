/*
 * Gives the game one HTTP entry point: Get goes through client(), which makes and registers the
 * libcurl client on first use unless Install has put another in place.
 */
#include "engine/net/http.h"

#include "engine/core/engine.h"
#include "engine/net/curl_http.h"

namespace engine {

void HttpRequest::Finish(long status, std::string body, std::string error) {
  // The first outcome stands; later calls change nothing.
  if (done_) return;
  done_ = true;
  status_ = status;
  body_ = std::move(body);
  error_ = std::move(error);
}

HttpClient& Http::client() {
  Engine& e = Engine::Get();
  if (HttpClient* c = e.services.Get<HttpClient>()) return *c;
  return e.services.Set<HttpClient>(std::make_shared<CurlHttpClient>(e.mainThread));
}

void Http::Install(std::shared_ptr<HttpClient> client) {
  if (client) Engine::Get().services.Set<HttpClient>(std::move(client));
}

std::shared_ptr<HttpRequest> Http::Get(const std::string& url, const HttpOptions& options) { return client().Get(url, options); }

}  // namespace engine
