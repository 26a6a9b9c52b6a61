#include "gameplay/Locker.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "gameplay/GameplayManager.h"
#include "gameplay/RopeUnit.h"
#include "motion/ParticlesManager.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

namespace tiedown {
namespace {

// How much a highlighted ring grows and how far its colour goes toward white.
constexpr float kHighlightGrowth = 0.3f;
constexpr float kHighlightLight = 0.55f;
// The snap pulse's peak growth, and how long its spark burst lives.
constexpr float kPulseGrowth = 0.45f;
constexpr float kBurstLifetime = 0.6f;

}  // namespace

void Locker::OnCreate() {
  ManagedBehaviour::OnCreate();
  _collider = GetComponent<Collider>();
  Transform& self = GetTransform();
  Vec3 local = self.LocalPosition();
  local.z = localZDepth;
  self.SetLocalPosition(local);
}

void Locker::OnFirstFrame() {
  ManagedBehaviour::OnFirstFrame();
  // Found now, not on creation: the ring is a child, made after this object.
  const Ref<MeshRenderer> ring = GetSceneObject().FindInSubtree<MeshRenderer>(SubtreeSearch::IncludeInactive);
  if (!ring) return;
  _ring = RefTo(ring->GetTransform());
  _ringScale = _ring->LocalScale();
  const std::shared_ptr<Material> shared = ring->SharedMaterial();
  _ringMaterial = shared ? shared->Copy() : std::make_shared<Material>();
  _ringColor = _ringMaterial->GetColor();
  ring->SetSharedMaterial(_ringMaterial);
}

void Locker::HandleFrame() {
  if (_pulseAge >= 0) {
    _pulseAge += GetScene().GetTime().DeltaTime();
    if (_pulseAge >= kPulseTime) _pulseAge = -1;
  }
  if (!_ring) return;
  // One smooth swell and back: the sine's first half over the pulse's time.
  const float pulse = _pulseAge >= 0 ? std::sin(_pulseAge / kPulseTime * std::numbers::pi_v<float>) : 0;
  const float lit = std::max(_highlighted ? 1.0f : 0.0f, pulse);
  const float growth = std::max(_highlighted ? kHighlightGrowth : 0.0f, pulse * kPulseGrowth);
  _ring->SetLocalScale(_ringScale * (1 + growth));
  const float t = lit * kHighlightLight;
  const Color& c = _ringColor;
  _ringMaterial->SetColor({c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a});
}

void Locker::Lock(RopeUnit& pin) {
  currentRopeUnit = RefTo(pin);
  _collider->SetEnabled(false);
  _highlighted = false;
  _pulseAge = 0;
  if (const Ref<ParticlesManager> particles = ParticlesManager::Instance())
    particles->Play(ParticlesType::LockSnap, lockAnchor ? lockAnchor->Position() : GetTransform().Position(),
                    kBurstLifetime);
}

void Locker::Unlock() {
  currentRopeUnit = {};
  // By handle: a deferred action may outlive this locker when the game manager hosts it.
  ExecuteWithDelay([collider = _collider] { if (collider) collider->SetEnabled(true); }, kCoolDown);
}

void Locker::PointerTest() { GetScene().GetLog().Info("Pointer Test"); }

void Locker::OnMouseEnter() {
  if (currentRopeUnit) return;
  const Ref<RopeUnit> active = GameplayManager::Instance()->activeRopeUnit;
  if (!active) return;
  GetScene().GetLog().Info("Locked here");
  active->LockRope(*this);
}

}  // namespace tiedown
