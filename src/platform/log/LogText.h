#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tiedown {

/// Longest part of an outside value that `QuoteForLog` shows: enough to recognise a setting's
/// value, short of filling a terminal with one pasted by mistake.
inline constexpr std::size_t kQuotedValueBytes = 80;

/// `text` as one printable log line: line feeds, carriage returns and tabs become "\n", "\r"
/// and "\t", every other control byte and DEL "\x1b"-style, and the C1 controls (U+0080 to
/// U+009F, which some terminals obey as escape sequences) "\u009b"-style. Everything else,
/// backslashes and other UTF-8 included, stays as it is, so ordinary texts read unchanged.
std::string EscapeForLog(std::string_view text);
/// Whether `EscapeForLog` would change `text`.
bool NeedsLogEscape(std::string_view text);

/// `value` in double quotes for a message that echoes an outside value (a setting, an
/// option): values up to `maxBytes` whole, longer ones cut at a character boundary with
/// "..." before the closing quote and their full size after it: "abc..." (10485760 bytes).
std::string QuoteForLog(std::string_view value, std::size_t maxBytes = kQuotedValueBytes);

}  // namespace tiedown
