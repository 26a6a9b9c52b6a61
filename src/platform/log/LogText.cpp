#include "platform/log/LogText.h"

#include <cstdio>

namespace tiedown {
namespace {

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }
// The second byte of a two-byte UTF-8 sequence of U+0080 to U+009F (its first byte is 0xC2).
bool IsC1Tail(unsigned char c) { return c >= 0x80 && c <= 0x9f; }

}  // namespace

bool NeedsLogEscape(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (IsControl(c)) return true;
    if (c == 0xc2 && i + 1 < text.size() && IsC1Tail(static_cast<unsigned char>(text[i + 1]))) return true;
  }
  return false;
}

std::string EscapeForLog(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  char code[8];
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (IsControl(c)) {
      std::snprintf(code, sizeof code, "\\x%02x", c);
      out += code;
    } else if (c == 0xc2 && i + 1 < text.size() && IsC1Tail(static_cast<unsigned char>(text[i + 1]))) {
      std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned char>(text[++i]));
      out += code;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string QuoteForLog(std::string_view value, std::size_t maxBytes) {
  // Built by appending: GCC 12 at -O3 takes a literal prepended to a temporary string for an
  // overlapping copy (a -Wrestrict false positive).
  std::string quoted = "\"";
  if (value.size() <= maxBytes) return quoted.append(value).append("\"");
  // Back off to the start of a UTF-8 character, so the cut never splits one.
  std::size_t cut = maxBytes;
  while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xc0) == 0x80) --cut;
  return quoted.append(value.substr(0, cut)).append("...\" (").append(std::to_string(value.size())).append(" bytes)");
}

}  // namespace tiedown
