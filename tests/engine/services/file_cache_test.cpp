// The cache folder: an entry reads back only as it was written under its key; anything else in
// its place (another key, cut short, damaged, not ours) reads as absent; writes never leave half
// a file; and a folder that cannot be written only means no cache.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/file_cache.h"

namespace {

namespace fs = std::filesystem;
using engine::FileCache::Read;
using engine::FileCache::Write;

std::vector<std::byte> Bytes(size_t n, unsigned seed) {
  std::vector<std::byte> out(n);
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<std::byte>((i * 131 + seed * 7 + (i >> 9)) & 0xff);
  return out;
}

// Points XDG_CACHE_HOME at a fresh folder for the test and puts it back afterwards.
class FileCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("XDG_CACHE_HOME")) saved_ = old;
    if (const char* home = std::getenv("HOME")) home_ = home;
    root_ = fs::temp_directory_path() / ("lr_cache_test_" + std::to_string(getpid()));
    fs::remove_all(root_);
    setenv("XDG_CACHE_HOME", root_.c_str(), 1);
  }
  void TearDown() override {
    if (saved_) {
      setenv("XDG_CACHE_HOME", saved_->c_str(), 1);
    } else {
      unsetenv("XDG_CACHE_HOME");
    }
    if (home_) setenv("HOME", home_->c_str(), 1);
    std::error_code ec;
    fs::permissions(root_, fs::perms::owner_all, ec);
    fs::remove_all(root_, ec);
  }
  fs::path File(const char* name) const { return root_ / "lanerunner" / name; }
  fs::path root_;
  std::optional<std::string> saved_, home_;
};

TEST_F(FileCacheTest, AnEntryReadsBackAsWrittenUnderItsKeyOnly) {
  EXPECT_EQ(engine::FileCache::Folder(), root_ / "lanerunner");
  EXPECT_FALSE(Read("sounds.bin", 7)) << "nothing written yet";
  for (size_t size : {size_t{0}, size_t{1}, size_t{13}, size_t{1} << 20}) {
    const auto data = Bytes(size, static_cast<unsigned>(size));
    ASSERT_TRUE(Write("sounds.bin", 7, data)) << size;
    const auto back = Read("sounds.bin", 7);
    ASSERT_TRUE(back) << size;
    EXPECT_TRUE(std::equal(back->bytes().begin(), back->bytes().end(), data.begin(), data.end())) << size;
    EXPECT_FALSE(Read("sounds.bin", 8)) << "another key is another entry";
  }
  // Only the entry is left: the temporary files are gone.
  size_t files = 0;
  for (const auto& e : fs::directory_iterator(root_ / "lanerunner")) files += e.is_regular_file();
  EXPECT_EQ(files, 1u);
  // Names stay inside the folder.
  EXPECT_FALSE(Write("../escape", 1, Bytes(4, 1)));
  EXPECT_FALSE(Write("", 1, Bytes(4, 1)));
  EXPECT_FALSE(fs::exists(root_ / "escape"));
}

TEST_F(FileCacheTest, DamagedOrForeignFilesReadAsAbsent) {
  const auto data = Bytes(4096, 3);
  struct Case {
    const char* what;
    void (*spoil)(const fs::path&);
  };
  const Case cases[] = {
      {"cut short", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) - 100); }},
      {"cut inside the header", [](const fs::path& f) { fs::resize_file(f, 20); }},
      {"grown", [](const fs::path& f) { std::ofstream(f, std::ios::app) << "more"; }},
      {"one byte changed", [](const fs::path& f) {
         std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
         io.seekp(1000);
         io.put('\x5a');
       }},
      {"not ours", [](const fs::path& f) { std::ofstream(f, std::ios::trunc) << "some other program's file"; }},
      {"empty", [](const fs::path& f) { std::ofstream(f, std::ios::trunc); }},
      {"a folder", [](const fs::path& f) {
         fs::remove(f);
         fs::create_directory(f);
       }},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Write("entry", 42, data)) << c.what;
    c.spoil(File("entry"));
    EXPECT_FALSE(Read("entry", 42)) << c.what;
    // A file is written again over whatever was there; a folder in its way only means no cache.
    if (fs::is_directory(File("entry"))) {
      EXPECT_FALSE(Write("entry", 42, data));
      fs::remove(File("entry"));
    }
    ASSERT_TRUE(Write("entry", 42, data)) << c.what;
    EXPECT_TRUE(Read("entry", 42)) << c.what;
  }
}

TEST_F(FileCacheTest, NoFolderToWriteMeansNoCacheAndNoFailure) {
  if (geteuid() == 0) {
    // Permissions do not stop root; a file where the folder should be does.
    std::ofstream(root_) << "in the way";
  } else {
    fs::create_directories(root_);
    fs::permissions(root_, fs::perms::owner_read | fs::perms::owner_exec);
  }
  EXPECT_FALSE(Write("entry", 1, Bytes(64, 1)));
  EXPECT_FALSE(Read("entry", 1));
  std::error_code ec;
  fs::remove(root_, ec);
  // Without XDG_CACHE_HOME the folder is under the home folder.
  unsetenv("XDG_CACHE_HOME");
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(engine::FileCache::Folder(), fs::path("/home/someone/.cache/lanerunner"));
}

}  // namespace
