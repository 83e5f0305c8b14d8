// The interface shows numbers through these formats; parses guard every number read from outside.
#include <gtest/gtest.h>

#include <clocale>
#include <limits>

#include "engine/core/format.h"

using namespace engine;

// Checks the text made from numbers and the numbers read back from text, by comparing with exact
// expected strings and values. ToString takes one value and one format, and FormatComposite
// applies such formats inside a longer pattern. The parse functions return an optional, so a
// refused string differs from a parsed zero.
TEST(Format, NumberFormatsTable) {
  struct Case {
    double value;
    const char* format;
    const char* want;
  };
  // Halves round away from zero on the stored binary value: 0.125 is exact and gives 0.13, while
  // 1.005 is stored slightly below the half and gives 1.00. A negative that rounds to zero loses
  // its sign.
  const Case cases[] = {
      {2.5, "F0", "3"},          {3.5, "F0", "4"},         {-2.5, "F0", "-3"},          {0.125, "F2", "0.13"},
      {1.005, "F2", "1.00"},     {99.95, "F1", "100.0"},   {0.0, "F2", "0.00"},         {-0.4, "F0", "0"},
      {-0.004, "F2", "0.00"},    {1234.5678, "F1", "1234.6"}, {12.0, "F2", "12.00"},    {2.5f, "F0", "3"},
      {1234567.0, "N0", "1,234,567"}, {-1234.5, "N1", "-1,234.5"}, {999.5, "N0", "1,000"}, {12.0, "N0", "12"},
      {5, "00", "05"},           {65, "00", "65"},          {123, "00", "123"},         {4.5, "00", "05"},
      {0, "00", "00"},           {7.25, "0.0", "7.3"},      {7, "D3", "007"},           {-7, "D3", "-007"},
      {3.14159, "F", "3.14"},
  };
  for (const Case& c : cases) EXPECT_EQ(ToString(c.value, c.format), c.want) << c.value << " " << c.format;
  EXPECT_EQ(ToString(std::numeric_limits<double>::quiet_NaN(), "F0"), "NaN");
  EXPECT_EQ(ToString(-std::numeric_limits<double>::infinity(), "F1"), "-Infinity");
}

TEST(Format, CompositeRaceTime) {
  EXPECT_EQ(FormatComposite("{0:00}:{1:00}:{2:00}", {1.0, 5.0, 9.0}), "01:05:09");
  EXPECT_EQ(FormatComposite("{0:00}:{1:00}:{2:00}", {12.0, 59.0, 99.0}), "12:59:99");
  EXPECT_EQ(FormatComposite("Lap {0}/{1}", {2.0, 3.0}), "Lap 2/3");
  EXPECT_EQ(FormatComposite("{0} {1:F1}", {std::string("speed"), 88.25}), "speed 88.3");  // 88.25 is exact: away from zero
  // Doubled braces print as single ones, and an index past the arguments, here 3 with one
  // argument, stays as written.
  EXPECT_EQ(FormatComposite("{{0}} {3}", {1.0}), "{0} {3}");
}

TEST(Format, LocaleDoesNotLeakIn) {
  // A German locale writes "3,5"; the game must not.
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // Copied because a later setlocale call may overwrite the string that the pointer refers to.
  const std::string saved = old ? old : "C";
  // Null when this locale is not installed; the checks are then skipped.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
    EXPECT_EQ(ToString(3.5, "F1"), "3.5");
    EXPECT_EQ(ParseFloat("3.5").value_or(0), 3.5f);
  }
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(Parse, WholeStringFiniteOnly) {
  EXPECT_EQ(ParseFloat("2.5"), 2.5f);
  EXPECT_EQ(ParseFloat(" -1e3 "), -1000.0f);
  EXPECT_EQ(ParseFloat("+4"), 4.0f);
  EXPECT_EQ(ParseInt("42"), 42);
  EXPECT_EQ(ParseInt("-2147483648"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(ParseInt64("9223372036854775807"), std::numeric_limits<int64_t>::max());
  for (const char* bad : {"", " ", "abc", "1.5x", "1,5", "inf", "nan", "-inf", "1e999", "0x10", "--1", "+"}) {
    EXPECT_FALSE(ParseFloat(bad).has_value()) << bad;
  }
  // 2147483648 and -2147483649 lie one past either end of the 32-bit range.
  for (const char* bad : {"", "1.0", "2147483648", "-2147483649", "12a", "1 2", "0x1"}) {
    EXPECT_FALSE(ParseInt(bad).has_value()) << bad;
  }
}
