#pragma once

#include <type_traits>
#include <utility>

#include "platform/base/Lifeline.h"
#include "platform/base/MissingReferenceError.h"
#include "platform/base/TypeName.h"

namespace tiedown {

/// A weak handle to a scene object, a component, or an interface one implements.
///
/// Testing a handle (`if (ref)`) never throws. Reading through an empty or dead handle
/// (`->`, `*`, `Get`) throws `MissingReferenceError`, which ends the current frame-loop step.
/// Two handles are equal when they name the same target, dead or alive.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target, LifelinePtr lifeline) : ptr_(target), life_(target ? std::move(lifeline) : nullptr) {}

  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : ptr_(other.ptr_), life_(other.life_) {}

  explicit operator bool() const noexcept { return ptr_ && life_ && life_->alive; }
  bool IsAlive() const noexcept { return static_cast<bool>(*this); }

  T& Get() const {
    if (!ptr_ || !life_->alive) [[unlikely]]
      ThrowMissing();
    return *ptr_;
  }
  T* operator->() const { return &Get(); }
  T& operator*() const { return Get(); }

  /// The target, or nullptr when the handle is empty or dead. For one call only.
  T* TryGet() const noexcept { return *this ? ptr_ : nullptr; }

  /// The handle cast to another type of the same target; empty when the target is not one.
  template <class U>
  Ref<U> As() const {
    if (!*this) return {};
    if constexpr (std::is_convertible_v<T*, U*>) {
      return Ref<U>(static_cast<U*>(ptr_), life_);
    } else {
      U* cast = dynamic_cast<U*>(ptr_);
      return cast ? Ref<U>(cast, life_) : Ref<U>();
    }
  }

  void Reset() { *this = Ref(); }

  /// Identity of the target, valid to compare even after it died and across the types
  /// (component, interface) through which the same object is named.
  const void* Identity() const noexcept { return life_.get(); }

  template <class U>
  bool operator==(const Ref<U>& other) const noexcept {
    return Identity() == other.Identity();
  }

 private:
  template <class U>
  friend class Ref;

  // Out of line and cold: reads through live handles sit on hot paths (every bus dispatch).
  [[noreturn, gnu::noinline, gnu::cold]] void ThrowMissing() const {
    if (!ptr_) throw MissingReferenceError("Ref<" + TypeNameOf<T>() + "> is empty");
    throw MissingReferenceError("Ref<" + TypeNameOf<T>() + "> refers to a destroyed object");
  }

  T* ptr_ = nullptr;
  LifelinePtr life_;
};

}  // namespace tiedown
