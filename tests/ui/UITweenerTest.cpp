/*
 * Checks the tweens of a single panel: what `In`, `Out` and `Fire` write at the moment of the
 * call, where the panel ends, and how long the tweener says it will take. Both components share
 * one panel and the same rest pose, and the tests compare that pose with the away values set by
 * `Tween`. Most tests disturb the panel first, call a method, read the rect at once and again
 * after stepping frames.
 */
#include "ui/UITweener.h"

#include <gtest/gtest.h>

#include <vector>

#include "TestWorld.h"
#include "motion/TweenManager.h"
#include "ui/UITweenContainer.h"

namespace tiedown {
namespace {

constexpr float kDt = 0.1f;
constexpr float kTolerance = 1e-3f;

bool Near(Vec3 a, Vec3 b) { return Vec3::Distance(a, b) < kTolerance; }
bool Near(Vec2 a, Vec2 b) { return Near(Vec3(a.x, a.y, 0), Vec3(b.x, b.y, 0)); }

// Fills in away values for all three properties, but `tweenType` picks the one that is animated.
// They lie far from the fixture's rest pose, so the two ends cannot be confused.
UITween Tween(UITweenType type, float duration, float delay = 0) {
  UITween t;
  t.tweenType = type;
  t.duration = duration;
  t.delay = delay;
  t.tweenPosition = {0, -2000};
  t.tweenRotation = {0, 0, 90};
  t.tweenScale = {0, 0, 0};
  return t;
}

// A panel at rest at (10, 20), turned 15 degrees and at scale 1, with the tween engine.
class UITweenerTest : public ::testing::Test {
 public:
  UITweenerTest() {
    world.WithCoreManagers();
    world.Add<TweenManager>();
    SceneObject& object = world.scene().CreateObject("Panel", nullptr, true);
    tweener = &object.AddComponent<UITweener>();
    container = &object.AddComponent<UITweenContainer>();
    // The cast is unchecked and holds only as long as the panel's transform is a `UIRect`.
    rect = static_cast<UIRect*>(&object.GetTransform());
    for (Vec2* p : {&tweener->defaultPosition, &container->defaultPosition}) *p = {10, 20};
    for (Vec3* r : {&tweener->defaultRotation, &container->defaultRotation}) *r = {0, 0, 15};
    world.Frame(kDt);
  }
  // Adding 0.5 rounds to the nearest frame, so a quotient just below a whole number does not lose
  // one: 0.3 s gives 3 frames.
  void Seconds(float s) { world.Frames(static_cast<int>(s / kDt + 0.5f), kDt); }
  // Moves the rect away from rest so that a restore shows.
  void Disturb() {
    rect->SetAnchoredPosition({-5, -5});
    rect->SetEulerAngles({0, 0, 40});
    rect->SetLocalScale({3, 3, 3});
  }

  test::TestWorld world;
  UITweener* tweener = nullptr;
  UITweenContainer* container = nullptr;
  UIRect* rect = nullptr;
};

// Windows animate over a paused game: the vanish, the wait and the growth all run on real time.
TEST_F(UITweenerTest, AnInScaleVanishesHoldsThroughItsDelayAndGrowsBackInRealTimeWhilePaused) {
  world.time().SetTimeScale(0);
  world.Frame(kDt);
  tweener->inTweens = {Tween(UITweenType::Scale, 0.5f, 0.2f)};
  // The returned time includes the delay: 0.2 + 0.5 = 0.7 s.
  EXPECT_FLOAT_EQ(tweener->In(), 0.7f);
  EXPECT_TRUE(Near(rect->LocalScale(), Vec3::Zero())) << "jumps to the away value inside the call";
  world.Frame(kDt);
  EXPECT_TRUE(Near(rect->LocalScale(), Vec3::Zero())) << "holds through the delay";
  // Now 0.4 s after the call, 0.2 s into the 0.5 s growth, so the scale lies strictly between its
  // ends.
  Seconds(0.3f);
  const float mid = rect->LocalScale().x;
  EXPECT_GT(mid, 0);
  EXPECT_LT(mid, 1);
  Seconds(0.4f);
  EXPECT_EQ(rect->LocalScale(), Vec3::One()) << "ends exactly at rest";
}

TEST_F(UITweenerTest, OutTweensLeaveRestForTheirAwayValues) {
  tweener->outTweens = {Tween(UITweenType::Position, 0.3f), Tween(UITweenType::Rotation, 0.2f),
                        Tween(UITweenType::Scale, 0.4f, 0.1f)};
  Disturb();
  // Position takes 0.3 s, rotation 0.2 s and scale 0.1 + 0.4 = 0.5 s; the longest counts, not the
  // sum.
  EXPECT_FLOAT_EQ(tweener->Out(), 0.5f);
  // The disturbed pose is gone inside the call, so the tweens leave from rest and not from
  // wherever the panel was.
  EXPECT_TRUE(Near(rect->AnchoredPosition(), {10, 20}));
  EXPECT_TRUE(Near(rect->EulerAngles(), {0, 0, 15}));
  EXPECT_TRUE(Near(rect->LocalScale(), Vec3::One()));
  Seconds(0.6f);
  EXPECT_TRUE(Near(rect->AnchoredPosition(), {0, -2000}));
  EXPECT_TRUE(Near(rect->EulerAngles(), {0, 0, 90}));
  EXPECT_TRUE(Near(rect->LocalScale(), Vec3::Zero()));
}

// In() puts the whole panel at rest; Fire() only what its tweens animate.
TEST_F(UITweenerTest, InRestoresEveryPropertyWhileFireRestoresOnlyTheAnimatedOnes) {
  tweener->inTweens = container->tweens = {Tween(UITweenType::Position, 0.2f)};
  Disturb();
  tweener->In();
  EXPECT_TRUE(Near(rect->EulerAngles(), {0, 0, 15}));
  EXPECT_TRUE(Near(rect->LocalScale(), Vec3::One()));
  // Lets the 0.2 s tween end, or it would go on writing the position after the next `Disturb`.
  Seconds(0.3f);

  Disturb();
  container->Fire();
  // `Fire` jumps the position to its away value, while the disturbed rotation and scale stay as
  // they were.
  EXPECT_TRUE(Near(rect->AnchoredPosition(), {0, -2000}));
  EXPECT_TRUE(Near(rect->EulerAngles(), {0, 0, 40}));
  EXPECT_TRUE(Near(rect->LocalScale(), {3, 3, 3}));
  Seconds(0.3f);
  EXPECT_TRUE(Near(rect->AnchoredPosition(), {10, 20}));
}

TEST_F(UITweenerTest, EmptyListsRestoreRestAndTakeNoTime) {
  for (const bool in : {true, false}) {
    Disturb();
    EXPECT_EQ(in ? tweener->In() : tweener->Out(), 0);
    EXPECT_TRUE(Near(rect->AnchoredPosition(), {10, 20}));
    EXPECT_TRUE(Near(rect->EulerAngles(), {0, 0, 15}));
    EXPECT_TRUE(Near(rect->LocalScale(), Vec3::One()));
  }
}

// The unfinished in tween keeps writing until its own end, so the later-ending one decides.
TEST_F(UITweenerTest, OutDuringInEndsAtTheValueOfWhicheverTweenEndsLast) {
  struct Case {
    float inDuration, outDuration;
    Vec3 expected;
  };
  // `Out` starts at 0.1 s. In the first case it ends at 0.3 s and the in tween at 1.0 s, which
  // leaves scale one; in the second the in tween ends at 0.2 s and the out tween at 0.6 s, which
  // leaves zero.
  for (const Case& c : {Case{1.0f, 0.2f, Vec3::One()}, Case{0.2f, 0.5f, Vec3::Zero()}}) {
    tweener->inTweens = {Tween(UITweenType::Scale, c.inDuration)};
    tweener->outTweens = {Tween(UITweenType::Scale, c.outDuration)};
    tweener->In();
    world.Frame(kDt);
    tweener->Out();
    EXPECT_TRUE(Near(rect->LocalScale(), Vec3::One())) << "Out jumps to rest first";
    // Outlasts every tween of the case, because the next case reuses the same panel.
    Seconds(1.2f);
    EXPECT_TRUE(Near(rect->LocalScale(), c.expected)) << "in " << c.inDuration << " s, out " << c.outDuration << " s";
  }
}

TEST(UITweenDurationTest, TheLongestDurationPlusDelayNeverBelowZero) {
  auto tween = [](float duration, float delay, UITweenType type = UITweenType::Position) {
    return Tween(type, duration, delay);
  };
  struct Case {
    std::vector<UITween> tweens;
    float expected;
  };
  // The delay counts per tween, so 0.5 + 0.2 beats 0.6. A negative sum of -1.5 becomes 0, and a
  // tween of an unknown type still contributes its time.
  const Case cases[] = {
      {{}, 0},
      {{tween(0.3f, 0), tween(0.5f, 0)}, 0.5f},
      {{tween(0.5f, 0.2f), tween(0.6f, 0)}, 0.7f},
      {{tween(-1, -0.5f)}, 0},
      {{tween(0.2f, 0), tween(0.9f, 0, static_cast<UITweenType>(99))}, 0.9f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(UITweener::GetMaxTweenDuration(c.tweens), c.expected);
}

}  // namespace
}  // namespace tiedown
