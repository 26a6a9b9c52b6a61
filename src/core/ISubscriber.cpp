/*
 * Reaches the implementing component by a run-time cross-cast, since `ISubscriber` does not derive
 * from `Component`; a listener that is no component gets empty handles.
 */
#include "core/ISubscriber.h"

#include "platform/scene/Component.h"

namespace tiedown {

Ref<SceneObject> ISubscriber::SubscriberObject() const {
  const auto* component = dynamic_cast<const Component*>(this);
  return component ? component->SceneObjectRef() : Ref<SceneObject>();
}

Ref<Transform> ISubscriber::SubscriberTransform() const {
  const auto* component = dynamic_cast<const Component*>(this);
  return component ? RefTo(component->GetTransform()) : Ref<Transform>();
}

}  // namespace tiedown
