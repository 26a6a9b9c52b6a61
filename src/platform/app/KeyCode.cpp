#include "platform/app/KeyCode.h"

namespace tiedown {

std::string KeyNameOfCode(int code) {
  switch (code) {
    case 8: return "Backspace";
    case 9: return "Tab";
    case 13: return "Return";
    case 27: return "Escape";
    case 32: return "Space";
    case 127: return "Delete";
    default: break;
  }
  if (code >= '0' && code <= '9') return std::string(1, static_cast<char>(code));
  if (code >= 'a' && code <= 'z') return std::string(1, static_cast<char>(code - 'a' + 'A'));
  // Appending to "F" rather than prepending it to a temporary: GCC 12 at -O3 sees the
  // latter's insert as an overlapping copy (a -Wrestrict false positive).
  if (code >= 282 && code <= 293) return std::string("F").append(std::to_string(code - 281));
  return {};
}

}  // namespace tiedown
