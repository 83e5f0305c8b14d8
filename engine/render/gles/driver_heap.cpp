#include "engine/render/gles/driver_heap.h"

#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine::gles {

void KeepDriverHeap() {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
  static std::once_flag once;
  std::call_once(once, [] {
    // The largest mmap threshold glibc takes on 64-bit systems; setting it also stops glibc from
    // moving the threshold (and the trim threshold with it) by itself.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    // Grow in larger steps: fewer system calls while the first frames find their high-water mark.
    mallopt(M_TOP_PAD, 16 * 1024 * 1024);
  });
#endif
}

}  // namespace engine::gles
