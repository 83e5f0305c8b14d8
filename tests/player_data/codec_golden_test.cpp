// The packed format, byte for byte: the examples the save format is defined by, plus one of each
// kind worked out by hand, written by one class and read back by the other.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "engine/prefs/player_prefs.h"
#include "player_data/player_prefs_x.h"
#include "tests/support/harness.h"

using engine::Color;
using engine::LogCapture;
using engine::PlayerPrefs;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

// A row pairs the exact text a value must be stored as with the function that writes the value and
// reads it back. The loop at the end of the test compares the text, so the functions need only
// check the values.
struct Golden {
  const char* what;
  const char* stored;
  // Writes the value under "k" and checks what reads back; true: the GVM class writes.
  std::function<void(bool gvmWrites)> writeAndRead;
};

// Comparison is by ==, under which -0 equals 0. That is why the row holding -0 does not use this
// helper and looks at the sign bit itself.
template <class T>
void Same(const T& got, const T& want, const char* what) {
  EXPECT_TRUE(got == want) << what;
}

// Write with one class, read with the other.
template <class F>
void Both(bool gvmWrites, F&& f) {
  // The two objects are there only to carry their types into a generic lambda, which is compiled
  // once for each order. A row passed through here therefore needs both classes to offer the same
  // functions.
  if (gvmWrites) {
    f(TROVA_GVM_PlayerPrefsX{}, TROVA_PlayerPrefsX{});
  } else {
    f(TROVA_PlayerPrefsX{}, TROVA_GVM_PlayerPrefsX{});
  }
}

// The writer and the reader are fixed by the row, so the flag is ignored and both passes of the
// loop do the same thing. The pointer types matter as well: they select the overload of the getter
// that takes just a key over the one that also takes a default and a size.
template <class V>
std::function<void(bool)> Numbers(const std::vector<V>& v, bool (*set)(std::string_view, std::span<const V>),
                                  std::vector<V> (*get)(std::string_view)) {
  // Captured by value, since v refers to a temporary of the table's initializer that is gone by
  // the time the row runs.
  return [=](bool) {
    // A failed ASSERT leaves this lambda and not the test, so the loop still goes on to compare
    // the stored text.
    ASSERT_TRUE(set("k", v));
    Same(get("k"), v, "read back");
  };
}

}  // namespace

TEST(PlayerPrefsXGolden, EachKindPacksToItsExactTextAndReadsBackThroughEitherClass) {
  using X = TROVA_PlayerPrefsX;
  using G = TROVA_GVM_PlayerPrefsX;
  // Each row writes to the same key k, which works because the loop gives every row a harness of
  // its own.
  const std::vector<Golden> table = {
      // The format's own examples.
      {"int array [1, 2]", "AQEAAAACAAAA", Numbers<int32_t>({1, 2}, &X::SetIntArray, &G::GetIntArray)},
      {"bool array [true, false, true]", "AgMAAAAF", [](bool g) {
         Both(g, [](auto w, auto r) {
           ASSERT_TRUE(w.SetBoolArray("k", {true, false, true}));
           EXPECT_EQ(r.GetBoolArray("k"), (std::vector<bool>{true, false, true}));
         });
       }},
      {"string array [\"ab\", \"c\"]", "AwIB|abc", [](bool g) {
         Both(g, [](auto w, auto r) {
           const std::vector<std::string> v{"ab", "c"};
           // The span's type is spelled out because SetStringArray also has forms for C string
           // pointers and for optional strings.
           ASSERT_TRUE(w.SetStringArray("k", std::span<const std::string>(v)));
           EXPECT_EQ(r.GetStringArray("k"), v);
         });
       }},
      // Lengths count characters, not bytes: "é" is one, "€" is one, "😀" is one.
      {"string array [\"é\"]", "AwE=|é", [](bool g) {
         Both(g, [](auto w, auto r) {
           const std::vector<std::string> v{"é"};
           ASSERT_TRUE(w.SetStringArray("k", std::span<const std::string>(v)));
           EXPECT_EQ(r.GetStringArray("k"), v);
         });
       }},
      {"string array [\"Zoë\", \"€5\", \"😀\"]", "AwMCAQ==|Zoë€5😀", [](bool g) {
         Both(g, [](auto w, auto r) {
           // The stored lengths are 3, 2 and 1, although each of the three strings takes 4 bytes
           // in UTF-8. The last one would be two units in UTF-16, so what is counted is whole code
           // points.
           const std::vector<std::string> v{"Zoë", "€5", "😀"};
           ASSERT_TRUE(w.SetStringArray("k", std::span<const std::string>(v)));
           EXPECT_EQ(r.GetStringArray("k"), v);
         });
       }},
      {"colour (1, 0.5, 0, 1)", "AAAAgD8AAAA/AAAAAAAAgD8=", [](bool g) {
         Both(g, [](auto w, auto r) {
           ASSERT_TRUE(w.SetColor("k", Color(1, 0.5f, 0, 1)));
           EXPECT_TRUE(r.GetColor("k") == Color(1, 0.5f, 0, 1));
           EXPECT_EQ(r.GetFloatArray("k"), (std::vector<float>{1, 0.5f, 0, 1}));  // a Float array, not a Color one
         });
       }},
      {"empty int array", "AQ==", Numbers<int32_t>({}, &G::SetIntArray, &X::GetIntArray)},
      // One of each other kind.
      {"int array at the 32-bit edges", "Af////8AAACA////fw==",
       Numbers<int32_t>({-1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}, &X::SetIntArray,
                        &G::GetIntArray)},
      {"float array [-0, 3.5]", "AAAAAIAAAGBA", [](bool) {
         ASSERT_TRUE(X::SetFloatArray("k", std::vector<float>{-0.0f, 3.5f}));
         const auto f = G::GetFloatArray("k");
         // The size has to be right before the two elements are indexed, hence the ASSERT.
         ASSERT_EQ(f.size(), 2u);
         EXPECT_TRUE(std::signbit(f[0]));
         EXPECT_EQ(f[1], 3.5f);
       }},
      {"Vector2 array", "BAAAgD8AAABA", Numbers<Vector2>({{1, 2}}, &G::SetVector2Array, &X::GetVector2Array)},
      {"Vector3 array", "BQAAgD8AAABAAABAQAAAgL8AAAAAAACAPg==",
       Numbers<Vector3>({{1, 2, 3}, {-1, 0, 0.25f}}, &X::SetVector3Array, &G::GetVector3Array)},
      {"Quaternion array", "BgAAAAAAAAAAAAAAAAAAgD8=",
       Numbers<Quaternion>({Quaternion::identity()}, &G::SetQuaternionArray, &X::GetQuaternionArray)},
      {"Color array", "BwAAgD8AAAA/AAAAAAAAgD8=", Numbers<Color>({{1, 0.5f, 0, 1}}, &X::SetColorArray, &G::GetColorArray)},
      {"single Vector3", "AAAAgD8AAABAAABAQA==", [](bool g) {
         Both(g, [](auto w, auto r) {
           ASSERT_TRUE(w.SetVector3("k", {1, 2, 3}));
           EXPECT_TRUE(r.GetVector3("k") == Vector3(1, 2, 3));
         });
       }},
      {"empty bool array", "AgAAAAA=", [](bool g) {
         Both(g, [](auto w, auto r) {
           ASSERT_TRUE(w.SetBoolArray("k", {}));
           EXPECT_TRUE(r.GetBoolArray("k").empty());
         });
       }},
      {"nine bools spill into a second byte", "AgkAAAABAQ==", [](bool g) {
         Both(g, [](auto w, auto r) {
           // Eight bools fill one byte, so the ninth needs another. Only the first and the last
           // are true, which puts one set bit in each byte and would expose a reader that stopped
           // after the first.
           const std::vector<bool> v{true, false, false, false, false, false, false, false, true};
           ASSERT_TRUE(w.SetBoolArray("k", v));
           EXPECT_EQ(r.GetBoolArray("k"), v);
         });
       }},
      {"empty string array", "Aw==|", [](bool g) {
         Both(g, [](auto w, auto r) {
           ASSERT_TRUE(w.SetStringArray("k", std::span<const std::string>()));
           EXPECT_TRUE(r.GetStringArray("k").empty());
         });
       }},
      {"strings holding the separator, and an empty one", "AwMA|a|b", [](bool g) {
         Both(g, [](auto w, auto r) {
           // The first separator ends the header, which is Base64 and so cannot contain one
           // itself. Everything after it is cut up by the stored lengths, 3 and 0 here, so a
           // separator inside a string needs no escaping and an empty string is not lost.
           const std::vector<std::string> v{"a|b", ""};
           ASSERT_TRUE(w.SetStringArray("k", std::span<const std::string>(v)));
           EXPECT_EQ(r.GetStringArray("k"), v);
         });
       }},
  };
  // Running the table twice swaps writer and reader in the rows that go through Both, so each
  // class is tried in both roles there.
  for (const bool gvmWrites : {false, true}) {
    for (const Golden& row : table) {
      SCOPED_TRACE(std::string(row.what) + (gvmWrites ? " (GVM writes)" : ""));
      lrtest::Harness h;
      // Capturing starts before the row runs, so neither the write nor the read may log anything.
      LogCapture cap;
      row.writeAndRead(gvmWrites);
      EXPECT_EQ(PlayerPrefs::GetString("k"), row.stored);
      EXPECT_TRUE(cap.lines().empty()) << cap.lines()[0].text;
    }
  }
}

TEST(PlayerPrefsXGolden, LongsSplitIntoTwoHalvesAndRoundTripAtTheEdges) {
  lrtest::Harness h;
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min(), kMax = std::numeric_limits<int64_t>::max();
  // The halves are kept as signed ints because that is what PlayerPrefs stores. The value
  // 0xFFFFFFFF thus has a low half of -1 and a high half of 0, and reading it back works only if
  // the low half is joined on as unsigned bits. Extending its sign would give -1 for the whole.
  struct Row {
    int64_t value;
    int32_t low, high;
  };
  for (const Row& r : {Row{0, 0, 0}, Row{1, 1, 0}, Row{-1, -1, -1}, Row{kMin, 0, std::numeric_limits<int32_t>::min()},
                       Row{kMax, -1, std::numeric_limits<int32_t>::max()}, Row{0xFFFFFFFFll, -1, 0},
                       Row{0x80000000ll, std::numeric_limits<int32_t>::min(), 0}, Row{1ll << 32, 0, 1},
                       Row{-(1ll << 32), 0, -1}, Row{-0x80000000ll, std::numeric_limits<int32_t>::min(), -1}}) {
    ASSERT_TRUE(TROVA_PlayerPrefsX::SetLong("coins", r.value));
    EXPECT_EQ(PlayerPrefs::GetInt("coins_lowBits"), r.low) << r.value;
    EXPECT_EQ(PlayerPrefs::GetInt("coins_highBits"), r.high) << r.value;
    EXPECT_EQ(TROVA_GVM_PlayerPrefsX::GetLong("coins"), r.value);
    // A default of 7 must make no difference while both halves are stored.
    EXPECT_EQ(TROVA_GVM_PlayerPrefsX::GetLong("coins", 7), r.value);
  }
  EXPECT_EQ(TROVA_PlayerPrefsX::GetLong("absent"), 0);
  EXPECT_EQ(TROVA_PlayerPrefsX::GetLong("absent", kMin), kMin);
  // Each half falls back to its own half of the default.
  ASSERT_TRUE(PlayerPrefs::SetInt("half_lowBits", 5));
  // The low half is the stored 5 and the high half is that of -1, all ones, so the result is
  // -4294967291 and neither 5 nor -1.
  EXPECT_EQ(TROVA_PlayerPrefsX::GetLong("half", -1), static_cast<int64_t>(0xFFFFFFFF00000005ull));
}

TEST(PlayerPrefsX, BoolsAreOneAndZeroAndOnlyOneReadsTrue) {
  lrtest::Harness h;
  ASSERT_TRUE(TROVA_PlayerPrefsX::SetBool("siren", true));
  EXPECT_EQ(PlayerPrefs::GetInt("siren"), 1);
  ASSERT_TRUE(TROVA_GVM_PlayerPrefsX::SetBool("nos", false));
  // The default of 9 tells a stored 0 from a key that was not written at all.
  EXPECT_EQ(PlayerPrefs::GetInt("nos", 9), 0);
  ASSERT_TRUE(PlayerPrefs::SetInt("two", 2));
  struct Row {
    const char* key;
    bool plain, defaultTrue;
  };
  // The row for "two" holds the point of the test: the key exists, so the default of true is not
  // used, and as 2 is not 1 it reads false. Only "absent" differs between the two columns.
  for (const Row& r : {Row{"siren", true, true}, Row{"nos", false, false}, Row{"two", false, false}, Row{"absent", false, true}}) {
    EXPECT_EQ(TROVA_PlayerPrefsX::GetBool(r.key), r.plain) << r.key;
    EXPECT_EQ(TROVA_GVM_PlayerPrefsX::GetBool(r.key, true), r.defaultTrue) << r.key;
  }
}

TEST(PlayerPrefsX, SingleValuesFallBackWhenTooFewFloatsAreStored) {
  lrtest::Harness h;
  using X = TROVA_PlayerPrefsX;
  // Three floats under v3 and four under c give one value that is too short for a colour or a
  // quaternion, and one that is longer than a vector needs.
  ASSERT_TRUE(X::SetVector3("v3", {1, 2, 3}));
  ASSERT_TRUE(X::SetColor("c", {0.1f, 0.2f, 0.3f, 0.4f}));
  EXPECT_TRUE(X::GetColor("v3") == Color(0, 0, 0, 0));
  // The fallback for a short quaternion is the identity and not four zeros, which would not be a
  // rotation.
  EXPECT_TRUE(X::GetQuaternion("v3") == Quaternion::identity());
  EXPECT_TRUE(X::GetVector2("c") == Vector2(0.1f, 0.2f));  // the first components of a longer array
  EXPECT_TRUE(X::GetVector3("absent") == Vector3::zero());
  EXPECT_TRUE(X::GetVector2("absent") == Vector2::zero());
  // The default only stands in for an absent key; a present but short value gives the fallback.
  EXPECT_TRUE(X::GetColor("absent", Color::red()) == Color::red());
  EXPECT_TRUE(X::GetColor("v3", Color::red()) == Color(0, 0, 0, 0));
  EXPECT_TRUE(X::GetQuaternion("absent", Quaternion(1, 0, 0, 0)) == Quaternion(1, 0, 0, 0));
  EXPECT_TRUE(X::GetVector3("c", Vector3::one()) == Vector3(0.1f, 0.2f, 0.3f));
}

TEST(PlayerPrefsX, ArrayDefaultsOnlyForAnAbsentKey) {
  lrtest::Harness h;
  using G = TROVA_GVM_PlayerPrefsX;
  // The arguments after the key are the element to repeat and how many of them to give.
  EXPECT_EQ(G::GetIntArray("absent", 7, 3), (std::vector<int32_t>{7, 7, 7}));
  EXPECT_EQ(G::GetBoolArray("absent", true, 2), (std::vector<bool>{true, true}));
  EXPECT_EQ(G::GetStringArray("absent", "x", 2), (std::vector<std::string>{"x", "x"}));
  EXPECT_EQ(G::GetColorArray("absent", Color::red(), 1).size(), 1u);
  EXPECT_TRUE(G::GetFloatArray("absent", 1.0f, -4).empty());  // a negative size is no elements
  ASSERT_TRUE(G::SetIntArray("ints", std::vector<int32_t>{}));
  // An empty array that was stored counts as present, so the default of three sevens is not used.
  EXPECT_TRUE(G::GetIntArray("ints", 7, 3).empty());
  ASSERT_TRUE(G::SetVector2Array("v2", std::vector<Vector2>{{1, 1}}));
  // The size belongs to the default alone: one stored element stays one and is not filled up to
  // five.
  EXPECT_EQ(G::GetVector2Array("v2", Vector2::zero(), 5).size(), 1u);
}

TEST(PlayerPrefsX, RefusedStringArraysStoreNothingAndSayWhy) {
  lrtest::Harness h;
  using X = TROVA_PlayerPrefsX;
  // A good value goes in first, so that after each refusal the test can tell that the old array
  // was neither overwritten nor removed.
  ASSERT_TRUE(X::SetStringArray("names", std::vector<std::string>{"kept"}));

  std::string accented;
  for (int i = 0; i < 255; ++i) accented += "é";  // 255 characters in 510 bytes
  // Both arrays sit exactly on the limit of 255, the most a one-byte length can hold. The accented
  // one takes 510 bytes and is still accepted, so the limit applies to characters.
  for (const std::vector<std::string>& longest : {std::vector<std::string>{std::string(255, 'a')}, std::vector<std::string>{accented}}) {
    ASSERT_TRUE(X::SetStringArray("edge", std::span<const std::string>(longest)));
    EXPECT_EQ(X::GetStringArray("edge"), longest);
  }

  struct Row {
    const char* what;
    std::function<bool()> set;
    const char* line;
  };
  // Where a good "ok" stands before the bad entry, the whole array must still be refused, so the
  // entries have to be checked before anything is stored. The last two rows reach the same message
  // through the two forms that can hold a missing string: a null pointer and an empty optional.
  const Row rows[] = {
      {"256 characters", [] { return X::SetStringArray("names", std::vector<std::string>{"ok", std::string(256, 'a')}); },
       "Strings cannot be longer than 255 characters when setting names"},
      {"256 characters of two bytes each", [] {
         std::string s;
         for (int i = 0; i < 256; ++i) s += "é";
         return X::SetStringArray("names", std::vector<std::string>{s});
       },
       "Strings cannot be longer than 255 characters when setting names"},
      {"bytes that are not UTF-8", [] { return X::SetStringArray("names", std::vector<std::string>{"ok", "\xc3"}); },
       "Strings must be UTF-8 text when setting names"},
      {"a null pointer", [] {
         const char* v[] = {"ok", nullptr};
         return X::SetStringArray("names", std::span<const char* const>(v));
       },
       "Can't save null entries in the string array when setting names"},
      {"a missing entry", [] {
         const std::vector<std::optional<std::string>> v{"ok", std::nullopt};
         return TROVA_GVM_PlayerPrefsX::SetStringArray("names", std::span<const std::optional<std::string>>(v));
       },
       "Can't save null entries in the string array when setting names"},
  };
  for (const Row& r : rows) {
    // A new capture for each row starts the count at zero.
    LogCapture cap;
    EXPECT_FALSE(r.set()) << r.what;
    EXPECT_EQ(cap.Count(r.line), 1) << r.what;
    // Together with the count above, this says that the expected line was logged once and nothing
    // else with it.
    EXPECT_EQ(cap.lines().size(), 1u) << r.what;
    EXPECT_EQ(X::GetStringArray("names"), (std::vector<std::string>{"kept"})) << r.what;
  }
}

TEST(PlayerPrefsX, ShowArrayTypeNamesTheStoredTag) {
  lrtest::Harness h;
  using X = TROVA_PlayerPrefsX;
  ASSERT_TRUE(X::SetIntArray("ints", std::vector<int32_t>{1}));
  ASSERT_TRUE(X::SetStringArray("names", std::vector<std::string>{"a"}));
  // A single colour is stored as four plain floats, so its tag reads Float; an array of colours
  // has a tag of its own, which is there even when the array is empty.
  ASSERT_TRUE(X::SetColor("paint", Color::red()));
  ASSERT_TRUE(X::SetColorArray("paints", std::vector<Color>{}));
  ASSERT_TRUE(PlayerPrefs::SetString("odd", "CQ=="));  // tag 9: no such type
  ASSERT_TRUE(PlayerPrefs::SetString("empty", ""));
  struct Row {
    const char* key;
    const char* line;  // null: nothing logged
  };
  // An unknown tag is reported as corrupt, but an empty text is passed over in silence like an
  // absent key, unlike in the array readers, which report it.
  for (const Row& r : {Row{"ints", "ints is a Int32 array"}, Row{"names", "names is a String array"},
                       Row{"paint", "paint is a Float array"}, Row{"paints", "paints is a Color array"},
                       Row{"odd", "Corrupt preference file for odd"}, Row{"empty", nullptr}, Row{"absent", nullptr}}) {
    LogCapture cap;
    TROVA_GVM_PlayerPrefsX::ShowArrayType(r.key);
    // Rows that expect silence stop here, because there is no first line to compare.
    if (!r.line) {
      EXPECT_TRUE(cap.lines().empty()) << r.key;
      continue;
    }
    ASSERT_EQ(cap.lines().size(), 1u) << r.key;
    EXPECT_EQ(cap.lines()[0].text, r.line);
  }
}
