#include "gameplay/GameplayComponents.h"

#include "gameplay/FixedTransform.h"
#include "gameplay/FloatRange.h"
#include "platform/assets/ComponentRegistry.h"

namespace tiedown {

void RegisterGameplayComponents(ComponentRegistry& registry) {
  registry.Record<FloatRange>("FloatRange").Field("min", &FloatRange::min).Field("max", &FloatRange::max);
  registry.Component<FixedTransform>("FixedTransform")
      .Field("fixGlobalPosition", &FixedTransform::fixGlobalPosition)
      .Field("globalPosition", &FixedTransform::globalPosition)
      .Field("fixLocalPosition", &FixedTransform::fixLocalPosition)
      .Field("localPosition", &FixedTransform::localPosition)
      .Field("fixGlobalRotation", &FixedTransform::fixGlobalRotation)
      .Field("globalRotation", &FixedTransform::globalRotation)
      .Field("fixLocalRotation", &FixedTransform::fixLocalRotation)
      .Field("localRotation", &FixedTransform::localRotation)
      .Field("fixScale", &FixedTransform::fixScale)
      .Field("scale", &FixedTransform::scale);
}

}  // namespace tiedown
