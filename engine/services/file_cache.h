#pragma once
// Files the game makes for itself that are cheaper to read back than to make again (the
// synthesised sounds), kept between runs in the user's cache folder: $XDG_CACHE_HOME/lanerunner,
// or ~/.cache/lanerunner.
//
// An entry is a name and a key: the key is a hash of everything the contents were made from (the
// generator's sources, its settings). A file written under another key, cut short, or damaged in
// any byte reads as absent, so the caller makes the contents afresh and writes them again. Writes
// go to a temporary file beside the entry and are renamed over it: a reader (another copy of the
// game, a crash half-way) never sees half a file. Nothing here ever fails a run: without a folder
// or the right to write in it the game simply makes its contents every time.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace engine::FileCache {

// The folder entries live in: $XDG_CACHE_HOME/lanerunner when that is an absolute path, else
// ~/.cache/lanerunner; empty when no home folder is known. Not created here.
std::filesystem::path Folder();

// An entry's contents, mapped from the file (read only, no copy) for as long as it lives.
class Contents {
 public:
  Contents(Contents&& other) noexcept;
  Contents& operator=(Contents&& other) noexcept;
  ~Contents();
  std::span<const std::byte> bytes() const { return {base_ + offset_, size_}; }

 private:
  friend std::optional<Contents> Read(std::string_view name, uint64_t key);
  Contents(const std::byte* base, size_t mapped, size_t offset, size_t size)
      : base_(base), mapped_(mapped), offset_(offset), size_(size) {}
  const std::byte* base_ = nullptr;
  size_t mapped_ = 0, offset_ = 0, size_ = 0;
};

// The contents stored as `name` under `key`, or nothing (no such file, another key, damaged).
std::optional<Contents> Read(std::string_view name, uint64_t key);
// Stores `data` as `name` under `key` (the folder is made when missing). False when it could not.
bool Write(std::string_view name, uint64_t key, std::span<const std::byte> data);

// A 64-bit hash of `data` (FNV-1a), to build keys from; `seed` chains several pieces.
uint64_t Hash(std::string_view data, uint64_t seed = 0xcbf29ce484222325ull);

}  // namespace engine::FileCache
