#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/LoadContext.h"

namespace tiedown {

/// Load-time checks for what a component reads through at run time without testing it first:
/// a reference the configuration must give, a list that must hold no empty entry. Found when
/// the file loads, a gap is one message with the file and the field's JSON path; found at run
/// time it would end a step, or a whole bus dispatch, with a missing reference.
///
/// Each reports through `context` at `field` (and the entry's index) and returns whether the
/// value passed, so a check can stop at its first problem.
bool RequireGiven(bool given, std::string_view field, std::string_view expected, LoadContext& context);

/// Every entry of `list` given; `expected` names one entry ("a clip (an audio file path)").
template <class T>
bool RequireEntries(const std::vector<T>& list, std::string_view field, std::string_view expected, LoadContext& context) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (!list[i]) {
      LoadContext::Scope listScope(context, field);
      LoadContext::Scope entryScope(context, i);
      context.Fail("expected " + std::string(expected) + ", got null");
      return false;
    }
  return true;
}

/// What a scene reference is, for the messages above.
inline constexpr std::string_view kReference = "a reference (\"#id\")";

}  // namespace tiedown
