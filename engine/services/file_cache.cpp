/*
 * Stores keyed blobs as files in a per-user cache folder and maps them back into memory. Write()
 * puts a header before the payload and renames a finished temporary file into place; Read() maps
 * the file and hands it out only if magic, key, size and checksum all agree. Failures come back as
 * false or an empty result, so a caller must be ready to do without the entry. Contents owns the
 * mapping and releases it when destroyed.
 */
#include "engine/services/file_cache.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <string>
#include <system_error>

namespace engine::FileCache {

namespace {

// File layout: magic, key, payload size, payload checksum (all little-endian 64-bit), payload.
constexpr char kMagic[8] = {'L', 'R', 'C', 'A', 'C', 'H', 'E', '1'};
// Magic at 0, key at 8, payload size at 16, checksum at 24; the payload starts at 32.
constexpr size_t kHeader = 32;

// A checksum fast enough for tens of megabytes (four independent multiply lanes over 8-byte
// words), strong enough to catch a truncated or damaged file.
uint64_t Checksum(std::span<const std::byte> data) {
  constexpr uint64_t k1 = 0x9e3779b97f4a7c15ull, k2 = 0xc2b2ae3d27d4eb4full;
  uint64_t lane[4] = {k1, k2, k1 ^ k2, k1 + k2};
  const size_t words = data.size() / 8;
  size_t i = 0;
  auto word = [&](size_t w) {
    uint64_t v;
    // Copied rather than read through a cast pointer, as the data need not be aligned to 8 bytes.
    std::memcpy(&v, data.data() + w * 8, 8);
    return v;
  };
  auto mix = [](uint64_t h, uint64_t v) {
    h ^= v * k2;
    h = (h << 31) | (h >> 33);
    return h * k1;
  };
  // For 77 bytes there are 9 whole words: eight fill the lanes twice, the ninth goes into lane 0,
  // and the last 5 bytes form the zero-padded tail.
  for (; i + 4 <= words; i += 4)
    for (int l = 0; l < 4; ++l) lane[l] = mix(lane[l], word(i + static_cast<size_t>(l)));
  for (; i < words; ++i) lane[0] = mix(lane[0], word(i));
  uint64_t tail = 0;
  if (data.size() > words * 8) std::memcpy(&tail, data.data() + words * 8, data.size() - words * 8);
  // The size is mixed in because padding alone would not tell a short tail from one that really
  // ends in zeros.
  uint64_t h = mix(lane[0], tail) ^ mix(lane[1], data.size());
  h = mix(h, lane[2]) ^ mix(lane[3], h);
  h ^= h >> 29;
  return h * k2;
}

// Writes the lowest byte first whatever the machine's own order: 0x0102 becomes 02 01 and six
// zeros.
void Put(std::byte* at, uint64_t v) {
  for (int i = 0; i < 8; ++i) at[i] = static_cast<std::byte>((v >> (8 * i)) & 0xff);
}
uint64_t Get(const std::byte* at) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(at[i]) << (8 * i);
  return v;
}

// Only plain names: an entry never leaves the cache folder.
bool PlainName(std::string_view name) {
  // The two dot names would pass the character test below, so they are refused first. A slash
  // fails that test.
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')) return false;
  return true;
}

struct File {
  std::FILE* f;
  ~File() {
    if (f) std::fclose(f);
  }
};

}  // namespace

std::filesystem::path Folder() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg && xdg[0] == '/') return std::filesystem::path(xdg) / "lanerunner";
  const char* home = std::getenv("HOME");
  // A missing or relative HOME falls back to the password database. If that gives no absolute path
  // either, the result is empty, which Read() and Write() take as having no cache.
  if (!home || home[0] != '/') {
    const passwd* pw = getpwuid(getuid());
    home = pw ? pw->pw_dir : nullptr;
  }
  if (!home || home[0] != '/') return {};
  return std::filesystem::path(home) / ".cache" / "lanerunner";
}

Contents::Contents(Contents&& o) noexcept : base_(o.base_), mapped_(o.mapped_), offset_(o.offset_), size_(o.size_) {
  // The source gives up its pointer, so just one object unmaps the memory.
  o.base_ = nullptr;
  o.mapped_ = 0;
}

Contents& Contents::operator=(Contents&& o) noexcept {
  if (this != &o) {
    if (base_) munmap(const_cast<std::byte*>(base_), mapped_);
    base_ = o.base_;
    mapped_ = o.mapped_;
    offset_ = o.offset_;
    size_ = o.size_;
    o.base_ = nullptr;
    o.mapped_ = 0;
  }
  return *this;
}

Contents::~Contents() {
  if (base_) munmap(const_cast<std::byte*>(base_), mapped_);
}

std::optional<Contents> Read(std::string_view name, uint64_t key) {
  const std::filesystem::path folder = Folder();
  if (folder.empty() || !PlainName(name)) return std::nullopt;
  const int fd = open((folder / std::string(name)).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  // The header fields are read from the mapping unchecked later, so a file shorter than the header
  // has to be turned away here.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < static_cast<off_t>(kHeader)) {
    close(fd);
    return std::nullopt;
  }
  const auto length = static_cast<size_t>(st.st_size);
  // Mapped and faulted in at once: tens of megabytes straight from the page cache, no copy.
  void* at = mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  // The mapping stays valid after the descriptor is closed.
  close(fd);
  if (at == MAP_FAILED) return std::nullopt;
  // Contents takes ownership before the checks, so a rejected file is unmapped on return. The
  // checksum, which reads the whole payload, is compared last.
  Contents c(static_cast<const std::byte*>(at), length, kHeader, length - kHeader);
  const std::byte* header = c.base_;
  // Another key, or a size other than what is really there (cut short, or grown), is no entry.
  if (std::memcmp(header, kMagic, 8) != 0 || Get(header + 8) != key || Get(header + 16) != length - kHeader ||
      Checksum(c.bytes()) != Get(header + 24))
    return std::nullopt;
  return c;
}

bool Write(std::string_view name, uint64_t key, std::span<const std::byte> data) {
  const std::filesystem::path folder = Folder();
  if (folder.empty() || !PlainName(name)) return false;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return false;
  static std::atomic<unsigned> serial{0};
  const std::filesystem::path final = folder / std::string(name);
  // The process id and serial keep simultaneous writers off each other's temporary file. It lies
  // in the same folder so that the rename can replace the old entry in one step, and a reader
  // finds either the old file or the finished new one.
  const std::filesystem::path temp =
      folder / (std::string(name) + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(serial++));
  std::byte header[kHeader];
  std::memcpy(header, kMagic, 8);
  Put(header + 8, key);
  Put(header + 16, data.size());
  Put(header + 24, Checksum(data));
  bool ok;
  {
    File out{std::fopen(temp.c_str(), "wb")};
    if (!out.f) return false;
    ok = std::fwrite(header, 1, kHeader, out.f) == kHeader &&
         (data.empty() || std::fwrite(data.data(), 1, data.size(), out.f) == data.size()) && std::fflush(out.f) == 0;
    // fclose stands first so that it runs even after a failed write. The pointer is then cleared,
    // or the destructor would close the file twice.
    ok = std::fclose(out.f) == 0 && ok;
    out.f = nullptr;
  }
  if (ok) {
    std::filesystem::rename(temp, final, ec);
    ok = !ec;
  }
  if (!ok) std::filesystem::remove(temp, ec);
  return ok;
}

// Empty data returns the seed unchanged. Passing one result as the next seed gives the same hash
// as the joined pieces would.
uint64_t Hash(std::string_view data, uint64_t seed) {
  uint64_t h = seed;
  for (char c : data) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ull;
  }
  return h;
}

}  // namespace engine::FileCache
