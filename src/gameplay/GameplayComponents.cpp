#include "gameplay/GameplayComponents.h"

#include "gameplay/CameraManager.h"
#include "gameplay/FailZone.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/InputManager.h"
#include "gameplay/LevelManager.h"
#include "gameplay/Locker.h"
#include "gameplay/RopeUnit.h"
#include "gameplay/Truck.h"
#include "gameplay/RideProfile.h"
#include "gameplay/FixedTransform.h"
#include "gameplay/OnMouseRedirector.h"
#include "gameplay/Platform.h"
#include "gameplay/RagdollController.h"
#include "gameplay/FloatRange.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/scene/Camera.h"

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
  registry.Component<Camera>("Camera")
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClip", &Camera::nearClip)
      .Field("farClip", &Camera::farClip)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("screenSize", &Camera::screenSize);
  registry.Component<OnMouseRedirector>("OnMouseRedirector").Field("target", &OnMouseRedirector::target);
  registry.Component<MouseRedirectorTest>("MouseRedirectorTest");
  registry.Component<Platform>("Platform");
  registry.Component<RagdollController>("RagdollController");
  registry.Component<CameraManager>("CameraManager")
      .Field("cameraMain", &CameraManager::cameraMain)
      .Field("target", &CameraManager::target)
      .Field("followTarget", &CameraManager::followTarget)
      .Field("smooth", &CameraManager::smooth)
      .Field("offsetFromTarget", &CameraManager::offsetFromTarget)
      .Field("offsetTargetForward", &CameraManager::offsetTargetForward)
      .Field("cameraMoveLerpSpeed", &CameraManager::cameraMoveLerpSpeed)
      .Field("maxNumOfTries", &CameraManager::maxNumOfTries)
      .Field("edgeMarkers", &CameraManager::edgeMarkers)
      .Field("viewCalibrated", &CameraManager::viewCalibrated);
  registry.Component<Truck>("Truck")
      .Field("curve", &Truck::curve)
      .Field("maxMovementSpeed", &Truck::maxMovementSpeed)
      .Field("maxWheelsRotationSpeed", &Truck::maxWheelsRotationSpeed)
      .Field("travelTime", &Truck::travelTime)
      .Field("wheels", &Truck::wheels);
  registry.Component<RideProfile>("RideProfile")
      .Field("curve", &RideProfile::curve)
      .Field("travelTime", &RideProfile::travelTime)
      .Field("maxMovementSpeed", &RideProfile::maxMovementSpeed);
  registry.Component<FailZone>("FailZone");
  registry.Component<RopeUnit>("RopeUnit")
      .Field("useCustomColor", &RopeUnit::useCustomColor)
      .Field("customColor", &RopeUnit::customColor)
      .Field("_pin", &RopeUnit::_pin)
      .Field("_rope", &RopeUnit::_rope)
      .Field("_lock", &RopeUnit::_lock)
      .Field("tweenTimeLocker", &RopeUnit::tweenTimeLocker)
      .Field("tweenTimePin", &RopeUnit::tweenTimePin)
      .Field("localZDepth", &RopeUnit::localZDepth);
  registry.Component<Locker>("Locker")
      .Field("lockAnchor", &Locker::lockAnchor)
      .Field("localZDepth", &Locker::localZDepth);
  registry.Component<InputManager>("InputManager");
  registry.Component<GameplayManager>("GameplayManager")
      .Field("truck", &GameplayManager::truck)
      .Field("ropeRoot", &GameplayManager::ropeRoot)
      .Field("levelSetupContainer", &GameplayManager::levelSetupContainer)
      .Field("tutorial", &GameplayManager::tutorial);
  registry.Component<LevelManager>("LevelManager")
      .Field("useDebugLevel", &LevelManager::useDebugLevel)
      .Field("setCurrentLevelNum", &LevelManager::setCurrentLevelNum)
      .Field("currentLevelNum", &LevelManager::currentLevelNum)
      .Field("debugLevel", &LevelManager::debugLevel)
      .Field("levels", &LevelManager::levels)
      .Field("repeatFromId", &LevelManager::repeatFromId);
}

}  // namespace tiedown
