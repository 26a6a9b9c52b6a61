#pragma once

#include <stdexcept>
#include <string>

namespace tiedown {

/// Thrown when code reads through an empty or dead `Ref`. The frame loop catches it at the
/// boundary of every lifecycle call, event and routine step; nothing else should.
class MissingReferenceError : public std::runtime_error {
 public:
  explicit MissingReferenceError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace tiedown
