/*
 * Keeps the shared empty list as a function-local static, built on the first call and handed out
 * by const reference.
 */
#include "core/MessageParameters.h"

namespace tiedown {

const MessageParameters& MessageParameters::Empty() {
  static const MessageParameters empty;
  return empty;
}

}  // namespace tiedown
