#pragma once

#include <cstdint>
#include <vector>

#include "core/ISubscriber.h"
#include "core/SingletonBehaviour.h"
#include "platform/math/Color.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Camera.h"

namespace tiedown {

/// Fits the level to the screen and keeps the camera with its target.
///
/// Calibration grows an orthographic camera's size from 1, or backs a perspective camera off
/// from 100 units ahead, in steps of 0.01 until every edge marker is in view; the offset to
/// the target at that moment becomes the follow offset. Following runs in the physics step.
/// Reacts to no message.
class CameraManager final : public SingletonBehaviour<CameraManager>, public ISubscriber {
 public:
  Ref<Camera> cameraMain;
  Ref<Transform> target;
  bool followTarget = false;
  bool smooth = false;
  /// Target position minus camera position; replaced by a successful calibration.
  Vec3 offsetFromTarget{};
  /// How far the camera leads the target along the target's forward direction.
  float offsetTargetForward = 0;
  /// Where the camera should be; computed.
  Vec3 cameraTargetPosition{};
  /// Smoothing rate, per second.
  float cameraMoveLerpSpeed = 5;
  /// Where on the screen, from 0 at the bottom to 1 at the top, a subject followed instead of
  /// the target is kept (horizontally centred): a body that fell is framed above the window
  /// that opens over the middle of the screen to tell of it.
  float followedSubjectHeight = 0.5f;
  /// Adjustment steps allowed in one calibration.
  std::int32_t maxNumOfTries = 999999;
  std::vector<Ref<Transform>> edgeMarkers;
  bool viewCalibrated = false;

  /// Calibrates first while not calibrated, then puts the camera on its follow position;
  /// back on `target` after a `FollowInstead`.
  void SnapToTarget();
  /// Glides over to `subject` (smoothed at `cameraMoveLerpSpeed`, at `target`'s offset and
  /// turn, shifted so it shows at `followedSubjectHeight`) and follows it instead of `target`
  /// until the next `SnapToTarget`, `followTarget` or not.
  void FollowInstead(const Ref<Transform>& subject);
  void SetCameraColor(Color color);

  void OnCreate() override;
  void OnDestruction() override;
  void HandlePhysicsStep() override;
  void Reaction(Message message, const MessageParameters& parameters) override;

 private:
  void CalibrateView();
  void FollowTarget();
  void CalculateTargetPosition();
  void LerpCameraPosition();

  Ref<Transform> subject_;
};

}  // namespace tiedown
