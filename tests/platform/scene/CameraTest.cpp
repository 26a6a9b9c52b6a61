/*
 * Checks the projection from world to viewport and screen for orthographic and perspective
 * cameras, then the way back through ScreenToWorld and ScreenPointToRay. Each test places a camera
 * in a new test world, whose screen is 1080 by 1920. In viewport and screen results z is the
 * distance in front of the camera, and the way back depends on it.
 */
#include "platform/scene/Camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "TestWorld.h"

namespace tiedown {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

/// A camera on its own object, at `position` with Euler `rotation`.
Camera& MakeCamera(test::TestWorld& world, bool orthographic, Vec3 position, Vec3 rotation = {}) {
  Camera& camera = world.Add<Camera>("Camera");
  camera.orthographic = orthographic;
  camera.GetTransform().SetPosition(position);
  camera.GetTransform().SetEulerAngles(rotation);
  return camera;
}

TEST(CameraTest, OrthographicViewportSpansTheSizeAndTheScreensShape) {
  test::TestWorld world;
  Camera& camera = MakeCamera(world, true, {0, 0, -10});
  camera.orthographicSize = 5;
  // The size is half the visible height, and the screen's shape gives the width: 5 * 0.5625 =
  // 2.8125.
  const float halfWidth = 5 * 1080.0f / 1920.0f;
  ExpectNear(camera.WorldToViewport({0, 0, 0}), {0.5f, 0.5f, 10});
  ExpectNear(camera.WorldToViewport({halfWidth, 5, 3}), {1, 1, 13});
  ExpectNear(camera.WorldToViewport({-halfWidth, -5, -12}), {0, 0, -2});  // behind: negative z
  // The top of the view maps to y = 1920, so screen y grows upwards from the bottom edge.
  ExpectNear(camera.WorldToScreen({0, 5, 0}), {540, 1920, 10});
}

TEST(CameraTest, PerspectiveViewportFollowsTheFieldOfView) {
  test::TestWorld world;
  Camera& camera = MakeCamera(world, false, {0, 0, 0});
  camera.fieldOfView = 60;
  const float depth = 8;
  // The field of view spans the full height, so the upper edge lies 30 degrees above the axis: 8 *
  // tan(30°) is about 4.62. The left edge further down is that times 0.5625, about 2.60.
  const float top = depth * std::tan(30.0f * 3.14159265f / 180.0f);
  ExpectNear(camera.WorldToViewport({0, 0, depth}), {0.5f, 0.5f, depth});
  ExpectNear(camera.WorldToViewport({0, top, depth}), {0.5f, 1, depth});
  ExpectNear(camera.WorldToViewport({-top * 1080.0f / 1920.0f, 0, depth}), {0, 0.5f, depth});
}

// A drag lands where it is drawn only if screen-to-world undoes world-to-screen, for every
// kind of camera the levels use.
TEST(CameraTest, ScreenToWorldUndoesWorldToScreenAndRaysPassThroughThePoint) {
  struct Case {
    bool orthographic;
    Vec3 position;
    Vec3 rotation;
  };
  const Case cases[] = {
      {true, {0, 10, -10}, {45, 0, 0}},   // the game's tilted orthographic view
      {false, {3, 6, -12}, {20, 15, 0}},  // a perspective view from the side
      {false, {0, 0, 0}, {0, 180, 0}},    // looking back along -z
  };
  const Vec3 points[] = {{0, 0, 0}, {1.5f, 0.5f, 2}, {-2, 1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "orthographic " << c.orthographic << ", rotation y " << c.rotation.y);
    test::TestWorld world;
    Camera& camera = MakeCamera(world, c.orthographic, c.position, c.rotation);
    for (Vec3 p : points) {
      const Vec3 screen = camera.WorldToScreen(p);
      // Points not beyond the near plane are skipped. The camera looking along -z has {1.5, 0.5,
      // 2} two units behind it, for example.
      if (screen.z <= camera.nearClip) continue;
      // A screen position alone fixes only a line, so the depth from the forward projection is
      // passed back to pick the point on it.
      ExpectNear(camera.ScreenToWorld({screen.x, screen.y}, screen.z), p, 1e-3f);
      const Ray ray = camera.ScreenPointToRay({screen.x, screen.y});
      const Vec3 toPoint = p - ray.origin;
      // The dot product is the distance along the ray to the point nearest p, which holds only for
      // a direction of length 1, as checked below. If the ray passes through p, that nearest point
      // is p itself.
      const Vec3 closest = ray.At(Vec3::Dot(toPoint, ray.direction));
      ExpectNear(closest, p, 1e-3f);
      EXPECT_NEAR(ray.direction.Length(), 1, 1e-5f);
    }
  }
}

}  // namespace
}  // namespace tiedown
