#pragma once
// A software GL driver (Mesa's llvmpipe) allocates and frees several megabytes of vertex and bin
// memory in every frame. With glibc's default thresholds the heap's free top is handed back to
// the system after each frame (and large blocks are mapped and unmapped), so the next frame pays
// the page faults of growing it again: about 1900 a frame on the highway at 1280 x 720. Keeping
// freed memory in the process costs nothing once the frame's high-water mark is reached.
namespace engine::gles {

// Keeps freed heap memory in the process (no trimming below 256 MB, blocks up to 32 MB taken
// from the heap instead of fresh mappings). Once per process; every renderer calls it.
void KeepDriverHeap();

}  // namespace engine::gles
