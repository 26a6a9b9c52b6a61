#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/Ref.h"
#include "platform/math/Vec3.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Transform.h"

namespace tiedown {

class PhysicsWorld;
struct RopeEntry;

/// A rope between two ends, simulated by the scene's `PhysicsWorld` as a chain of
/// `segmentCount` rigid capsules held together at their joints. It collides with colliders as
/// a body does (respecting `group` and `mask`), so it pushes on what it lies over and holds it.
///
/// Each end (`pin`, `lockEnd`) is a transform the rope is held at. When that transform is on an
/// object with a simulated rigid body, or under one, the rope is fixed to that body at the
/// transform's place and moves with it through the substeps (a pin on the truck bed); otherwise
/// the end follows the transform, reached smoothly over each step's substeps (a static point,
/// or a lock end being dragged). An end that is empty or destroyed hangs loose. Ends are looked
/// up again before every step, so re-parenting a lock end under the truck ties it there.
///
/// The chain is built at the first step or ray after the rope's enable step, along the straight
/// line from pin to lock end as they stand then, its joints spread evenly between them; the
/// solver then pulls each joint to its rest spacing (`length / segmentCount`), so a rope
/// shorter than that line starts stretched and a longer one sags. It leaves the world in its
/// disable or destruction step with every segment and joint. The fields are read when the
/// chain is built; to apply a later change, disable and enable it.
class Rope final : public Behaviour {
 public:
  /// Shrinking the spacing is spread over this many steps, so the chain closes in on what it
  /// lies over instead of snapping through it.
  static constexpr int kTightenSteps = 10;
  /// How far beyond its natural length a rope may be pulled by a dragged end.
  static constexpr float kReachFactor = 1.15f;

  Ref<Transform> pin;
  Ref<Transform> lockEnd;
  int segmentCount = 15;
  /// Natural length in metres; each segment is `length / segmentCount` long.
  float length = 7.05f;
  float radius = 0.05f;
  /// The whole rope's mass in kilograms, shared equally by its segments.
  float mass = 0.4f;
  float linearDamping = 0.1f;
  float angularDamping = 0.3f;
  float friction = 0.5f;
  std::uint32_t group = 1;
  std::uint32_t mask = Collider::kAllGroups;

  /// Shortens the rope to `fraction` of its route now (the chain's length from pin through its
  /// joints to the lock end, or the straight line when it is not built yet), over the next
  /// `kTightenSteps` steps, so a rope laid over cargo presses it down. `fraction` in (0, 1].
  void Tighten(float fraction);
  /// Lays the chain afresh at the next step on a route that depends only on where things are
  /// then, never on the way its ends got there: from the pin straight to `lockAt`, lifted over
  /// whatever the rope collides with across that line (found by rays from above), its joints
  /// spread evenly along it; then shortens it to `fraction` of that route as `Tighten` does.
  /// A tied rope thus rests the same way however it was dragged. `fraction` in (0, 1].
  void LayTaut(Vec3 lockAt, float fraction);
  /// The rest length now: `length`, or what the last `Tighten` shortened it to.
  float NaturalLength() const;
  /// `target` pulled back towards the pin to at most `kReachFactor` natural lengths from it;
  /// `target` itself without a live pin.
  Vec3 ClampToReach(Vec3 target) const;

  /// The joints in world space after the last step, from the pin end to the lock end:
  /// `segmentCount + 1` points while the chain is simulated, none before it is built.
  const std::vector<Vec3>& Joints() const { return joints_; }
  /// In the simulation now (enabled, on an active object, simulated, with a world to join).
  bool InWorld() const { return entry_ != nullptr; }
  /// Whether the rope is simulated while enabled (the default). Off, it leaves the world as
  /// on disabling, yet stays enabled, so it is still drawn (straight from end to end): an
  /// untied rope hanging at its pin need cost the simulation nothing. On again, it joins and
  /// its chain is built afresh at the next step.
  void SetSimulated(bool on);
  bool Simulated() const { return simulated_; }

  void HandleEnable() override;
  void HandleDisable() override;
  void HandleDestroy() override;

 private:
  friend class PhysicsWorld;
  void Leave();

  PhysicsWorld* world_ = nullptr;
  RopeEntry* entry_ = nullptr;
  bool simulated_ = true;
  std::vector<Vec3> joints_;
  // The rest spacing between neighbouring joints that the chain is at or walking to; 0 until
  // it is built or tightened, and again once it leaves the world, so a rebuilt rope starts
  // from its authored length.
  float restSpacing_ = 0;
  // A `LayTaut` waiting for the next step: where the lock end goes, and the fraction.
  bool layPending_ = false;
  Vec3 layTo_{};
  float layFraction_ = 1;
};

}  // namespace tiedown
