#include "engine/core/json_text.h"

#include <fmt/format.h>

namespace engine {

namespace {

// The library's own tree builder, told not to throw: a fault is kept with where it happened.
class Builder : public nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
 public:
  explicit Builder(nlohmann::json& root) : json_sax_dom_parser(root, false) {}

  template <class Exception>
  bool parse_error(std::size_t position, const std::string& token, const Exception& ex) {
    failed = true;
    offset = position;
    what = ex.what();
    last = token;
    return false;
  }

  bool failed = false;
  size_t offset = 0;
  std::string what, last;
};

// "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..." reads
// better without the library's prefix and its own (byte-counted) position.
std::string Plain(const std::string& what) {
  std::string s = what;
  if (s.rfind("[json.exception.", 0) == 0) {
    const size_t close = s.find("] ");
    if (close != std::string::npos) s.erase(0, close + 2);
  }
  for (const char* lead : {"parse error at ", "parse error: "}) {
    if (s.rfind(lead, 0) != 0) continue;
    const size_t colon = s.find(": ");
    s.erase(0, colon == std::string::npos ? std::string(lead).size() : colon + 2);
    break;
  }
  return s;
}

}  // namespace

void TextPosition(std::string_view text, size_t offset, size_t& line, size_t& column) {
  line = 1;
  column = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
}

std::optional<nlohmann::json> ParseJsonText(std::string_view text, std::string& error) {
  nlohmann::json root;
  Builder builder(root);
  bool ok = false;
  try {
    ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json, true, false) &&
         !builder.failed;
  } catch (const std::exception& e) {  // memory, or anything the library throws past its handler
    error = std::string("cannot be read: ") + e.what();
    return std::nullopt;
  }
  if (ok) return root;
  // The library reports the position just past the token it stopped at.
  const size_t at = builder.offset > 0 ? builder.offset - 1 : 0;
  size_t line = 0, column = 0;
  TextPosition(text, at, line, column);
  error = fmt::format("line {}, column {}: {}", line, column, Plain(builder.what));
  return std::nullopt;
}

}  // namespace engine
