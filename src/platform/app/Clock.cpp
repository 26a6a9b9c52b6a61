/*
 * Formats the clock's time, pinned or real, as local text.
 */
#include "platform/app/Clock.h"

#include <cstdio>
#include <ctime>

namespace tiedown {

std::string Clock::LocalText(const char* format) const {
  std::time_t t = std::chrono::system_clock::to_time_t(Now());
  std::tm local{};
  localtime_r(&t, &local);
  char buffer[128];
  std::size_t n = std::strftime(buffer, sizeof buffer, format, &local);
  // When the text does not fit the buffer, strftime returns 0 and the result is empty.
  return std::string(buffer, n);
}

std::string Clock::DefaultText() const {
  const auto sinceEpoch = Now().time_since_epoch();
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000;
  char fraction[8];
  // Before 1970 the remainder is negative: -250 becomes 750, printed as ".750".
  std::snprintf(fraction, sizeof fraction, ".%03d", static_cast<int>(millis < 0 ? millis + 1000 : millis));
  return LocalText("%Y-%m-%d %H:%M:%S") + fraction;
}

}  // namespace tiedown
