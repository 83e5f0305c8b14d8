#pragma once
// HTTP GET for the game's online extras, over libcurl, never blocking a frame.
//
//   auto request = engine::Http::Get(url, options);      // starts on a worker thread at once
//   co_await engine::WaitUntil([request] { return request->isDone(); });
//   if (request->failed()) ... request->error() ... else ... request->text() ...
//
// The transfer runs on a thread of its own; its outcome is handed to the main thread through the
// engine's MainThreadQueue, so a request's fields change only on the main thread, in the input
// phase of a frame, and game code reads them without locks. A request the game no longer wants
// is Abort()ed; the client aborts whatever still runs when the engine goes, and waits for its
// threads (an abort ends a transfer within a tenth of a second).
//
// What a transfer accepts: http and https only (redirects too, at most 3), certificates and host
// names checked unless the options say otherwise, a connect and a total time limit, a body cap
// (a longer reply fails as soon as it passes the cap, whatever it announced), and HTTP status
// 200-299; anything else is a failure with a short reason in `error()`.
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

namespace engine {

struct HttpOptions {
  bool verifyCertificates = true;
  int connectTimeoutMs = 5000;
  int totalTimeoutMs = 10000;          // the whole transfer, connection included
  size_t maxBodyBytes = 256 * 1024;
};

class HttpRequest {
 public:
  explicit HttpRequest(std::string url) : url_(std::move(url)) {}

  const std::string& url() const { return url_; }
  bool isDone() const { return done_; }
  // Done and not a success (no connection, time out, too large, HTTP error, aborted).
  bool failed() const { return done_ && !error_.empty(); }
  const std::string& error() const { return error_; }
  long responseCode() const { return status_; }
  const std::string& text() const { return body_; }
  // Stops the transfer soon; the request ends failed ("aborted") unless it was already done.
  void Abort() { abort_->store(true); }

  // -- used by the client --
  const std::shared_ptr<std::atomic<bool>>& abortFlag() const { return abort_; }
  void Finish(long status, std::string body, std::string error);

 private:
  std::string url_;
  std::shared_ptr<std::atomic<bool>> abort_ = std::make_shared<std::atomic<bool>>(false);
  bool done_ = false;
  long status_ = 0;
  std::string body_, error_;
};

// The engine's HTTP client (a service): the libcurl one unless another was installed.
class HttpClient {
 public:
  virtual ~HttpClient() = default;
  virtual std::shared_ptr<HttpRequest> Get(const std::string& url, const HttpOptions& options) = 0;
};

namespace Http {
std::shared_ptr<HttpRequest> Get(const std::string& url, const HttpOptions& options = {});
HttpClient& client();
void Install(std::shared_ptr<HttpClient> client);
}  // namespace Http

}  // namespace engine
