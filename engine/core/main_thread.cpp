/*
 * Collects functions under a lock and runs them in batches outside it, so a running function can
 * itself post without deadlocking on the mutex.
 */
#include "engine/core/main_thread.h"

#include <exception>

#include "engine/core/log.h"

namespace engine {

void MainThreadQueue::Post(std::function<void()> fn) {
  if (!fn) return;
  std::lock_guard lock(mutex_);
  pending_.push_back(std::move(fn));
}

bool MainThreadQueue::empty() const {
  std::lock_guard lock(mutex_);
  return pending_.empty();
}

void MainThreadQueue::Drain() {
  {
    std::lock_guard lock(mutex_);
    if (pending_.empty()) return;
    // running_ is empty here, so the swap leaves pending_ empty, with its old capacity, for new
    // posts.
    running_.swap(pending_);
  }
  for (auto& fn : running_) {
    try {
      fn();
    } catch (const std::exception& e) {
      Debug::LogError(std::string("Exception in work handed to the main thread: ") + e.what());
    } catch (...) {
      Debug::LogError("Exception in work handed to the main thread");
    }
  }
  running_.clear();
}

}  // namespace engine
