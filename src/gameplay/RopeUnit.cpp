#include "gameplay/RopeUnit.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioManager.h"
#include "audio/VibrationManager.h"
#include "core/EventManager.h"
#include "gameplay/CameraManager.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/LevelManager.h"
#include "gameplay/Locker.h"
#include "motion/TweenManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/render/DrawnRope.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/services/PhysicsPointerHitTest.h"
#include "platform/services/AppServices.h"

namespace tiedown {
namespace {

// In world units at the locker's depth: a locker this near the pointer's ray is the one the
// drag is heading for. The snap comes when the ray meets the locker's collider, so this is a
// little over twice the catch radius: the light comes on just before the snap.
constexpr float kHighlightReach = 0.9f;
// How near the drawn rope may pass to cargo, in its drawn radii: the simulated joints it bends
// at lie about a radius off the cargo's faces, less where the chain is pressed into them.
constexpr float kCargoClearance = 0.5f;
// A tied rope is this share of its laid route: short enough to press the cargo down.
constexpr float kTiedFraction = 0.98f;

}  // namespace

float RopeUnit::PinAngle(float dx, float dy) { return std::atan2(dx, dy) * -57.29578f; }

void RopeUnit::OnCreate() {
  ManagedBehaviour::OnCreate();
  SubscribeToBus(*this);
}

void RopeUnit::Reaction(Message message, const MessageParameters&) {
  if (message == Message::Home) ToRest();
}

void RopeUnit::OnFirstFrame() {
  ManagedBehaviour::OnFirstFrame();
  Transform& self = GetTransform();
  Vec3 local = self.LocalPosition();
  local.z = localZDepth;
  self.SetLocalPosition(local);
  _container = RefTo(self);
  // An untied rope hanging at its pin does nothing for the ride: it joins the simulation only
  // once its lock end is grabbed.
  _rope->SetSimulated(false);
  _rope->GetSceneObject().SetActive(true);
  _tiedMask = _rope->mask;
  if (useCustomColor) {
    const Ref<MeshRenderer> lockRenderer = _lock->GetComponent<MeshRenderer>();
    const std::shared_ptr<Material> source =
        lockRenderer->sharedMaterials.empty() ? nullptr : lockRenderer->sharedMaterials.front();
    auto colored = source ? source->Copy() : std::make_shared<Material>();
    colored->SetColor("_Color", customColor);
    auto setFirst = [&](MeshRenderer& r) {
      if (r.sharedMaterials.empty()) r.sharedMaterials.push_back(colored);
      else r.sharedMaterials.front() = colored;
    };
    setFirst(*lockRenderer);
    setFirst(*_rope->GetComponent<MeshRenderer>());
    // A pin made with a single slot gets the second one appended rather than losing its own.
    std::vector<std::shared_ptr<Material>>& pinSlots = _pin->GetComponent<MeshRenderer>()->sharedMaterials;
    if (pinSlots.size() < 2) pinSlots.resize(2);
    pinSlots[1] = colored;
  }
  const Transform& lockT = _lock->GetTransform();
  lockDefaultGlobalPosition = lockT.Position();
  lockDefaultGlobalRotation = lockT.Rotation();
  lockDefaultLocalPosition = lockT.LocalPosition();
  SceneObject& ropeObject = _rope->GetSceneObject();
  drawn_ = ropeObject.GetComponent<DrawnRope>();
  if (!drawn_) drawn_ = RefTo(ropeObject.AddComponent<DrawnRope>());
  UpdateLook();
}

void RopeUnit::OnDestruction() {
  ManagedBehaviour::OnDestruction();
  UnsubscribeFromBus(*this);
  if (ropeInProgress) SeeThroughLock(false);
  HighlightLocker(nullptr, nullptr);
}

void RopeUnit::HandleFrame() {
  if (ropeInProgress) DragRope();
  RotatePin();
  UpdateLook();
}

void RopeUnit::ToRest() {
  // Before the first frame the rope is at rest already, and its rest pose not yet read.
  if (!_container) return;
  if (ropeInProgress) {
    SeeThroughLock(false);
    GameplayManager::Instance()->RemoveActivePin();
  }
  HighlightLocker(nullptr, nullptr);
  if (_currentLocker) _currentLocker->Unlock();
  _currentLocker = {};
  ropeInProgress = false;
  tweening = false;
  blocked = false;
  ++motion_;
  Transform& lockT = _lock->GetTransform();
  lockT.SetParent(&_container.Get(), true);
  lockT.SetLocalPosition(lockDefaultLocalPosition);
  lockT.SetRotation(lockDefaultGlobalRotation);
  // At rest the rope is out of the simulation, with its authored collisions for the next tie.
  if (_rope) {
    _rope->SetSimulated(false);
    _rope->mask = _tiedMask;
  }
  UpdateLook();
}

void RopeUnit::FindCargo() {
  cargoFound_ = true;
  const Ref<LevelManager> levels = LevelManager::Instance();
  std::vector<Ref<BoxCollider>> boxes = levels && levels->currentLevelSetup
                                            ? levels->currentLevelSetup->FindAllInSubtree<BoxCollider>()
                                            : GetScene().FindComponents<BoxCollider>();
  for (const Ref<BoxCollider>& box : boxes)
    if (box->GetSceneObject().HasTag("Cargo")) cargo_.push_back(box);
  cargoBoxes_.reserve(cargo_.size());
}

void RopeUnit::UpdateLook() {
  if (!drawn_ || !_rope) return;
  DrawnRope& look = drawn_.Get();
  const Rope& rope = _rope.Get();
  const Vec3 pinAt = _pin->GetTransform().Position();
  const Vec3 lockAt = _lock->GetTransform().Position();
  if (ropeInProgress || (tweening && !_currentLocker)) {
    // Dragged or springing back: the simulated rope shows how it follows the hand.
    look.shown = false;
    return;
  }
  look.shown = true;
  if (!_currentLocker) {
    look.curve = RopeCurve::Smooth;
    RopeLook::Coil(pinAt, lockAt, rope.NaturalLength(), look.between);
    return;
  }
  if (!cargoFound_) FindCargo();
  cargoBoxes_.clear();
  for (const Ref<BoxCollider>& box : cargo_)
    if (box && box->GetSceneObject().IsActiveInTree())
      cargoBoxes_.push_back({box->GetTransform().WorldPose(), box->offset, box->size});
  route_.clear();
  route_.push_back(pinAt);
  const std::vector<Vec3>& joints = rope.Joints();
  if (joints.size() > 2) route_.insert(route_.end(), joints.begin() + 1, joints.end() - 1);
  route_.push_back(lockAt);
  look.curve = RopeCurve::Straight;
  RopeLook::Taut(route_, cargoBoxes_, std::max(rope.radius, kLeastRopeTubeRadius) * kCargoClearance, look.between);
}

void RopeUnit::StartRope() {
  if (blocked || tweening) return;
  if (_currentLocker) {
    _currentLocker->Unlock();
    _currentLocker = {};
  }
  ropeInProgress = true;
  if (_rope) {
    // Carried, the rope passes through the cargo: a drag that brushed a box on its way would
    // leave it elsewhere, and the ride would hang on the path the finger took. A tied rope was
    // laid with its collisions; it is taken up afresh without them.
    _rope->SetSimulated(false);
    _rope->mask = 0;
    _rope->SetSimulated(true);
  }
  SeeThroughLock(true);
  GameplayManager::Instance()->AssignActivePin(RefTo(*this));
  _lock->GetTransform().SetParent(&_container.Get(), true);
}

void RopeUnit::DragRope() {
  const Ref<Camera> camera = CameraManager::Instance()->cameraMain;
  const AppServices* services = GetScene().GetServices().Find<AppServices>();
  const Vec2 pointer = services ? services->input.PointerPosition() : Vec2{};
  const float depth = lockDefaultGlobalPosition.z - camera->GetTransform().Position().z;
  Vec3 target = camera->ScreenToWorld(pointer, depth);
  // An end dragged past the rope's reach would tear the chain apart; it stops at the reach.
  if (_rope) target = _rope->ClampToReach(target);
  _lock->GetTransform().SetPosition(target);
  HighlightLocker(&pointer, camera.TryGet());
  if (services && services->input.PointerWentUp()) DragEnd();
}

void RopeUnit::LockRope(Locker& locker) {
  HighlightLocker(nullptr, nullptr);
  _currentLocker = RefTo(locker);
  locker.Lock(*this);
  ropeInProgress = false;
  SeeThroughLock(false);
  GameplayManager::Instance()->RemoveActivePin();
  Transform& lockT = _lock->GetTransform();
  lockT.SetParent(&locker.lockAnchor.Get(), true);
  // The end is on the anchor at once and the rope laid afresh from the pin to it, so where
  // the rope rests, and how it tightens, owes nothing to the way the drag came in.
  lockT.SetLocalPosition({0, 0, 0});
  TweenLock({0, 0, 0}, locker.lockAnchor->Rotation(), tweenTimeLocker);
  // A locked rope pulls its cargo down instead of hanging slack.
  if (_rope) {
    _rope->mask = _tiedMask;
    _rope->LayTaut(locker.lockAnchor->Position(), kTiedFraction);
  }
  VibrationManager::Instance()->Vibrate(VibrationEvent::LockConnected);
  // The snap is heard as well as felt: the scene's sound table has a click for it.
  AudioManager::Instance()->Play(Sound::LockConnected, 0);
}

void RopeUnit::Block() {
  blocked = true;
  if (_rope && _currentLocker) _rope->LayTaut(_currentLocker->lockAnchor->Position(), kTiedFraction);
}

void RopeUnit::DragEnd() {
  HighlightLocker(nullptr, nullptr);
  ropeInProgress = false;
  SeeThroughLock(false);
  GameplayManager::Instance()->RemoveActivePin();
  _lock->GetTransform().SetParent(&_container.Get(), true);
  TweenLock(lockDefaultLocalPosition, lockDefaultGlobalRotation, tweenTimePin);
  _currentLocker = {};
  // Back at its pin, untied, the rope leaves the simulation again.
  ExecuteWithDelay([self = RefTo(*this)] {
    if (self && !self->ropeInProgress && !self->_currentLocker && self->_rope) self->_rope->SetSimulated(false);
  }, tweenTimePin);
}

void RopeUnit::TweenLock(Vec3 localTarget, Quat globalTarget, float time) {
  tweening = true;
  Transform& lockT = _lock->GetTransform();
  const Ref<TweenManager> tweens = TweenManager::Instance();
  tweens->TweenPositionLocal(lockT, lockT.LocalPosition(), localTarget, time);
  tweens->TweenRotationQuaternion(lockT, lockT.Rotation(), globalTarget, time);
  // Its own timer, not the tweens' completion, ends the motion for the grab check.
  const unsigned motion = ++motion_;
  ExecuteWithDelay([self = RefTo(*this), motion] { if (self && self->motion_ == motion) self->tweening = false; }, time);
}

void RopeUnit::RotatePin() {
  const Vec3 lockAt = _lock->GetTransform().Position();
  Transform& pin = _pin->GetTransform();
  const Vec3 pinAt = pin.Position();
  pin.SetLocalEulerAngles({0, 0, PinAngle(lockAt.x - pinAt.x, lockAt.y - pinAt.y)});
}

void RopeUnit::SeeThroughLock(bool on) {
  auto* hits = GetScene().GetServices().Find<PhysicsPointerHitTest>();
  if (!hits) return;
  std::vector<Ref<Collider>>& ignore = hits->filter.ignore;
  for (const Ref<Collider>& c : _lock->FindAllInSubtree<Collider>(SubtreeSearch::IncludeInactive)) {
    std::erase(ignore, c);
    if (on) ignore.push_back(c);
  }
}

void RopeUnit::HighlightLocker(const Vec2* pointer, const Camera* camera) {
  Ref<Locker> nearest;
  const Ref<LevelManager> levels = LevelManager::Instance();
  if (pointer && camera && levels && levels->currentLevelSetup) {
    float best = kHighlightReach;
    const Transform& view = camera->GetTransform();
    for (const Ref<Locker>& locker : levels->currentLevelSetup->FindAllInSubtree<Locker>()) {
      // A taken locker, or one whose collider is still off after an end left it, takes nothing.
      const Ref<Collider>& catcher = locker->LockCollider();
      if (locker->currentRopeUnit || !catcher || !catcher->Enabled()) continue;
      const Vec3 at = locker->GetTransform().Position();
      // Where the pointer's ray crosses the plane facing the camera through the locker.
      const Vec3 ray = camera->ScreenToWorld(*pointer, Vec3::Dot(at - view.Position(), view.Forward()));
      const float d = Vec3::Distance(at, ray);
      if (d < best) {
        best = d;
        nearest = locker;
      }
    }
  }
  if (nearest.TryGet() == _highlightedLocker.TryGet()) return;
  if (_highlightedLocker) _highlightedLocker->SetHighlighted(false);
  _highlightedLocker = nearest;
  if (nearest) nearest->SetHighlighted(true);
}

}  // namespace tiedown
