/*
 * Checks a key's length, then each character against explicit ranges, so the locale has no
 * influence.
 */
#include "platform/ads/AdSdkKey.h"

namespace tiedown {

bool IsWellFormedAdSdkKey(std::string_view key) {
  if (key.size() != 86) return false;
  for (char c : key) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace tiedown
