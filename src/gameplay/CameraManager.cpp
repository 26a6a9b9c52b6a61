/*
 * Finds by trial how far out the camera must be to show the edge markers, then keeps that framing
 * as the target moves. CalibrateView stores the result as offsetFromTarget,
 * CalculateTargetPosition turns the offset back into a camera position, and SnapToTarget or
 * FollowTarget applies it. A subject given to FollowInstead takes over FollowTarget until
 * SnapToTarget clears it. The camera's rotation is read here but not written, so the offset holds
 * only for the turn it was measured with.
 */
#include "gameplay/CameraManager.h"

#include <algorithm>
#include <string>

#include "core/EventManager.h"
#include "platform/scene/Scene.h"

namespace tiedown {
namespace {

// A finer step fits more tightly but uses more tries: growing the size from 1 to 5 takes about
// 400.
constexpr float kStep = 0.01f;
constexpr float kPerspectiveStart = 100;

// Points exactly on a screen edge count as in view, and a negative depth means the point is behind
// the camera.
bool InView(const Camera& camera, Vec3 world) {
  const Vec3 v = camera.WorldToViewport(world);
  return !(v.x < 0 || v.x > 1 || v.y < 0 || v.y > 1 || v.z < 0);
}

}  // namespace

void CameraManager::OnCreate() {
  SingletonBehaviour::OnCreate();
  SubscribeToBus(*this);
  // Runs whatever viewCalibrated was loaded as; SnapToTarget tries again if this pass did not
  // finish.
  CalibrateView();
}

void CameraManager::OnDestruction() {
  SingletonBehaviour::OnDestruction();
  UnsubscribeFromBus(*this);
}

void CameraManager::Reaction(Message, const MessageParameters&) {}

void CameraManager::HandlePhysicsStep() { FollowTarget(); }

void CameraManager::SetCameraColor(Color color) { cameraMain->backgroundColor = color; }

void CameraManager::FollowInstead(const Ref<Transform>& subject) { subject_ = subject; }

void CameraManager::SnapToTarget() {
  // Cleared first, so that the next physics step does not pull the camera back towards the old
  // subject.
  subject_ = {};
  if (!viewCalibrated) CalibrateView();
  CalculateTargetPosition();
  cameraMain->GetTransform().SetPosition(cameraTargetPosition);
}

void CameraManager::CalibrateView() {
  // Without markers there is nothing to fit: viewCalibrated stays as it is, and following uses the
  // offsetFromTarget already set.
  if (edgeMarkers.empty()) return;
  Camera& camera = cameraMain.Get();
  Transform& view = camera.GetTransform();
  SceneObject& cameraObject = camera.GetSceneObject();
  const bool wasActive = cameraObject.IsActiveSelf();
  cameraObject.SetActive(true);
  if (camera.orthographic) {
    camera.orthographicSize = 1;
  } else {
    // Starts well forward so that the loop only has to back off; returning to the original
    // position alone takes about 10,000 tries.
    view.SetPosition(view.Position() + view.Forward() * kPerspectiveStart);
  }
  // One count for every marker: the view only ever grows, so markers already passed stay in.
  std::int64_t tries = 0;
  for (const Ref<Transform>& marker : edgeMarkers) {
    while (!InView(camera, marker->Position())) {
      if (camera.orthographic) {
        camera.orthographicSize += kStep;
      } else {
        view.SetPosition(view.Position() - view.Forward() * kStep);
      }
      if (++tries > maxNumOfTries) {
        GetScene().GetLog().Error("Camera wasn't calibrated, took too many tries (" + std::to_string(tries) +
                                  "). Check current location setup.");
        return;
      }
    }
  }
  cameraObject.SetActive(wasActive);
  // With the target at (0, 0, 10) and the camera at (0, 5, 0), the offset is (0, -5, 10).
  offsetFromTarget = target->Position() - view.Position();
  viewCalibrated = true;
}

void CameraManager::CalculateTargetPosition() {
  const Transform& t = target.Get();
  // Subtracting the offset undoes the calibration's subtraction. With offset (0, -5, 10), target
  // (0, 0, 12), forward (0, 0, 1) and a lead of 2, the camera belongs at (0, 5, 4).
  cameraTargetPosition = t.Position() + t.Forward() * offsetTargetForward - offsetFromTarget;
}

void CameraManager::FollowTarget() {
  if (subject_) {
    // Framed as the target is, without the lead (a falling body has no forward worth leading),
    // then moved across the view so the subject shows at its height on the screen.
    const Camera& camera = cameraMain.Get();
    // The subject's distance along the view axis once framed; a perspective view needs it, as the
    // same screen shift covers more world further away.
    const float depth = Vec3::Dot(offsetFromTarget, camera.GetTransform().Forward());
    // World distance from the screen's centre to the wanted height. Moving the camera by its
    // opposite raises the subject on screen; at a height of 0.5 it is zero.
    const Vec3 lift = camera.ViewportToWorld({0.5f, followedSubjectHeight, depth}) -
                      camera.ViewportToWorld({0.5f, 0.5f, depth});
    cameraTargetPosition = subject_->Position() - offsetFromTarget - lift;
    // The share of the remaining gap closed in this step: at rate 5 and a step of 0.02 s it is
    // 0.1. The clamp keeps a high rate from overshooting.
    const float factor = std::clamp(GetScene().GetTime().FixedDeltaTime() * cameraMoveLerpSpeed, 0.0f, 1.0f);
    Transform& view = cameraMain->GetTransform();
    view.SetPosition(Vec3::Lerp(view.Position(), cameraTargetPosition, factor));
    return;
  }
  // An unset target is skipped here, whereas SnapToTarget reads it without asking.
  if (!followTarget || !target) return;
  CalculateTargetPosition();
  LerpCameraPosition();
}

void CameraManager::LerpCameraPosition() {
  Transform& view = cameraMain->GetTransform();
  if (!smooth) {
    view.SetPosition(cameraTargetPosition);
    return;
  }
  const float factor = std::clamp(GetScene().GetTime().FixedDeltaTime() * cameraMoveLerpSpeed, 0.0f, 1.0f);
  view.SetPosition(Vec3::Lerp(view.Position(), cameraTargetPosition, factor));
}

}  // namespace tiedown
