#include "core/ISubscriber.h"

#include "platform/Component.h"

namespace tiedown {

Ref<GameObject> ISubscriber::SubscriberObject() const {
  const auto* component = dynamic_cast<const Component*>(this);
  return component ? component->GameObjectRef() : Ref<GameObject>();
}

Ref<Transform> ISubscriber::SubscriberTransform() const {
  const auto* component = dynamic_cast<const Component*>(this);
  return component ? RefTo(component->GetTransform()) : Ref<Transform>();
}

}  // namespace tiedown
