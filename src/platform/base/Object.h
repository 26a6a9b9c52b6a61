#pragma once

#include <type_traits>

#include "platform/base/Lifeline.h"
#include "platform/base/Ref.h"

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
  Object() : life_(LifelinePtr::Make()) {}

 private:
  friend class Scene;
  void MarkDead() { life_->alive = false; }

  LifelinePtr life_;
};

/// A handle to an object: `RefTo(x)` names it as its own type, `RefTo<I>(x)` as a base or
/// an interface it implements.
template <class T = void, class O>
auto RefTo(O& object) {
  using Target = std::conditional_t<std::is_void_v<T>, O, T>;
  return Ref<Target>(static_cast<Target*>(&object), static_cast<const Object&>(object).GetLifeline());
}

}  // namespace tiedown
