/*
 * Compares this frame's object under the pointer with the remembered hovered and pressed ones, and
 * delivers the resulting hooks. Both memories are weakly trusted: each delivery looks its target
 * up again, because an earlier hook may have destroyed it.
 */
#include "platform/app/PointerEventDispatcher.h"

#include "platform/scene/Behaviour.h"
#include "platform/scene/Scene.h"
#include "platform/scene/StepGuard.h"

namespace tiedown {
namespace {

using Hook = void (IPointerReceiver::*)();

// Each receiver in its own guarded call; the list is walked by index over the length taken
// first, since a receiver may add components (which wait for the next event).
void Deliver(Scene& scene, const Ref<SceneObject>& target, Hook hook, const char* step) {
  SceneObject* object = target.TryGet();
  if (!object || !object->IsActiveInTree()) return;
  const auto& components = object->Components();
  const std::size_t count = components.size();
  // The target is tested again before each component, since a hook may destroy the object that
  // owns the list.
  for (std::size_t i = 0; i < count && target; ++i) {
    Component& component = *components[i];
    auto* receiver = dynamic_cast<IPointerReceiver*>(&component);
    if (!receiver || !component.IsAlive()) continue;
    if (component.IsBehaviour() && !static_cast<Behaviour&>(component).Enabled()) continue;
    GuardedStep(scene.GetLog(), component, step, [&] { (receiver->*hook)(); });
  }
}

}  // namespace

void PointerEventDispatcher::DispatchPointerEvents(Scene& scene) {
  const Ref<SceneObject> under = hits_.ObjectUnder(scene, input_.PointerPosition());
  if (!(under == hovered_)) {
    const Ref<SceneObject> left = hovered_;
    // Updated before the hooks run, so Hovered already gives the new object inside them.
    hovered_ = under;
    Deliver(scene, left, &IPointerReceiver::PointerLeft, "pointer left");
    Deliver(scene, under, &IPointerReceiver::PointerEntered, "pointer entered");
  }
  Deliver(scene, hovered_, &IPointerReceiver::PointerOver, "pointer over");

  if (input_.PointerWentDown()) {
    // A press over nothing stores an empty reference, so no drag, release or click follows.
    pressed_ = under;
    Deliver(scene, pressed_, &IPointerReceiver::PointerPressed, "pointer pressed");
  } else if (input_.PointerHeld()) {
    Deliver(scene, pressed_, &IPointerReceiver::PointerDragged, "pointer dragged");
  }
  // Not an else of the press, so a down and up in one frame are both handled.
  if (input_.PointerWentUp() && pressed_) {
    const Ref<SceneObject> released = pressed_;
    pressed_.Reset();
    Deliver(scene, released, &IPointerReceiver::PointerReleased, "pointer released");
    if (released == under) Deliver(scene, released, &IPointerReceiver::PointerClicked, "pointer clicked");
  }
}

}  // namespace tiedown
