#include "platform/physics/internal/CapsuleBoxContact.h"

#include <algorithm>
#include <cmath>
#include <new>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

namespace tiedown::physics_internal {

namespace {

/// A segment nearer the box than this touches it: its gap gives no direction to push along.
constexpr btScalar kTouching = btScalar(1e-5);
/// A segment whose slope towards a face is below this (about 8.6 degrees) lies along it and
/// rests on both ends of the part above the face. A rope segment draped over an edge tilts
/// further and touches at one point, as the general path would find it.
constexpr btScalar kLying = btScalar(0.15);

/// The capsule's core, from one cap centre to the other, in the box's frame.
struct Segment {
  btVector3 from;
  btVector3 along;
  btVector3 At(btScalar t) const { return from + along * t; }
};

btVector3 ClampToBox(const btVector3& p, const btVector3& half) {
  return {std::clamp(p.x(), -half.x(), half.x()), std::clamp(p.y(), -half.y(), half.y()),
          std::clamp(p.z(), -half.z(), half.z())};
}

/// Half the slope, at `t`, of the squared distance from the segment to the box.
btScalar Slope(const Segment& s, const btVector3& half, btScalar t) {
  const btVector3 x = s.At(t);
  return (x - ClampToBox(x, half)).dot(s.along);
}

/// Where along the segment it comes nearest the box. The squared distance is convex and
/// piecewise quadratic in t, so its slope rises piecewise linearly with a knee wherever a
/// coordinate crosses a face plane: the root lies between the last knee below zero and the
/// first above, where interpolating the slope finds it exactly.
btScalar NearestAlong(const Segment& s, const btVector3& half) {
  btScalar knees[8];
  int count = 0;
  knees[count++] = 0;
  for (int i = 0; i < 3; ++i) {
    if (s.along[i] == 0) continue;
    for (const btScalar plane : {-half[i], half[i]}) {
      const btScalar t = (plane - s.from[i]) / s.along[i];
      if (!(t > 0 && t < 1)) continue;
      // In order as they come: there are six at most.
      int k = count++;
      for (; knees[k - 1] > t; --k) knees[k] = knees[k - 1];
      knees[k] = t;
    }
  }
  knees[count++] = 1;
  btScalar before = knees[0];
  btScalar slopeBefore = Slope(s, half, before);
  if (slopeBefore >= 0) return before;
  for (int k = 1; k < count; ++k) {
    const btScalar slope = Slope(s, half, knees[k]);
    if (slope >= 0) return before + (knees[k] - before) * (-slopeBefore / (slope - slopeBefore));
    before = knees[k];
    slopeBefore = slope;
  }
  return 1;
}

/// The part of the segment over the face across `axis`: [t0, t1], or false when none is.
bool OverFace(const Segment& s, const btVector3& half, int axis, btScalar& t0, btScalar& t1) {
  t0 = 0;
  t1 = 1;
  for (int j = 0; j < 3; ++j) {
    if (j == axis) continue;
    if (s.along[j] == 0) {
      if (std::fabs(s.from[j]) > half[j]) return false;
      continue;
    }
    btScalar a = (-half[j] - s.from[j]) / s.along[j];
    btScalar b = (half[j] - s.from[j]) / s.along[j];
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
  }
  return t0 <= t1;
}

/// Reports contacts in the box's frame to the manifold, in the manifold's order.
struct Reporter {
  btManifoldResult& out;
  const btTransform& box;
  /// The manifold holds the box second: its normals point at the capsule, its points lie on the box.
  bool boxSecond;
  /// How far the capsule's surface stands off its segment plus how far the box's stands off
  /// its core (`margin`): the gap between segment and core where the surfaces meet.
  btScalar radius;
  btScalar margin;
  btScalar limit;

  /// `onBox` on the box's core, which the box's surface stands `margin` off.
  void Report(const btVector3& normal, const btVector3& onBox, btScalar depth) const {
    if (depth < limit) ReportInWorld(box.getBasis() * normal, box * (onBox + normal * margin), depth);
  }
  void ReportInWorld(const btVector3& normal, const btVector3& onBox, btScalar depth) const {
    if (boxSecond)
      out.addContactPoint(normal, onBox, depth);
    else
      out.addContactPoint(-normal, onBox + normal * depth, depth);
  }
  /// The segment's point at `c` against the face across `axis` on the `side` (+1 or -1).
  void Face(const btVector3& c, const btVector3& half, int axis, btScalar side) const {
    btVector3 normal(0, 0, 0);
    normal[axis] = side;
    btVector3 onBox = ClampToBox(c, half);
    onBox[axis] = side * half[axis];
    Report(normal, onBox, side * c[axis] - half[axis] - radius);
  }
  /// Both ends of the part over the face when the segment lies along it; false otherwise.
  bool Lying(const Segment& s, const btVector3& half, int axis, btScalar side) const {
    const btScalar length = s.along.length();
    if (length == 0 || std::fabs(s.along[axis]) > kLying * length) return false;
    btScalar t0 = 0;
    btScalar t1 = 0;
    if (!OverFace(s, half, axis, t0, t1) || (t1 - t0) * length < kTouching) return false;
    Face(s.At(t0), half, axis, side);
    Face(s.At(t1), half, axis, side);
    return true;
  }
};

/// What the general path finds for the pair, passed on in the manifold's order.
struct Forwarded final : btDiscreteCollisionDetectorInterface::Result {
  explicit Forwarded(const Reporter& to) : report(to) {}
  void setShapeIdentifiersA(int, int) override {}
  void setShapeIdentifiersB(int, int) override {}
  void addContactPoint(const btVector3& normal, const btVector3& onBox, btScalar depth) override {
    report.ReportInWorld(normal, onBox, depth);
  }
  const Reporter& report;
};

/// The segment reaches the box. Lying wholly over one face, it goes out along the face axis it
/// needs the least push along; reaching past the face's rim (sunk across an edge) a face push
/// could shove it off sideways, so it is left to the general path (false).
bool Sunk(const Segment& s, const btVector3& half, const Reporter& report) {
  const btVector3 end = s.At(1);
  int axis = 0;
  btScalar side = 1;
  btScalar least = BT_LARGE_FLOAT;
  for (int i = 0; i < 3; ++i) {
    const btScalar low = std::min(s.from[i], end[i]);
    const btScalar high = std::max(s.from[i], end[i]);
    if (half[i] - low < least) least = half[i] - low, axis = i, side = 1;
    if (high + half[i] < least) least = high + half[i], axis = i, side = -1;
  }
  btScalar t0 = 0;
  btScalar t1 = 0;
  if (!OverFace(s, half, axis, t0, t1) || t0 > 0 || t1 < 1) return false;
  if (!report.Lying(s, half, axis, side))
    report.Face(side * s.from[axis] < side * end[axis] ? s.from : end, half, axis, side);
  return true;
}

/// False when the general path must find the contact instead.
bool Collide(const Segment& s, const btVector3& half, const Reporter& report) {
  const btVector3 x = s.At(NearestAlong(s, half));
  const btVector3 onBox = ClampToBox(x, half);
  const btVector3 gap = x - onBox;
  const btScalar distance = gap.length();
  if (distance <= kTouching) return Sunk(s, half, report);
  if (distance - report.radius >= report.limit) return true;
  int outside = 0;
  int axis = 0;
  for (int i = 0; i < 3; ++i)
    if (gap[i] != 0) ++outside, axis = i;
  if (outside == 1 && report.Lying(s, half, axis, gap[axis] > 0 ? 1 : -1)) return true;
  report.Report(gap / distance, onBox, distance - report.radius);
  return true;
}

void General(const btCapsuleShape& capsule, const btTransform& capsulePose, const btBoxShape& box,
             const btTransform& boxPose, const Reporter& report) {
  btVoronoiSimplexSolver simplex;
  btGjkEpaPenetrationDepthSolver penetration;
  btGjkPairDetector detector(&capsule, &box, &simplex, &penetration);
  btDiscreteCollisionDetectorInterface::ClosestPointInput input;
  input.m_transformA = capsulePose;
  input.m_transformB = boxPose;
  Forwarded forwarded(report);
  detector.getClosestPoints(input, forwarded, nullptr);
}

}  // namespace

CapsuleBoxContact::CapsuleBoxContact(btPersistentManifold* shared, const btCollisionAlgorithmConstructionInfo& info,
                                     const btCollisionObjectWrapper* first, const btCollisionObjectWrapper* second,
                                     bool swapped)
    : btActivatingCollisionAlgorithm(info, first, second), manifold_(shared), swapped_(swapped) {
  // In the order the pair comes in, as the general path keeps it: the solver takes the
  // contacts in that order, and a rope on a box in a curve holds differently when it changes.
  const btCollisionObject* a = first->getCollisionObject();
  const btCollisionObject* b = second->getCollisionObject();
  if (!manifold_ && m_dispatcher->needsCollision(a, b)) {
    manifold_ = m_dispatcher->getNewManifold(a, b);
    ownManifold_ = true;
  }
}

CapsuleBoxContact::~CapsuleBoxContact() {
  if (ownManifold_ && manifold_) m_dispatcher->releaseManifold(manifold_);
}

void CapsuleBoxContact::processCollision(const btCollisionObjectWrapper* first, const btCollisionObjectWrapper* second,
                                         const btDispatcherInfo&, btManifoldResult* result) {
  if (!manifold_) return;
  const btCollisionObjectWrapper* capsuleWrap = swapped_ ? second : first;
  const btCollisionObjectWrapper* boxWrap = swapped_ ? first : second;
  const auto* capsule = static_cast<const btCapsuleShape*>(capsuleWrap->getCollisionShape());
  const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
  result->setPersistentManifold(manifold_);

  const btTransform& boxPose = boxWrap->getWorldTransform();
  const btTransform inBox = boxPose.inverseTimes(capsuleWrap->getWorldTransform());
  btVector3 cap(0, 0, 0);
  cap[capsule->getUpAxis()] = capsule->getHalfHeight();
  const btVector3 from = inBox(-cap);
  const Segment segment{from, inBox(cap) - from};
  const btScalar limit = result->m_closestPointDistanceThreshold > 0 ? result->m_closestPointDistanceThreshold
                                                                    : manifold_->getContactBreakingThreshold();
  const bool boxSecond = manifold_->getBody0() == capsuleWrap->getCollisionObject();
  // The box's core against the segment, both grown by their margins: its faces are where its
  // full extents put them, its edges and corners rounded by its margin as the general path
  // rounds them, so a rope bends over an edge as it did there.
  const btScalar margin = box->getMargin();
  const Reporter report{*result, boxPose, boxSecond, capsule->getRadius() + margin, margin, limit};
  if (!Collide(segment, box->getHalfExtentsWithoutMargin(), report))
    General(*capsule, capsuleWrap->getWorldTransform(), *box, boxPose, report);

  if (ownManifold_ && manifold_->getNumContacts()) result->refreshContactPoints();
}

void CapsuleBoxContact::getAllContactManifolds(btManifoldArray& manifolds) {
  if (manifold_ && ownManifold_) manifolds.push_back(manifold_);
}

btCollisionAlgorithm* CapsuleBoxContact::Maker::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                                        const btCollisionObjectWrapper* first,
                                                                        const btCollisionObjectWrapper* second) {
  void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleBoxContact));
  return new (memory) CapsuleBoxContact(info.m_manifold, info, first, second, m_swapped);
}

}  // namespace tiedown::physics_internal
