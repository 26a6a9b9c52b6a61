#pragma once

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>

namespace tiedown::physics_internal {

/// The contacts of a capsule and a box, worked out in closed form in the box's frame: the
/// capsule's core segment against the box's core. Ropes are chains of capsules lying
/// on cargo and the truck bed, and the general convex path spends most of a ride on exactly
/// this pair; a segment lying along a face also rests on two points at once, where the
/// general path finds one a step.
///
/// Contract: the box is its core (`getHalfExtentsWithoutMargin`) grown by its margin, so its
/// faces lie at its full extents and its edges and corners are rounded by the margin, as the
/// general path finds them. Normals point from the box to the capsule, depths are negative
/// while they overlap, points are on the box, all as seen from the manifold's own order (the
/// order the dispatcher hands the pair in). Contacts are reported while the gap is below the
/// manifold's breaking threshold (or the result's closest-point threshold when one is set).
/// A segment that reaches the box's core while lying wholly over one face is pushed out along
/// the face axis that needs the least push; one sunk across an edge is left to the general
/// path for that step. Never reports a NaN: a capsule of height 0 is a sphere, an edge or
/// corner met exactly is an ordinary contact.
class CapsuleBoxContact final : public btActivatingCollisionAlgorithm {
 public:
  /// `swapped`: the dispatcher hands the box first.
  CapsuleBoxContact(btPersistentManifold* shared, const btCollisionAlgorithmConstructionInfo& info,
                    const btCollisionObjectWrapper* first, const btCollisionObjectWrapper* second, bool swapped);
  ~CapsuleBoxContact() override;

  CapsuleBoxContact(const CapsuleBoxContact&) = delete;
  CapsuleBoxContact& operator=(const CapsuleBoxContact&) = delete;

  void processCollision(const btCollisionObjectWrapper* first, const btCollisionObjectWrapper* second,
                        const btDispatcherInfo& info, btManifoldResult* result) override;
  /// Contacts are found each step where the bodies are; no sweep.
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;
  }
  void getAllContactManifolds(btManifoldArray& manifolds) override;

  /// What the dispatcher builds the algorithm with, one for each order of the pair.
  struct Maker final : btCollisionAlgorithmCreateFunc {
    explicit Maker(bool boxFirst) { m_swapped = boxFirst; }
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* first,
                                                   const btCollisionObjectWrapper* second) override;
  };

 private:
  btPersistentManifold* manifold_ = nullptr;
  bool ownManifold_ = false;
  bool swapped_;
};

}  // namespace tiedown::physics_internal
