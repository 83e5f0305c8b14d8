/*
 * Runs HTTP GETs over libcurl, with a thread for each request. Get starts a worker that calls Run,
 * which drives the transfer and builds an Outcome; the worker then posts that to the main-thread
 * queue, where it reaches the request through a weak pointer. Workers don't touch the client
 * itself: they share the abort and finished flags with it, while the mutex guards the worker list.
 */
#include "engine/net/curl_http.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <system_error>

#include "engine/core/main_thread.h"

namespace engine {

namespace {
// libcurl's global set-up, once for the process, on the thread that makes the first client.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
  std::string url;
  HttpOptions options;
  std::shared_ptr<std::atomic<bool>> abort;
  std::string body;
  bool tooLarge = false;
};

// libcurl may call this many times for one reply. The held size is clamped to the cap so the
// unsigned subtraction can't wrap. With a 262144-byte cap and 262000 bytes held, 144 are left: a
// chunk of 200 is refused, one of 144 still fits.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  if (bytes > t.options.maxBodyBytes - std::min(t.body.size(), t.options.maxBodyBytes)) {
    // To libcurl the short count is just a write error, so this flag tells Run the real cause.
    t.tooLarge = true;
    return 0;  // anything but `bytes` ends the transfer
  }
  t.body.append(data, bytes);
  return bytes;
}

struct Outcome {
  long status = 0;
  std::string body, error;
};

Outcome Run(Transfer& t) {
  Outcome out;
  CURL* easy = curl_easy_init();
  CURLM* multi = curl_multi_init();
  if (!easy || !multi) {
    if (easy) curl_easy_cleanup(easy);
    if (multi) curl_multi_cleanup(multi);
    out.error = "could not start a transfer";
    return out;
  }
  char errorText[CURL_ERROR_SIZE] = {};
  // The total limit bounds everything, the connection included.
  const long totalMs = std::max(1, t.options.totalTimeoutMs);
  // Neither limit may reach 0, since libcurl reads a total of 0 as no limit. Connect 5000 with
  // total 3000 gives 3000 for both.
  const long connectMs = std::clamp<long>(t.options.connectTimeoutMs, 1, totalMs);
  curl_easy_setopt(easy, CURLOPT_URL, t.url.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 3L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);  // worker threads: no SIGALRM for name look-ups
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, totalMs);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, t.options.verifyCertificates ? 1L : 0L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, t.options.verifyCertificates ? 2L : 0L);
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.options.maxBodyBytes));
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");  // the cap counts the decoded bytes
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "LaneRunner");
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
  curl_multi_add_handle(multi, easy);

  // The multi interface, so an abort is seen within one 100 ms wait whatever the transfer does.
  CURLcode result = CURLE_OK;
  bool aborted = false;
  for (int still = 1;;) {
    if (curl_multi_perform(multi, &still) != CURLM_OK) {
      result = CURLE_FAILED_INIT;
      break;
    }
    if (!still) {
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left))
        if (msg->msg == CURLMSG_DONE) result = msg->data.result;
      break;
    }
    // Checked after the finished test, so a transfer that completes in the same pass keeps its
    // result despite an abort.
    if (t.abort->load()) {
      aborted = true;
      break;
    }
    curl_multi_poll(multi, nullptr, 0, 100, nullptr);
  }
  // The status must be read while the easy handle still exists.
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &out.status);
  curl_multi_remove_handle(multi, easy);
  curl_easy_cleanup(easy);
  curl_multi_cleanup(multi);

  if (aborted) {
    out.error = "aborted";
  } else if (t.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
    out.error = "reply larger than " + std::to_string(t.options.maxBodyBytes) + " bytes";
  } else if (result != CURLE_OK) {
    out.error = errorText[0] ? errorText : curl_easy_strerror(result);
  } else if (out.status < 200 || out.status > 299) {
    out.error = "HTTP status " + std::to_string(out.status);
  }
  // A failed request carries no body: a 404 page gives status 404, an error and an empty text().
  if (out.error.empty()) out.body = std::move(t.body);
  return out;
}
}  // namespace

CurlHttpClient::CurlHttpClient(MainThreadQueue& queue) : queue_(queue) { InitCurlOnce(); }

CurlHttpClient::~CurlHttpClient() {
  std::list<Worker> workers;
  {
    std::lock_guard lock(mutex_);
    workers.swap(workers_);
  }
  // Raising each flag before the first join lets the transfers wind down together, so their waits
  // don't add up.
  for (Worker& w : workers) w.abort->store(true);
  for (Worker& w : workers)
    if (w.thread.joinable()) w.thread.join();
}

int CurlHttpClient::running() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(workers_.begin(), workers_.end(), [](const Worker& w) { return !w.finished->load(); }));
}

void CurlHttpClient::JoinFinished() {
  std::lock_guard lock(mutex_);
  for (auto it = workers_.begin(); it != workers_.end();) {
    if (it->finished->load()) {
      // Destroying a joinable std::thread ends the process, so the join comes before the erase. It
      // is short, as setting the flag is the worker's last step.
      if (it->thread.joinable()) it->thread.join();
      it = workers_.erase(it);
    } else {
      ++it;
    }
  }
}

std::shared_ptr<HttpRequest> CurlHttpClient::Get(const std::string& url, const HttpOptions& options) {
  JoinFinished();
  auto request = std::make_shared<HttpRequest>(url);
  auto transfer = std::make_shared<Transfer>(Transfer{url, options, request->abortFlag(), {}, false});
  // Held weakly, so a request the game dropped isn't kept alive; its transfer runs on and the
  // outcome is discarded.
  std::weak_ptr<HttpRequest> weak = request;
  Worker w;
  w.abort = request->abortFlag();
  auto finished = w.finished;
  MainThreadQueue* queue = &queue_;
  try {
    w.thread = std::thread([transfer, weak, finished, queue] {
      Outcome out = Run(*transfer);
      queue->Post([weak, out = std::move(out)]() mutable {
        if (auto r = weak.lock()) r->Finish(out.status, std::move(out.body), std::move(out.error));
      });
      finished->store(true);
    });
  } catch (const std::system_error&) {
    request->Finish(0, {}, "could not start a worker thread");
    return request;
  }
  std::lock_guard lock(mutex_);
  workers_.push_back(std::move(w));
  return request;
}

}  // namespace engine
