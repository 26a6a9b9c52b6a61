#pragma once

#include <cstddef>
#include <type_traits>

#include "platform/base/EnumMember.h"

namespace tiedown {

/// The members of an enumeration that scene files store by number, listed once, right below
/// the enumeration, for the registry (which reports a stored number that names no member)
/// and for anything that shows a value by name:
///
///   template <>
///   struct EnumTable<Sound> {
///     static constexpr EnumMember<Sound> members[] = {{Sound::None, "None"}, {Sound::GameOver, "GameOver"}};
///   };
///
/// Each row names its member by the enumerator, so the numbers stay in the enumeration alone.
/// List every member in declaration order: a member left out reads as an unknown number.
template <class E>
struct EnumTable;

/// True when no value and no name appears twice in `EnumTable<E>`.
template <class E>
constexpr bool HasDistinctMembers() {
  static_assert(std::is_enum_v<E>, "EnumTable is for enumerations");
  const auto& members = EnumTable<E>::members;
  const std::size_t count = std::extent_v<std::remove_reference_t<decltype(members)>>;
  for (std::size_t i = 0; i < count; ++i)
    for (std::size_t j = i + 1; j < count; ++j)
      if (members[i].value == members[j].value || members[i].name == members[j].name) return false;
  return true;
}

}  // namespace tiedown
