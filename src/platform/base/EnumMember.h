#pragma once

#include <string_view>

namespace tiedown {

/// One row of an enumeration's `EnumTable`: a member and the name files and tools show for it.
template <class E>
struct EnumMember {
  E value;
  std::string_view name;
};

}  // namespace tiedown
