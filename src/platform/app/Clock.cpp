#include "platform/app/Clock.h"

#include <ctime>

namespace tiedown {

std::string Clock::LocalText(const char* format) const {
  std::time_t t = std::chrono::system_clock::to_time_t(Now());
  std::tm local{};
  localtime_r(&t, &local);
  char buffer[128];
  std::size_t n = std::strftime(buffer, sizeof buffer, format, &local);
  return std::string(buffer, n);
}

}  // namespace tiedown
