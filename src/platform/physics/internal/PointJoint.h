#pragma once

#include <btBulletDynamicsCommon.h>

namespace tiedown {

/// Bullet's point-to-point joint without its per-step jacobian entries. Those feed only
/// Bullet's old one-constraint-at-a-time solve, which the world never runs; the rows the
/// solver uses come from `getInfo2`. A rope has a joint between every two segments, so the
/// unused entries were a few per cent of a roped ride.
class PointJoint final : public btPoint2PointConstraint {
 public:
  using btPoint2PointConstraint::btPoint2PointConstraint;
  void buildJacobian() override {}
};

}  // namespace tiedown
