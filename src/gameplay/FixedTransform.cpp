/*
 * Writes the held values one after another, global before local, so the order of these lines
 * decides which flag wins; scale has a local form only.
 */
#include "gameplay/FixedTransform.h"

#include "platform/scene/Transform.h"

namespace tiedown {

void FixedTransform::HandleAfterFrame() {
  Transform& t = GetTransform();
  if (fixGlobalPosition) t.SetPosition(globalPosition);
  if (fixLocalPosition) t.SetLocalPosition(localPosition);
  if (fixGlobalRotation) t.SetEulerAngles(globalRotation);
  if (fixLocalRotation) t.SetLocalEulerAngles(localRotation);
  if (fixScale) t.SetLocalScale(scale);
}

}  // namespace tiedown
