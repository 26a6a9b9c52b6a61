#pragma once

#include <memory>

namespace tiedown {

/// Shared by an object and every handle to it. The object clears `alive` when it is
/// destroyed; handles outlive the object safely because they only hold the lifeline.
struct Lifeline {
  bool alive = true;
};

using LifelinePtr = std::shared_ptr<Lifeline>;

}  // namespace tiedown
