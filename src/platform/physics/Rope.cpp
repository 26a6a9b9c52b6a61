/*
 * Works out a rope's rest spacing and reach, and joins or leaves the physics world as the rope is
 * enabled and simulated. `Tighten` sets `restSpacing_`, `NaturalLength` turns it back into a
 * length, and `ClampToReach` limits a target by that length. `LayTaut` only records a request and
 * tells the world, if there is one.
 */
#include "platform/physics/Rope.h"

#include <cassert>

#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Scene.h"

namespace tiedown {

void Rope::Tighten(float fraction) {
  assert(fraction > 0 && fraction <= 1 && "Rope::Tighten: the fraction must be in (0, 1]");
  // The assert is gone when NDEBUG is defined, so the range is tested again; the negated form also
  // turns away NaN.
  if (!(fraction > 0 && fraction <= 1) || segmentCount < 1) return;
  float route = 0;
  if (joints_.size() >= 2) {
    // From the pin through the chain to the lock end: the way the rope actually goes.
    const Transform* pinAt = pin.TryGet();
    const Transform* lockAt = lockEnd.TryGet();
    if (pinAt) route += Vec3::Distance(pinAt->Position(), joints_.front());
    for (std::size_t i = 1; i < joints_.size(); ++i) route += Vec3::Distance(joints_[i - 1], joints_[i]);
    if (lockAt) route += Vec3::Distance(joints_.back(), lockAt->Position());
  } else if (pin && lockEnd) {
    route = Vec3::Distance(pin->Position(), lockEnd->Position());
  } else {
    route = NaturalLength();
  }
  // A 6 m route at fraction 0.9 over 15 segments gives 0.36 m; a zero route is ignored, since 0
  // means unset.
  if (route > 0) restSpacing_ = fraction * route / static_cast<float>(segmentCount);
}

void Rope::LayTaut(Vec3 lockAt, float fraction) {
  assert(fraction > 0 && fraction <= 1 && "Rope::LayTaut: the fraction must be in (0, 1]");
  if (!(fraction > 0 && fraction <= 1)) return;
  layPending_ = true;
  layTo_ = lockAt;
  layFraction_ = fraction;
  if (world_) world_->Relay(*this);
}

float Rope::NaturalLength() const {
  return restSpacing_ > 0 ? restSpacing_ * static_cast<float>(segmentCount) : length;
}

Vec3 Rope::ClampToReach(Vec3 target) const {
  const Transform* pinAt = pin.TryGet();
  if (!pinAt) return target;
  const Vec3 from = pinAt->Position();
  const float reach = kReachFactor * NaturalLength();
  const float distance = Vec3::Distance(from, target);
  if (distance <= reach) return target;
  // Untightened at 7.05 m, the reach is about 8.11 m, so an offset of 10 m is scaled by 0.81.
  return from + (target - from) * (reach / distance);
}

void Rope::SetSimulated(bool on) {
  if (simulated_ == on) return;
  // Set first, because `HandleEnable` refuses to join while this is false.
  simulated_ = on;
  if (!on) Leave();
  else if (IsActiveAndEnabled()) HandleEnable();
}

void Rope::HandleEnable() {
  if (entry_ || !simulated_) return;
  GetScene().GetServices().Require<PhysicsWorld>().Join(*this);
}

void Rope::HandleDisable() { Leave(); }
void Rope::HandleDestroy() { Leave(); }

void Rope::Leave() {
  if (world_) world_->Leave(*this);
}

}  // namespace tiedown
