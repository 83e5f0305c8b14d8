/*
 * Turns numbers into text and text into numbers. The fixed, grouped and custom formats all take
 * their digits from one rounding step and add only sign, commas or padding, so they agree on how a
 * value rounds. A format string picks its formatter by its first letter, or is read as a digit
 * pattern, and composite text sends its numeric placeholders down that same path. The parsers trim
 * the text and then insist that the whole remainder was consumed. No state is kept between calls.
 */
#include "engine/core/format.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Exact decimal digits of |value| rounded half away from zero to `decimals` places.
// Returns the integer digits and the fraction digits separately.
void RoundedDigits(double value, int decimals, std::string& intPart, std::string& fracPart) {
  // 60 extra digits decide ties exactly for every float and every double a game shows.
  std::string s = fmt::format("{:.{}f}", std::fabs(value), decimals + 60);
  // There is always a dot, as at least 60 decimals are printed, and its index is also the number
  // of integer digits. For 2.5 at 0 decimals the digits are "25000..." and `keep` is 1, so the '5'
  // at index 1 rounds "2" up to "3".
  const size_t dot = s.find('.');
  std::string digits = s.substr(0, dot) + s.substr(dot + 1);
  const size_t keep = dot + static_cast<size_t>(decimals);
  // The first dropped digit settles the rounding alone. The sign was removed above, so rounding up
  // here means away from zero.
  const bool roundUp = digits[keep] >= '5';
  digits.resize(keep);
  if (roundUp) {
    // Carries through trailing nines. 9.99 at one decimal keeps "99", which turns to "00" and
    // gains a leading '1', giving "100": integer "10", fraction "0".
    int i = static_cast<int>(digits.size()) - 1;
    while (i >= 0 && digits[static_cast<size_t>(i)] == '9') digits[static_cast<size_t>(i--)] = '0';
    if (i < 0) {
      digits.insert(digits.begin(), '1');
    } else {
      ++digits[static_cast<size_t>(i)];
    }
  }
  // Counted from the end, because a carry may have made the integer part one digit longer than
  // `dot`.
  const size_t intLen = digits.size() - static_cast<size_t>(decimals);
  intPart = digits.substr(0, intLen);
  fracPart = digits.substr(intLen);
  // Strip leading zeros of the integer part but keep one.
  size_t nz = intPart.find_first_not_of('0');
  intPart = nz == std::string::npos ? "0" : intPart.substr(nz);
}

// An empty string counts as zero too, which Custom needs after it drops the integer digits.
// Callers use this to leave out the minus when a negative value rounds to zero, as -0.4 does at 0
// decimals.
bool AllZero(const std::string& a, const std::string& b) {
  return a.find_first_not_of('0') == std::string::npos && b.find_first_not_of('0') == std::string::npos;
}

std::string NonFinite(double v) {
  if (std::isnan(v)) return "NaN";
  return v < 0 ? "-Infinity" : "Infinity";
}

// A comma goes before a digit when the digits left, itself included, are a multiple of three:
// "1234567" gets them at 6 and 3 left. The `i > 0` test keeps "123456" from starting with one.
std::string Group(const std::string& intPart) {
  std::string out;
  const size_t n = intPart.size();
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += intPart[i];
  }
  return out;
}

// Each '0' demands a digit and each '#' after the dot merely allows one. "0.0#" rounds 1.5 to two
// places, "50", then drops the optional zero to give "1.5"; "00" pads 7 to "07".
std::string Custom(double value, std::string_view pattern) {
  const size_t dot = pattern.find('.');
  const std::string_view ip = pattern.substr(0, dot);
  const std::string_view fp = dot == std::string_view::npos ? std::string_view{} : pattern.substr(dot + 1);
  int minInt = 0;
  for (char c : ip)
    if (c == '0') ++minInt;
  int minFrac = 0, maxFrac = 0;
  for (char c : fp) {
    if (c == '0') {
      ++minFrac;
      ++maxFrac;
    } else if (c == '#') {
      ++maxFrac;
    }
  }
  std::string intPart, fracPart;
  RoundedDigits(value, maxFrac, intPart, fracPart);
  while (static_cast<int>(fracPart.size()) > minFrac && !fracPart.empty() && fracPart.back() == '0') fracPart.pop_back();
  // Without a '0' before the dot the lone integer zero is dropped, so "#.##" shows 0.5 as ".5".
  if (intPart == "0" && minInt == 0) intPart.clear();
  while (static_cast<int>(intPart.size()) < minInt) intPart.insert(intPart.begin(), '0');
  const bool negative = value < 0 && !AllZero(intPart, fracPart);
  std::string out = negative ? "-" : "";
  out += intPart;
  if (!fracPart.empty()) out += "." + fracPart;
  // A pattern such as "#" leaves no digits at all for 0; one zero is written so that the result is
  // never empty.
  if (out.empty() || out == "-") out += "0";
  return out;
}

// Reads the number after the format letter; a bare letter gives `fallback`. -1 means this is no
// valid letter format, and the limit of 20, tested at each digit, also keeps `p` from overflowing.
int ParsePrecision(std::string_view format, int fallback) {
  if (format.size() <= 1) return fallback;
  int p = 0;
  for (char c : format.substr(1)) {
    if (c < '0' || c > '9') return -1;
    p = p * 10 + (c - '0');
    if (p > 20) return -1;
  }
  return p;
}

std::string_view Trim(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t' || t.front() == '\n' || t.front() == '\r')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\n' || t.back() == '\r')) t.remove_suffix(1);
  return t;
}

}  // namespace

std::string FormatFixed(double value, int decimals) {
  if (!std::isfinite(value)) return NonFinite(value);
  std::string intPart, fracPart;
  RoundedDigits(value, decimals, intPart, fracPart);
  std::string out = (value < 0 && !AllZero(intPart, fracPart)) ? "-" : "";
  out += intPart;
  if (decimals > 0) out += "." + fracPart;
  return out;
}

std::string FormatNumber(double value, int decimals) {
  if (!std::isfinite(value)) return NonFinite(value);
  std::string intPart, fracPart;
  RoundedDigits(value, decimals, intPart, fracPart);
  std::string out = (value < 0 && !AllZero(intPart, fracPart)) ? "-" : "";
  out += Group(intPart);
  if (decimals > 0) out += "." + fracPart;
  return out;
}

std::string ToString(double value) {
  if (!std::isfinite(value)) return NonFinite(value);
  return fmt::format("{}", value);
}

std::string ToString(double value, std::string_view format) {
  if (!std::isfinite(value)) return NonFinite(value);
  if (format.empty()) return ToString(value);
  const char kind = format[0];
  if (kind == 'F' || kind == 'f' || kind == 'N' || kind == 'n' || kind == 'D' || kind == 'd') {
    const int p = ParsePrecision(format, kind == 'D' || kind == 'd' ? 0 : 2);
    // A precision of -1 falls through to the pattern test, which the letter fails, so "F21" ends
    // in the shortest form.
    if (p >= 0) {
      if (kind == 'F' || kind == 'f') return FormatFixed(value, p);
      if (kind == 'N' || kind == 'n') return FormatNumber(value, p);
      // The fraction is cut, not rounded, and the sign is set aside while padding so that it isn't
      // counted as a digit: -7.9 with "D3" gives "-007".
      std::string s = FormatFixed(std::trunc(value), 0);
      const bool neg = !s.empty() && s[0] == '-';
      if (neg) s.erase(0, 1);
      while (static_cast<int>(s.size()) < p) s.insert(s.begin(), '0');
      return neg ? "-" + s : s;
    }
  }
  if (format.find_first_not_of("0#.") == std::string_view::npos) return Custom(value, format);
  return ToString(value);
}

std::string FormatComposite(std::string_view pattern, const std::vector<FormatArg>& args) {
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    // Doubled braces are tested before placeholders, so "{{0}}" comes out as "{0}" and no argument
    // is used.
    if (c == '{' && i + 1 < pattern.size() && pattern[i + 1] == '{') {
      out += '{';
      ++i;
      continue;
    }
    if (c == '}' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
      out += '}';
      ++i;
      continue;
    }
    if (c != '{') {
      out += c;
      continue;
    }
    const size_t close = pattern.find('}', i);
    // An opening brace that is never closed ends the scan, with the rest copied as it stands.
    if (close == std::string_view::npos) {
      out += pattern.substr(i);
      break;
    }
    // For "{1:00}" the body is "1:00": index 1, format "00". With no colon the whole body is the
    // index. Text arguments ignore the format.
    const std::string_view body = pattern.substr(i + 1, close - i - 1);
    const size_t colon = body.find(':');
    const auto index = ParseInt(body.substr(0, colon));
    if (!index || *index < 0 || static_cast<size_t>(*index) >= args.size()) {
      out += pattern.substr(i, close - i + 1);
    } else {
      const FormatArg& a = args[static_cast<size_t>(*index)];
      if (const double* d = std::get_if<double>(&a)) {
        out += colon == std::string_view::npos ? ToString(*d) : ToString(*d, body.substr(colon + 1));
      } else {
        out += std::get<std::string>(a);
      }
    }
    i = close;
  }
  return out;
}

std::optional<double> ParseDouble(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  double v = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars stops at the first character it can't use, so the pointer test rejects "1.5x"; the
  // finite test rejects "inf" and "nan", which from_chars accepts.
  if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Parsed directly as float rather than narrowed from ParseDouble, which avoids rounding twice and
// makes "1e39" fail as out of range.
std::optional<float> ParseFloat(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  float v = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<int64_t> ParseInt64(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  int64_t v = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return v;
}

// Goes through 64 bits and then checks the range, so 3000000000 gives nullopt instead of wrapping.
std::optional<int32_t> ParseInt(std::string_view text) {
  const auto v = ParseInt64(text);
  if (!v || *v < std::numeric_limits<int32_t>::min() || *v > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(*v);
}

}  // namespace engine
