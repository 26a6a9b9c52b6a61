#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace tiedown {

/// One value of an analytics payload: the game sends whole numbers and texts.
using EventValue = std::variant<std::int64_t, std::string>;

/// The value as the log and the event files show it: digits for a number, a text as it is.
std::string TextOf(const EventValue& value);

}  // namespace tiedown
