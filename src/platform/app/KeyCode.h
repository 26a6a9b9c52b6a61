#pragma once

#include <string>

namespace tiedown {

/// The name `InputState` knows a key by, for a key code as scene files store them: 8
/// Backspace, 9 Tab, 13 Return, 27 Escape, 32 Space, 127 Delete, "0".."9" as 48..57, "A".."Z"
/// as 97..122 (their lower-case character codes), F1..F12 as 282..293. Empty for any other
/// code: no key goes down under that name.
std::string KeyNameOfCode(int code);

}  // namespace tiedown
