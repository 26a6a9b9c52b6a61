#pragma once

#include <string>
#include <string_view>

#include "platform/base/Result.h"

namespace tiedown {

/// Whether `url` may be handed to the system's browser: an absolute http or https address
/// with a host, written only in the characters an address may hold (RFC 3986: letters,
/// digits, "-._~:/?#[]@!$&'()*+,;=" and "%" with two hex digits). Anything else (another
/// scheme such as file: or javascript:, spaces, quotes, control or non-ASCII bytes) is
/// refused with the reason, since the programs that open addresses are not all careful
/// with what they pass on.
Result<void> CheckWebAddress(std::string_view url);

/// `url` fit for one log line: bytes outside printable ASCII shown as "?".
std::string PrintableAddress(std::string_view url);

}  // namespace tiedown
