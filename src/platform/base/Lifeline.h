#pragma once

#include <cstdint>
#include <utility>

namespace tiedown {

/// Shared by an object and every handle to it. The object clears `alive` when it is
/// destroyed; handles outlive the object safely because they only keep the lifeline.
///
/// The count is not atomic: objects and their handles live on the main thread only.
struct Lifeline {
  bool alive = true;
  std::uint32_t holders = 1;
};

/// Owning pointer to a lifeline: copying adds a holder, the last holder frees it.
class LifelinePtr {
 public:
  LifelinePtr() = default;
  LifelinePtr(std::nullptr_t) {}
  static LifelinePtr Make() { return LifelinePtr(new Lifeline); }

  LifelinePtr(const LifelinePtr& o) : life_(o.life_) {
    if (life_) ++life_->holders;
  }
  LifelinePtr(LifelinePtr&& o) noexcept : life_(std::exchange(o.life_, nullptr)) {}
  LifelinePtr& operator=(LifelinePtr o) noexcept {
    std::swap(life_, o.life_);
    return *this;
  }
  ~LifelinePtr() { reset(); }

  void reset() {
    if (life_ && --life_->holders == 0) delete life_;
    life_ = nullptr;
  }
  Lifeline* get() const { return life_; }
  Lifeline* operator->() const { return life_; }
  explicit operator bool() const { return life_ != nullptr; }

 private:
  explicit LifelinePtr(Lifeline* adopted) : life_(adopted) {}
  Lifeline* life_ = nullptr;
};

}  // namespace tiedown
