#pragma once
// Locale-free number formatting and parsing for everything the interface shows or reads.
//
// Fixed-point formats round the exact binary value half away from zero ("F0" of 2.5 is "3",
// "F2" of 0.125 is "0.13"); a result whose digits are all zero never carries a minus sign.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// "F0".."F9" fixed, "N0".."N9" with thousands separators, "D<n>" zero-padded integers, or a custom
// pattern of '0' and '#' digits with an optional '.' ("00", "0.0"). Unknown formats fall back to the
// shortest round-trip form.
std::string ToString(double value, std::string_view format);
std::string ToString(double value);  // shortest form that reads back the same value
std::string FormatFixed(double value, int decimals);
std::string FormatNumber(double value, int decimals);

// Composite formatting: "{0}", "{1:00}", "{0:F1}" with positional arguments; "{{" and "}}" are
// literal braces. A placeholder with no argument is left as written.
using FormatArg = std::variant<double, std::string>;
std::string FormatComposite(std::string_view pattern, const std::vector<FormatArg>& args);

// Whole-string parses: optional surrounding blanks and a leading sign are accepted, anything else
// (including "inf" and "nan", or an out-of-range integer) gives nullopt.
std::optional<float> ParseFloat(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);
std::optional<int32_t> ParseInt(std::string_view text);
std::optional<int64_t> ParseInt64(std::string_view text);

}  // namespace engine
