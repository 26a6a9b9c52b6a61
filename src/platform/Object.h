#pragma once

#include <type_traits>

#include "platform/Lifeline.h"
#include "platform/Ref.h"

namespace tiedown {

/// Base of everything a `Ref` can name: scene objects and components. Not copyable: identity
/// is what handles refer to.
class Object {
 public:
  virtual ~Object() { life_->alive = false; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const LifelinePtr& GetLifeline() const { return life_; }
  bool IsAlive() const { return life_->alive; }

 protected:
  Object() : life_(std::make_shared<Lifeline>()) {}

 private:
  friend class Scene;
  void MarkDead() { life_->alive = false; }

  LifelinePtr life_;
};

/// A handle to an object (or to an interface the object implements).
// The two-type form applies only when the types differ, so `RefTo<T>(t)` on a T picks the
// one-type form instead of being ambiguous between the two.
template <class T, class O>
  requires(!std::is_same_v<T, O>)
Ref<T> RefTo(O& object) {
  return Ref<T>(static_cast<T*>(&object), static_cast<const Object&>(object).GetLifeline());
}
template <class O>
Ref<O> RefTo(O& object) {
  return Ref<O>(&object, static_cast<const Object&>(object).GetLifeline());
}

}  // namespace tiedown
