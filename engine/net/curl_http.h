#pragma once
// The libcurl client: one worker thread per transfer, joined when it ends or when the client
// goes (which aborts every transfer still running first).
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/net/http.h"

namespace engine {

class MainThreadQueue;

class CurlHttpClient final : public HttpClient {
 public:
  // Results go to `queue`, which must outlive the client (the engine's does).
  explicit CurlHttpClient(MainThreadQueue& queue);
  ~CurlHttpClient() override;
  std::shared_ptr<HttpRequest> Get(const std::string& url, const HttpOptions& options) override;
  // Transfers whose thread has not ended yet.
  int running() const;

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> finished = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> abort;
  };
  void JoinFinished();

  MainThreadQueue& queue_;
  mutable std::mutex mutex_;
  std::list<Worker> workers_;
};

}  // namespace engine
