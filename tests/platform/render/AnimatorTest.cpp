#include "platform/render/Animator.h"

#include <gtest/gtest.h>

#include "TestWorld.h"

namespace tiedown {
namespace {

/// A passenger's bob: up 1 over the clip's first second, back down over the next.
AnimatorClip Bob(bool loop) {
  AnimatorClip clip;
  clip.length = 2;
  clip.loop = loop;
  clip.positionY = Curve({{0, 0, 1, 1}, {1, 1, 1, -1}, {2, 0, -1, -1}});
  clip.rotationY = Curve({{0, 0, 90, 90}, {2, 180, 90, 90}});
  return clip;
}

TEST(AnimatorTest, PlaysOffsetsFromTheCreationPoseInScaledTimeAndStopsWhenDisabled) {
  test::TestWorld world;
  Animator& animator = world.Add<Animator>("Passenger");
  animator.clip = Bob(true);
  Transform& t = animator.GetTransform();
  t.SetLocalPosition({3, 1, 0});
  world.Start();
  world.Frames(30, 1.0f / 60);  // half a second
  EXPECT_NEAR(t.LocalPosition().y, 1.5f, 1e-3f);
  EXPECT_NEAR(t.LocalPosition().x, 3, 1e-6f) << "axes without a curve keep the creation pose";
  EXPECT_NEAR(t.LocalEulerAngles().y, 45, 1e-2f);

  world.Frames(120, 1.0f / 60);  // 2.5 s: loops back to 0.5 s
  EXPECT_NEAR(animator.Time(), 0.5f, 1e-3f);

  animator.SetEnabled(false);  // the passenger goes limp: something else owns the pose now
  t.SetLocalPosition({0, -4, 0});
  world.Frames(10, 1.0f / 60);
  EXPECT_EQ(t.LocalPosition(), (Vec3{0, -4, 0}));

  world.time().SetTimeScale(0);
  animator.SetEnabled(true);
  world.Frames(10, 1.0f / 60);
  EXPECT_NEAR(animator.Time(), 0.5f, 1e-3f) << "paused time holds the clip";
}

TEST(AnimatorTest, AClipThatDoesNotLoopHoldsItsLastPose) {
  test::TestWorld world;
  Animator& animator = world.Add<Animator>("Passenger");
  animator.clip = Bob(false);
  world.Start();
  world.Frames(300, 1.0f / 60);
  EXPECT_NEAR(animator.GetTransform().LocalPosition().y, 0, 1e-4f);
  EXPECT_NEAR(animator.GetTransform().LocalEulerAngles().y, 180, 1e-2f);
}

}  // namespace
}  // namespace tiedown
