/*
 * Decides whether an address may be opened and makes refused ones fit to log. The check goes from
 * scheme to characters to host and stops at the first failure, so the error names one reason. It
 * compares text only: nothing is decoded, normalised or looked up.
 */
#include "platform/app/internal/WebAddress.h"

#include <cctype>
#include <string>

namespace tiedown {
namespace {

// The cast matters: the cctype functions are undefined for negative char values other than EOF.
bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

bool IsAddressCharacter(char c) {
  if (std::isalnum(static_cast<unsigned char>(c))) return true;
  return std::string_view("-._~:/?#[]@!$&'()*+,;=%").find(c) != std::string_view::npos;
}

// Only the text is lowered, so the prefix must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

Result<void> CheckWebAddress(std::string_view url) {
  if (url.empty()) return Error{"the address is empty"};
  // Index just past "://", where the host part begins.
  std::size_t rest = 0;
  if (StartsWithNoCase(url, "https://")) rest = 8;
  else if (StartsWithNoCase(url, "http://")) rest = 7;
  else return Error{"only http and https addresses are opened"};
  for (std::size_t i = 0; i < url.size(); ++i) {
    const char c = url[i];
    if (!IsAddressCharacter(c)) {
      const auto code = static_cast<unsigned char>(c);
      // Built by appending: a literal prepended to a temporary string trips GCC 12's -Wrestrict
      // at -O3 with a false positive.
      std::string shown = code > 0x20 && code < 0x7f ? std::string(1, '\'').append(1, c).append(1, '\'')
                                                     : std::string("byte ").append(std::to_string(code));
      return Error{"the address holds " + shown + ", which an address may not hold"};
    }
    if (c == '%' && (i + 2 >= url.size() || !IsHex(url[i + 1]) || !IsHex(url[i + 2])))
      return Error{"the address holds a '%' without two hex digits after it"};
  }
  const std::size_t hostEnd = url.find_first_of("/?#", rest);
  if (url.substr(rest, hostEnd == std::string_view::npos ? std::string_view::npos : hostEnd - rest).empty())
    return Error{"the address has no host"};
  return {};
}

std::string PrintableAddress(std::string_view url) {
  std::string shown(url);
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
  return shown;
}

}  // namespace tiedown
