/*
 * Checks how a camera is fitted to a set of edge markers and how it then follows its target. A
 * helper builds the scene; a test adds markers and settings before it starts the world, because
 * the fit is made during that start. The tests then read the camera's size or position and project
 * the markers again, often one step tighter, to show that the fit is no looser than needed.
 */
#include "gameplay/CameraManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestWorld.h"

namespace tiedown {
namespace {

using test::TestWorld;

/// A camera at the origin looking along +z, a target 10 ahead, and markers placed by the test;
/// the manager is created (and calibrates) on `Start`.
struct CameraWorld {
  TestWorld world;
  Camera* camera = nullptr;
  Transform* target = nullptr;
  CameraManager* manager = nullptr;

  explicit CameraWorld(bool orthographic) {
    world.WithCoreManagers();
    camera = &world.Add<Camera>("MainCamera");
    camera->orthographic = orthographic;
    target = &world.scene().CreateObject("Truck").GetTransform();
    target->SetPosition({0, 0, 10});
    manager = &world.Add<CameraManager>();
    manager->cameraMain = RefTo(*camera);
    manager->target = RefTo(*target);
  }
  // Call this before the start; a marker added later plays no part in the fit.
  void Marker(Vec3 at) {
    Transform& t = world.scene().CreateObject("Marker").GetTransform();
    t.SetPosition(at);
    manager->edgeMarkers.push_back(RefTo(t));
  }
  bool AllInView() const {
    for (const auto& m : manager->edgeMarkers) {
      // In view means x and y from 0 to 1, edges included, and z not behind the camera. With no
      // markers the answer is true.
      const Vec3 v = camera->WorldToViewport(m->Position());
      if (v.x < 0 || v.x > 1 || v.y < 0 || v.y > 1 || v.z < 0) return false;
    }
    return true;
  }
};

TEST(CameraManagerTest, OrthographicCalibrationFindsTheSmallestSizeOnTheGrid) {
  {
    CameraWorld w(true);
    w.Marker({0.3f, 0.5f, 5});  // in view at size 1 already
    w.world.Start();
    EXPECT_EQ(w.camera->orthographicSize, 1.0f) << "no adjustment counted";
    EXPECT_TRUE(w.manager->viewCalibrated);
    // The offset is target minus camera: (0, 0, 10) minus the origin.
    EXPECT_EQ(w.manager->offsetFromTarget, (Vec3{0, 0, 10}));
  }
  CameraWorld w(true);
  w.Marker({-2.9f, 0, 5});
  w.Marker({0, 4.2f, 5});
  w.world.Start();
  ASSERT_TRUE(w.manager->viewCalibrated);
  EXPECT_TRUE(w.AllInView());
  const float found = w.camera->orthographicSize;
  // The marker at height 4.2 needs a half-height of at least 4.2; the one at -2.9 may ask for
  // more, depending on the aspect ratio.
  EXPECT_GE(found, 4.2f);
  w.camera->orthographicSize = found - 0.01f;
  EXPECT_FALSE(w.AllInView()) << "one step smaller would not hold every marker";
}

TEST(CameraManagerTest, PerspectiveCalibrationBacksOffFromAHundredUnitsAhead) {
  CameraWorld w(false);
  w.Marker({-3, 0, 30});
  w.Marker({3, 2, 30});
  w.world.Start();
  ASSERT_TRUE(w.manager->viewCalibrated);
  const float z = w.camera->GetTransform().Position().z;
  EXPECT_GT(z, 0) << "in view from the authored place, so it stops between there and 100 ahead";
  EXPECT_LT(z, 100);
  EXPECT_TRUE(w.AllInView());
  // The search comes back from z = 100, so 0.01 further ahead is the place tried just before,
  // where some marker must still be out of view.
  w.camera->GetTransform().SetPosition({0, 0, z + 0.01f});
  EXPECT_FALSE(w.AllInView()) << "the first step from ahead at which all are in view";
  // Target z is 10, so the offset turns negative when the camera ends up past the target.
  EXPECT_NEAR(w.manager->offsetFromTarget.z, 10 - z, 1e-4f);
}

TEST(CameraManagerTest, AMarkerThatCanNeverBeInViewFailsAfterTheTriesAndLeavesTheCameraActive) {
  CameraWorld w(true);
  w.camera->GetSceneObject().SetActive(false);
  // An arbitrary value, so the check below can tell an untouched offset from a computed one.
  w.manager->offsetFromTarget = {1, 2, 3};
  w.Marker({0, 0, -5});  // behind an orthographic camera
  w.world.Start();
  EXPECT_EQ(w.world.log().Texts(LogLevel::Error),
            std::vector<std::string>{
                "Camera wasn't calibrated, took too many tries (1000000). Check current location setup."});
  EXPECT_FALSE(w.manager->viewCalibrated);
  EXPECT_TRUE(w.camera->GetSceneObject().IsActiveSelf());
  EXPECT_EQ(w.manager->offsetFromTarget, (Vec3{1, 2, 3}));
  // A million steps of 0.01 add about 10000, which makes 1000 a loose lower bound.
  EXPECT_GT(w.camera->orthographicSize, 1000.0f) << "the size reached is kept, not reset";
}

TEST(CameraManagerTest, SnappingAfterCalibrationNeverCalibratesAgain) {
  CameraWorld w(true);
  w.Marker({0, 2, 5});
  w.world.Start();
  const float size = w.camera->orthographicSize;
  // Height 9 lies outside the fitted view, so a second calibration would have to change the size.
  w.manager->edgeMarkers[0]->SetPosition({0, 9, 5});
  w.target->SetPosition({4, 0, 10});
  w.manager->SnapToTarget();
  EXPECT_EQ(w.camera->orthographicSize, size);
  // Target (4, 0, 10) minus the calibrated offset (0, 0, 10).
  EXPECT_EQ(w.camera->GetTransform().Position(), (Vec3{4, 0, 0}));
}

// Factors per physics step of 0.02 s: 0.1 closes a tenth of the way, 1 or more jumps.
TEST(CameraManagerTest, FollowingJumpsOrClosesTheGapByTheSmoothingFactor) {
  struct Case {
    bool smooth;
    float speed;
    float forward;
    float expectedX;  // after one physics step, from 0 towards 10
  };
  const Case cases[] = {
      {false, 5, 0, 10},   // no smoothing: on the target position
      {true, 5, 0, 1},     // 0.02 * 5 = 0.1 of the gap
      {true, 50, 0, 10},   // factor 1: jumps
      {false, 5, 2, 10},   // leads along the target's forward (+z) by 2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "smooth " << c.smooth << " speed " << c.speed << " forward " << c.forward);
    CameraWorld w(true);
    w.manager->followTarget = true;
    w.manager->smooth = c.smooth;
    w.manager->cameraMoveLerpSpeed = c.speed;
    w.manager->offsetTargetForward = c.forward;
    w.manager->offsetFromTarget = {0, 0, 10};
    w.world.Start();
    // Moved only after the start, so the whole gap of 10 is left for the single physics step in
    // the next frame.
    w.target->SetPosition({10, 0, 10});
    w.world.Frame(0.02f);
    const Vec3 at = w.camera->GetTransform().Position();
    EXPECT_NEAR(at.x, c.expectedX, 1e-4f);
    // Target z 10 minus offset 10 plus the lead gives 0 or 2; the smoothed cases have no lead, so
    // they stay at 0.
    EXPECT_NEAR(at.z, c.smooth ? 0 : c.forward, 1e-4f);
  }
}

}  // namespace
}  // namespace tiedown
