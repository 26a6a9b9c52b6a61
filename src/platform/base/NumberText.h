#pragma once

#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace tiedown {

/// Reads the whole of `text` as one number of type T, as std::from_chars does: no leading
/// space or "+", nothing after the number, the C locale whatever the machine's. False, with
/// `out` unspecified, for anything else.
template <class T>
bool ParseWholeNumber(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
#if !defined(__cpp_lib_to_chars)
  // A standard library without from_chars for floating point (the browser build's): strtod,
  // held to from_chars' grammar, which takes no space, sign "+" or hexadecimal.
  if constexpr (std::is_floating_point_v<T>) {
    if (text.empty() || text.front() == '+' || text.find_first_of(" \t\n\v\f\rxX") != std::string_view::npos) return false;
    const std::string copy(text);
    char* stop = nullptr;
    const double value = std::strtod(copy.c_str(), &stop);
    if (stop != copy.c_str() + copy.size()) return false;
    out = static_cast<T>(value);
    return true;
  } else
#endif
  {
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc{} && ptr == end;
  }
}

}  // namespace tiedown
