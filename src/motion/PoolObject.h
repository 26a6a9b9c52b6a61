#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/scene/Component.h"
#include "platform/base/Ref.h"

namespace tiedown {

class PoolManager;
struct PoolUnit;

/// Marks an instance made by a pool unit, so that a returned object finds its unit. Only
/// the unit adds it; objects made any other way carry none.
class PoolObject final : public Component {
 public:
  /// The marker on `go`, or nullptr. Looks from the last component, where the unit put it:
  /// spawns and returns ask for it several times each, and a cast per component adds up.
  static PoolObject* On(const SceneObject& go);

  /// The unit that made this object. Throws MissingReferenceError once its manager is gone.
  PoolUnit& GetPoolUnit() const;
  /// Parked in its unit's queue.
  bool Idle() const { return idle_; }

 private:
  friend struct PoolUnit;
  friend class PoolManager;

  Ref<PoolManager> manager_;
  std::size_t unitIndex_ = 0;
  bool idle_ = false;
  // How many times the object has been handed out; a timed return remembers it so that it
  // cannot take back a later use.
  std::uint32_t uses_ = 0;
};

}  // namespace tiedown
