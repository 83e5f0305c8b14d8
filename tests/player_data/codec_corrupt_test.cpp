// Broken stored values: every reader gives an empty array and logs exactly its one line, and none
// reads past the end of what is stored (the sanitizer build runs this too).
#include <gtest/gtest.h>

#include <functional>

#include "engine/prefs/player_prefs.h"
#include "player_data/base64.h"
#include "player_data/player_prefs_x.h"
#include "tests/support/harness.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::PlayerPrefs;
using X = TROVA_PlayerPrefsX;

namespace {

// One entry for each kind of array the table reads. Read() turns it into a call and keeps just the
// size of the result, so that rows with different element types can share one table.
enum class Reader { Int, Float, Vector2, Color, Bool, String };

size_t Read(Reader r, std::string_view key) {
  switch (r) {
    case Reader::Int: return X::GetIntArray(key).size();
    case Reader::Float: return X::GetFloatArray(key).size();
    case Reader::Vector2: return TROVA_GVM_PlayerPrefsX::GetVector2Array(key).size();
    case Reader::Color: return TROVA_GVM_PlayerPrefsX::GetColorArray(key).size();
    case Reader::Bool: return X::GetBoolArray(key).size();
    case Reader::String: return X::GetStringArray(key).size();
  }
  // The switch has no default, so that a compiler can warn about an enumerator added without a
  // case. Such a reader would end up here and look like an empty array.
  return 0;
}

// A row stores one value under the key k and names the reader to try on it, together with the
// complete text of the log line expected.
struct Broken {
  const char* what;
  const char* stored;  // null: the key holds the int 5
  Reader reader;
  const char* line;
};

}  // namespace

TEST(PlayerPrefsXCorrupt, EachBrokenValueGivesAnEmptyArrayAndItsOneLine) {
  const char* corrupt = "Corrupt preference file for k";
  // Two kinds of message are told apart. A value that cannot be decoded, or whose length does not
  // fit, is corrupt; one that is sound but carries another type's tag is reported as not being the
  // type asked for. Length comes first: three floats are 12 bytes, no multiple of a Vector2's 8,
  // so that row is corrupt although its tag is wrong too. Bools need one byte for every eight
  // begun: a count of 9 needs two, a count of 100 needs 13, and a count of 3 must have exactly
  // one.
  const Broken table[] = {
      // numeric arrays
      {"not Base64", "!!!!", Reader::Int, corrupt},
      {"Base64 of a bad length", "AQEAAAA", Reader::Int, corrupt},
      {"Base64 with a blank", "AQEA AAACAAAA", Reader::Int, corrupt},
      {"Base64 with stray bits in its padding", "AR==", Reader::Int, corrupt},
      {"empty text: not even a tag", "", Reader::Int, corrupt},
      {"the key holds an int", nullptr, Reader::Int, corrupt},
      {"tag and three bytes", "AQEAAA==", Reader::Int, corrupt},
      {"a Float array read as Int32", "AAAAgD8=", Reader::Int, "k is not a Int32 array"},
      {"an empty Color array read as Int32", "Bw==", Reader::Int, "k is not a Int32 array"},
      {"an Int32 array read as Float", "AQEAAAACAAAA", Reader::Float, "k is not a Float array"},
      {"five bytes read as Vector2", "BAAAgD8=", Reader::Vector2, corrupt},
      {"three floats read as Vector2: length is checked before the tag", "AAAAgD8AAABAAABAQA==", Reader::Vector2, corrupt},
      {"a colour (Float array) read as a Color array", "AAAAgD8AAAA/AAAAAAAAgD8=", Reader::Color, "k is not a Color array"},
      {"an unknown tag", "CQAAAAA=", Reader::Int, "k is not a Int32 array"},
      // bool arrays
      {"bools: empty text", "", Reader::Bool, corrupt},
      {"bools: four bytes", "AgMAAA==", Reader::Bool, corrupt},
      {"bools: not Base64", "Ag*AAAAF", Reader::Bool, corrupt},
      {"bools: an Int32 array", "AQEAAAA=", Reader::Bool, "k is not a boolean array"},
      {"bools: a negative count", "Av////8=", Reader::Bool, corrupt},
      {"bools: a count of 100 with one byte of bits", "AmQAAAD/", Reader::Bool, corrupt},
      {"bools: a count of 9 with one byte of bits", "AgkAAAAB", Reader::Bool, corrupt},
      {"bools: a count of 3 with a byte too many", "AgMAAAAFAA==", Reader::Bool, corrupt},
      // string arrays
      {"strings: no separator", "AwIBabc", Reader::String, corrupt},
      {"strings: separator too early", "Aw|ab", Reader::String, corrupt},
      {"strings: separator first", "|abc", Reader::String, corrupt},
      {"strings: header not Base64", "!!!!|abc", Reader::String, corrupt},
      {"strings: header all padding", "====|", Reader::String, corrupt},
      {"strings: an Int32 header", "AQIB|abc", Reader::String, "k is not a string array"},
      {"strings: the text ends inside a string", "AwIB|ab", Reader::String, corrupt},
      {"strings: the lengths say 3, the text holds 4", "AwIB|abcd", Reader::String, corrupt},
      {"strings: a length of 255 and no text", "A/8=|", Reader::String, corrupt},
      {"strings: one character, two bytes of it missing", "AwE=|\xe2\x82", Reader::String, corrupt},
      {"strings: one character of two, text of one", "AwE=|\xc3", Reader::String, corrupt},
      {"strings: bytes that are not UTF-8", "AwI=|\xff\xfe", Reader::String, corrupt},
      {"strings: a length in bytes, as an older build wrote", "AwI=|é", Reader::String, corrupt},
  };
  for (const Broken& b : table) {
    SCOPED_TRACE(b.what);
    // A fresh harness for each row keeps the value stored by one row from being read by the next.
    lrtest::Harness h;
    ASSERT_TRUE(b.stored ? PlayerPrefs::SetString("k", b.stored) : PlayerPrefs::SetInt("k", 5));
    // Capturing starts after the value is stored, so the lines counted come from the read alone.
    LogCapture cap;
    EXPECT_EQ(Read(b.reader, "k"), 0u);
    // This has to be an ASSERT, as the checks below index the first line.
    ASSERT_EQ(cap.lines().size(), 1u);
    EXPECT_EQ(cap.lines()[0].text, b.line);
    EXPECT_EQ(cap.lines()[0].level, LogLevel::Error);
  }
}

// Nothing stored and an array of no elements are both ordinary states and must not be reported.
// The other test shows the contrast: an empty text under an existing key is corrupt, because even
// an empty array has its tag.
TEST(PlayerPrefsXCorrupt, AbsentKeysAndEmptyArraysAreQuiet) {
  lrtest::Harness h;
  ASSERT_TRUE(PlayerPrefs::SetString("bools", "AgAAAAA="));
  ASSERT_TRUE(PlayerPrefs::SetString("strings", "Aw==|"));
  LogCapture cap;
  for (const Reader r : {Reader::Int, Reader::Float, Reader::Vector2, Reader::Color, Reader::Bool, Reader::String})
    EXPECT_EQ(Read(r, "absent"), 0u);
  EXPECT_EQ(Read(Reader::Bool, "bools"), 0u);
  EXPECT_EQ(Read(Reader::String, "strings"), 0u);
  // The message after << is evaluated only when the check fails, so the index is not reached while
  // the list is empty.
  EXPECT_TRUE(cap.lines().empty()) << cap.lines()[0].text;
}

// The vector starts empty and grows by one byte per pass, so lengths 0 to 39 are tried, each
// remainder of three and so each amount of padding many times over.
TEST(Base64, RoundTripsEveryLengthAndReadsOnlyTheCanonicalForm) {
  std::vector<uint8_t> bytes;
  for (int n = 0; n < 40; ++n) {
    const std::string text = player_data::Base64Encode(bytes);
    EXPECT_EQ(text.size() % 4, 0u);
    const auto back = player_data::Base64Decode(text);
    ASSERT_TRUE(back) << text;
    EXPECT_EQ(*back, bytes);
    // The cast keeps the low eight bits: 255 for n = 0, then 36, then 73, so the bytes are varied
    // and the same on each run.
    bytes.push_back(static_cast<uint8_t>(n * 37 + 255));
  }
  // These two bytes produce both + and /, which fixes the standard alphabet and not the one made
  // for web addresses.
  EXPECT_EQ(player_data::Base64Encode(std::vector<uint8_t>{0xfb, 0xff}), "+/8=");
  // Refused are wrong lengths, padding that is misplaced or excessive, a line break, characters
  // from the other alphabet, two texts joined together, and leftover bits that are not zero.
  // Accepting any of these would let several texts stand for the same bytes.
  for (const char* bad : {"A", "AB=", "A===", "====", "AB=C", "=ABC", "AB\nC", "AB-_", "QUI=QUI=", "QR==", "QUJ="})
    EXPECT_FALSE(player_data::Base64Decode(bad)) << bad;
}
