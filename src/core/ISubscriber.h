#pragma once

#include "core/Message.h"
#include "core/MessageParameters.h"
#include "platform/scene/SceneObject.h"
#include "platform/base/Ref.h"

namespace tiedown {

/// A listener on the message bus. Implemented by components: the object and transform are
/// those of the implementing component. Nothing reads those two through the interface; they
/// are kept as part of what every listener declares.
class ISubscriber {
 public:
  virtual ~ISubscriber() = default;
  Ref<SceneObject> SubscriberObject() const;
  Ref<Transform> SubscriberTransform() const;
  virtual void Reaction(Message message, const MessageParameters& parameters) = 0;
};

}  // namespace tiedown
