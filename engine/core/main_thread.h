#pragma once
// Work other threads hand to the main thread. A worker (a web request, a loader) never touches
// objects, components or the preference store; it posts a function here, and the engine runs
// every posted function on the main thread in the input phase of the next frame, in the order they
// were posted. Posting is safe from any thread and at any time; functions posted while the queue
// runs wait for the next frame.
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
 public:
  void Post(std::function<void()> fn);
  // Runs what was posted before the call (main thread only). A function that throws is logged
  // and the rest still run.
  void Drain();
  bool empty() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
  std::vector<std::function<void()>> running_;  // kept between drains so a quiet frame allocates nothing
};

}  // namespace engine
