/*
 * Turns a missing required value into a load failure.
 */
#include "core/LoadChecks.h"

#include <string>

namespace tiedown {

bool RequireGiven(bool given, std::string_view field, std::string_view expected, LoadContext& context) {
  if (given) return true;
  // Open while `Fail` runs, so the message carries the field's path.
  LoadContext::Scope scope(context, field);
  context.Fail("expected " + std::string(expected) + ", got none");
  return false;
}

}  // namespace tiedown
