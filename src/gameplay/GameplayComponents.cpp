/*
 * Ties the gameplay component types to the names and fields that loaded files use for them, and
 * refuses settings the game could not run with. RegisterGameplayComponents lists the types and
 * attaches a check where fields depend on each other or cannot be left out. A check gets the
 * filled component and a LoadContext, opens a scope naming the field at fault and reports through
 * Fail. Checks stop at the first problem they find, so a file with several is corrected one
 * message at a time.
 */
#include "gameplay/GameplayComponents.h"

#include <cmath>
#include <string>
#include <utility>

#include "core/LoadChecks.h"
#include "gameplay/CameraManager.h"
#include "gameplay/CargoLabel.h"
#include "gameplay/FailZone.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/InputManager.h"
#include "gameplay/LevelManager.h"
#include "gameplay/Locker.h"
#include "gameplay/RopeUnit.h"
#include "gameplay/Truck.h"
#include "gameplay/VictoryConfetti.h"
#include "gameplay/RideProfile.h"
#include "gameplay/FixedTransform.h"
#include "gameplay/OnMouseRedirector.h"
#include "gameplay/Platform.h"
#include "gameplay/RagdollController.h"
#include "gameplay/FloatRange.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Camera.h"

namespace tiedown {
namespace {

// A ride of no length, or one that never moves, ends in a win before any cargo can fall: the
// level would be won with nothing tied. Refused when the file loads, not found by playing.
void CheckRide(float travelTime, float maxMovementSpeed, LoadContext& context) {
  // Takes the fields in order and reports the first bad one. The finite test is there for
  // infinity, which would pass the comparison with 0; a travelTime of 0 fails and 0.5 passes.
  for (const auto& [field, value] : {std::pair{"travelTime", travelTime}, std::pair{"maxMovementSpeed", maxMovementSpeed}})
    if (!(std::isfinite(value) && value > 0)) {
      // The scope puts the field's name into the reported location, so it must still be open when
      // Fail runs.
      LoadContext::Scope scope(context, field);
      return context.Fail("expected a number above 0, got " + DescribeJson(value));
    }
}

// Every Home picks from this list, level 1's included: a list it cannot pick from would leave
// the game with no level on screen.
void CheckLevelList(const LevelManager& manager, LoadContext& context) {
  const std::size_t count = manager.levels.size();
  // Has to come before the range check below, which subtracts 1 from the unsigned count and would
  // wrap round on an empty list.
  if (count == 0) {
    LoadContext::Scope scope(context, "levels");
    return context.Fail("expected at least one level");
  }
  for (std::size_t i = 0; i < count; ++i)
    if (!manager.levels[i]) {
      // Two nested scopes, list first and position second, so that the message points at the one
      // null entry.
      LoadContext::Scope list(context, "levels");
      LoadContext::Scope entry(context, i);
      return context.Fail("expected a level file, got null");
    }
  // The sign is tested before the cast, since a negative number turns into a huge one when made
  // unsigned. With 5 levels, 0 to 4 pass and 5 is refused.
  if (manager.repeatFromId < 0 || static_cast<std::size_t>(manager.repeatFromId) >= count) {
    LoadContext::Scope scope(context, "repeatFromId");
    return context.Fail(std::to_string(manager.repeatFromId) +
                        " is outside the level list: the 0-based position the repeat starts from, 0 to " +
                        std::to_string(count - 1) + " for " + std::to_string(count) + " levels");
  }
  // The number matters only when the override is switched on, so a leftover 0 is accepted while it
  // is off. There is no upper limit: 12 passes with 5 levels, because this is a level number and
  // not a position in the list.
  if (manager.setCurrentLevelNum && manager.currentLevelNum < 1) {
    LoadContext::Scope scope(context, "currentLevelNum");
    context.Fail("expected a level number from 1 to 2147483647, got " + std::to_string(manager.currentLevelNum));
  }
}

// Every Home resets this truck and places the new level under this container.
void CheckGameplayManager(const GameplayManager& manager, LoadContext& context) {
  // Only these two references are demanded; ropeRoot and tutorial are registered as well, but this
  // check lets them be absent. The cast to bool asks whether the reference is set.
  for (const auto& [field, given] : {std::pair{"truck", static_cast<bool>(manager.truck)},
                                     std::pair{"levelSetupContainer", static_cast<bool>(manager.levelSetupContainer)}})
    if (!given) {
      LoadContext::Scope scope(context, field);
      return context.Fail("expected a reference (\"#id\"), got none");
    }
}

// Every physics step of a ride moves the truck's body and turns each wheel; a gap in either
// would end every step before the ride could reach its end.
void CheckTruck(const Truck& truck, LoadContext& context) {
  // Shares the ride rule with RideProfile, so a truck's own values and a profile's values meet the
  // same limits.
  CheckRide(truck.travelTime, truck.maxMovementSpeed, context);
  // CheckRide returns nothing, so its outcome is read from the context; going on after a failure
  // would report a second problem over the first.
  if (context.Failed() || !RequireEntries(truck.wheels, "wheels", kReference, context)) return;
  // This looks at a neighbouring component rather than a field, so the body must already be on the
  // object when the check runs.
  if (!truck.GetSceneObject().GetComponent<RigidBody>())
    context.Fail("expected a RigidBody on the truck's object: the ride moves the truck by its body");
}

// Every Home snaps this camera to the target, and the calibration walks every edge marker.
void CheckCameraManager(const CameraManager& manager, LoadContext& context) {
  // Each helper reports its own failure and returns false, so returning here keeps to one message.
  if (!RequireGiven(static_cast<bool>(manager.cameraMain), "cameraMain", kReference, context)) return;
  if (!RequireGiven(static_cast<bool>(manager.target), "target", kReference, context)) return;
  // Last in line, so its result needs no test.
  RequireEntries(manager.edgeMarkers, "edgeMarkers", kReference, context);
}

// The rope shows its simulation and takes its colours on its first frame, and every drag moves
// the lock end and turns the pin.
void CheckRopeUnit(const RopeUnit& unit, LoadContext& context) {
  // The labels must match the names registered for RopeUnit, underscore included, or the message
  // would point at a field the file does not have.
  for (const auto& [field, given] : {std::pair{"_pin", static_cast<bool>(unit._pin)}, std::pair{"_rope", static_cast<bool>(unit._rope)},
                                     std::pair{"_lock", static_cast<bool>(unit._lock)}})
    if (!RequireGiven(given, field, kReference, context)) return;
}

}  // namespace

// The quoted names are what files refer to. A C++ member can be renamed freely if its string
// stays, but changing a string breaks the files that use it. A new field on a component must be
// added here before a file can set it.
void RegisterGameplayComponents(ComponentRegistry& registry) {
  // A plain value without behaviour, hence a record and not a component: it can sit inside other
  // data but not on an object by itself.
  registry.Record<FloatRange>("FloatRange").Field("min", &FloatRange::min).Field("max", &FloatRange::max);
  // Flag and value are separate fields. Giving a value alone holds nothing, because
  // HandleAfterFrame looks at the flag first.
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
  // A platform type registered along with the gameplay ones; CameraManager's cameraMain refers to
  // a component of this type.
  registry.Component<Camera>("Camera")
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClip", &Camera::nearClip)
      .Field("farClip", &Camera::farClip)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("screenSize", &Camera::screenSize);
  // The types without Field calls, here and below, take no settings from a file; naming them on an
  // object is enough.
  registry.Component<OnMouseRedirector>("OnMouseRedirector").Field("target", &OnMouseRedirector::target);
  registry.Component<MouseRedirectorTest>("MouseRedirectorTest");
  registry.Component<Platform>("Platform");
  registry.Component<RagdollController>("RagdollController");
  // A loaded offsetFromTarget lasts only where edgeMarkers is empty, since a successful
  // calibration overwrites it. The computed cameraTargetPosition and the followed subject are left
  // out because they belong to the running game.
  registry.Component<CameraManager>("CameraManager")
      .Field("cameraMain", &CameraManager::cameraMain)
      .Field("target", &CameraManager::target)
      .Field("followTarget", &CameraManager::followTarget)
      .Field("smooth", &CameraManager::smooth)
      .Field("offsetFromTarget", &CameraManager::offsetFromTarget)
      .Field("offsetTargetForward", &CameraManager::offsetTargetForward)
      .Field("cameraMoveLerpSpeed", &CameraManager::cameraMoveLerpSpeed)
      .Field("followedSubjectHeight", &CameraManager::followedSubjectHeight)
      .Field("maxNumOfTries", &CameraManager::maxNumOfTries)
      .Field("edgeMarkers", &CameraManager::edgeMarkers)
      .Field("viewCalibrated", &CameraManager::viewCalibrated)
      .Check(CheckCameraManager);
  // The check covers travelTime, maxMovementSpeed, wheels and the body; the curve, the wheel speed
  // and the roll-on values are taken as given.
  registry.Component<Truck>("Truck")
      .Field("curve", &Truck::curve)
      .Field("maxMovementSpeed", &Truck::maxMovementSpeed)
      .Field("maxWheelsRotationSpeed", &Truck::maxWheelsRotationSpeed)
      .Field("travelTime", &Truck::travelTime)
      .Field("wheels", &Truck::wheels)
      .Field("rollOnTime", &Truck::rollOnTime)
      .Field("rollOnSpeed", &Truck::rollOnSpeed)
      .Check(CheckTruck);
  // Carries the same curve, time and speed fields as Truck. The lambda only unpacks the two
  // numbers that CheckRide wants.
  registry.Component<RideProfile>("RideProfile")
      .Field("curve", &RideProfile::curve)
      .Field("travelTime", &RideProfile::travelTime)
      .Field("maxMovementSpeed", &RideProfile::maxMovementSpeed)
      .Check([](const RideProfile& r, LoadContext& c) { CheckRide(r.travelTime, r.maxMovementSpeed, c); });
  registry.Component<FailZone>("FailZone");
  // No check is attached, so leaving out the anchor is not refused here.
  registry.Component<VictoryConfetti>("VictoryConfetti")
      .Field("anchor", &VictoryConfetti::anchor)
      .Field("offset", &VictoryConfetti::offset)
      .Field("lifetime", &VictoryConfetti::lifetime);
  registry.Component<CargoLabel>("CargoLabel").Field("label", &CargoLabel::label);
  // The check covers the three references; colours, tween times and depth go through unchecked.
  registry.Component<RopeUnit>("RopeUnit")
      .Field("useCustomColor", &RopeUnit::useCustomColor)
      .Field("customColor", &RopeUnit::customColor)
      .Field("_pin", &RopeUnit::_pin)
      .Field("_rope", &RopeUnit::_rope)
      .Field("_lock", &RopeUnit::_lock)
      .Field("tweenTimeLocker", &RopeUnit::tweenTimeLocker)
      .Field("tweenTimePin", &RopeUnit::tweenTimePin)
      .Field("localZDepth", &RopeUnit::localZDepth)
      .Check(CheckRopeUnit);
  registry.Component<Locker>("Locker")
      .Field("lockAnchor", &Locker::lockAnchor)
      .Field("localZDepth", &Locker::localZDepth)
      // A lock end snaps onto the anchor, and takes its turn.
      .Check([](const Locker& l, LoadContext& c) { RequireGiven(static_cast<bool>(l.lockAnchor), "lockAnchor", kReference, c); });
  registry.Component<InputManager>("InputManager");
  // The check runs on the filled manager, so references must be resolved by then for its test to
  // mean anything.
  registry.Component<GameplayManager>("GameplayManager")
      .Field("truck", &GameplayManager::truck)
      .Field("ropeRoot", &GameplayManager::ropeRoot)
      .Field("levelSetupContainer", &GameplayManager::levelSetupContainer)
      .Field("tutorial", &GameplayManager::tutorial)
      .Check(CheckGameplayManager);
  // CheckLevelList compares repeatFromId with the size of levels, so it can judge them only after
  // both fields are read; their order in this list does not matter to it.
  registry.Component<LevelManager>("LevelManager")
      .Field("useDebugLevel", &LevelManager::useDebugLevel)
      .Field("setCurrentLevelNum", &LevelManager::setCurrentLevelNum)
      .Field("currentLevelNum", &LevelManager::currentLevelNum)
      .Field("debugLevel", &LevelManager::debugLevel)
      .Field("levels", &LevelManager::levels)
      .Field("repeatFromId", &LevelManager::repeatFromId)
      .Check(CheckLevelList);
}

}  // namespace tiedown
