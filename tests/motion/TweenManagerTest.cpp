#include "motion/TweenManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "platform/math/Curve.h"
#include "platform/scene/UIRect.h"

namespace tiedown {
namespace {

constexpr float kDt = 0.1f;

// Euler angles come back through quaternions, so compare with a little slack.
constexpr float kTolerance = 1e-3f;
// Angles between nearly equal rotations come from acos near 1, which is coarse in floats.
constexpr float kAngleTolerance = 0.05f;

bool Near(Vec3 a, Vec3 b) { return Vec3::Distance(a, b) < kTolerance; }
bool Near(Quat a, Quat b) { return std::fabs(Quat::Dot(a, b)) > 1 - 1e-5f; }

class TweenManagerTest : public ::testing::Test {
 public:
  TweenManagerTest() {
    world.WithCoreManagers();
    tweens = &world.Add<TweenManager>();
    // A moved, turned and scaled parent tells global writes from local ones.
    Transform& parent = world.scene().CreateObject("Parent").GetTransform();
    parent.SetLocalPosition({5, 0, 0});
    parent.SetLocalEulerAngles({0, 30, 0});
    parent.SetLocalScale({2, 2, 2});
    t = &world.scene().CreateObject("Animated", &parent).GetTransform();
    rect = static_cast<UIRect*>(&world.scene().CreateObject("Panel", nullptr, true).GetTransform());
    world.Frame(kDt);
  }

  // Counts frames from the tween's start and notes the frame in which the callback ran.
  Action EndProbe() {
    return [this] { endedAt = frames; };
  }
  void Frame() {
    ++frames;
    world.Frame(kDt);
  }

  test::TestWorld world;
  TweenManager* tweens = nullptr;
  Transform* t = nullptr;
  UIRect* rect = nullptr;
  int frames = 0;
  int endedAt = -1;
};

using VectorEntry =
    std::function<void(TweenManager&, Transform&, Vec3, Vec3, float, const Curve*, Action)>;

// An entry of the manager that takes the common vector arguments, in scaled time, no delay.
template <auto Entry>
VectorEntry Named() {
  return [](TweenManager& m, Transform& x, Vec3 from, Vec3 to, float time, const Curve* curve, Action end) {
    (m.*Entry)(x, from, to, time, curve, false, 0, std::move(end));
  };
}

// 0.5 s at 0.1 s frames: the start value inside the call, then 0.2, 0.4, 0.6 and 0.8 in the
// next four frames, and the exact target with the callback in the fifth, on both paths and
// into the property each entry names.
TEST_F(TweenManagerTest, VectorEntriesFollowTheFrameExactTimeline) {
  struct Case {
    const char* entry;
    VectorEntry start;
    std::function<Vec3(const Transform&)> read;
  };
  const Case cases[] = {
      {"TweenPositionGlobal", Named<&TweenManager::TweenPositionGlobal>(),
       [](const Transform& x) { return x.Position(); }},
      {"TweenPositionLocal", Named<&TweenManager::TweenPositionLocal>(),
       [](const Transform& x) { return x.LocalPosition(); }},
      {"TweenRotationEuler", Named<&TweenManager::TweenRotationEuler>(),
       [](const Transform& x) { return x.EulerAngles(); }},
      {"TweenRotationEulerLocal", Named<&TweenManager::TweenRotationEulerLocal>(),
       [](const Transform& x) { return x.LocalEulerAngles(); }},
      {"TweenScale", Named<&TweenManager::TweenScale>(), [](const Transform& x) { return x.LocalScale(); }},
  };
  // A straight-line curve walks the same values as the linear path.
  const Curve straight({{0, 0, 1, 1}, {1, 1, 1, 1}});
  const Curve* paths[] = {nullptr, &straight};
  for (const Case& c : cases) {
    for (const Curve* curve : paths) {
      SCOPED_TRACE(std::string(c.entry) + (curve ? " along a curve" : " linear"));
      frames = 0;
      endedAt = -1;
      c.start(*tweens, *t, {0, 10, 0}, {0, 60, 0}, 0.5f, curve, EndProbe());
      EXPECT_NEAR(c.read(*t).y, 10, kTolerance) << "start written inside the call";
      for (float expected : {20.0f, 30.0f, 40.0f, 50.0f}) {
        Frame();
        EXPECT_NEAR(c.read(*t).y, expected, kTolerance) << "frame " << frames;
        EXPECT_EQ(endedAt, -1);
      }
      Frame();
      EXPECT_NEAR(c.read(*t).y, 60, kTolerance);
      EXPECT_EQ(endedAt, 5);
    }
  }
}

// With a delay the start value shows for the whole delay (the starting frame's time counts),
// then the tween runs its full time: 0.3 s + 0.5 s at 0.1 s frames ends in frame 8.
TEST_F(TweenManagerTest, DelayShowsTheStartValueThenRunsTheFullTime) {
  struct Case {
    const char* entry;
    std::function<void(TweenManagerTest&, Action)> start;
    std::function<float(const TweenManagerTest&)> fraction;
  };
  const Case cases[] = {
      {"vector",
       [](TweenManagerTest& f, Action end) {
         f.tweens->TweenPositionLocal(*f.t, {0, 0, 0}, {10, 0, 0}, 0.5f, nullptr, false, 0.3f, std::move(end));
       },
       [](const TweenManagerTest& f) { return f.t->LocalPosition().x / 10; }},
      {"anchored",
       [](TweenManagerTest& f, Action end) {
         f.tweens->TweenAnchoredPosition(*f.rect, {0, 0}, {10, 0}, 0.5f, nullptr, false, 0.3f, std::move(end));
       },
       [](const TweenManagerTest& f) { return f.rect->AnchoredPosition().x / 10; }},
      {"quaternion",
       [](TweenManagerTest& f, Action end) {
         f.tweens->TweenRotationQuaternion(*f.t, Quat::Identity(), Quat::AngleAxis(80, Vec3::Up()), 0.5f, false, 0.3f,
                                           std::move(end));
       },
       // Normalised linear interpolation is not uniform in angle, hence the loose bounds below.
       [](const TweenManagerTest& f) { return Quat::Angle(Quat::Identity(), f.t->Rotation()) / 80; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    frames = 0;
    endedAt = -1;
    c.start(*this, EndProbe());
    EXPECT_NEAR(c.fraction(*this), 0, kTolerance);
    for (int i = 0; i < 3; ++i) {
      Frame();
      EXPECT_NEAR(c.fraction(*this), 0, kTolerance) << "still delayed in frame " << frames;
    }
    Frame();
    EXPECT_GT(c.fraction(*this), 0.1f) << "moving in frame 4";
    Frame();
    Frame();
    Frame();
    EXPECT_LT(c.fraction(*this), 0.95f) << "not there yet in frame 7";
    EXPECT_EQ(endedAt, -1);
    Frame();
    EXPECT_NEAR(c.fraction(*this), 1, kTolerance);
    EXPECT_EQ(endedAt, 8);
  }
}

TEST_F(TweenManagerTest, CurveIsUsedUnclampedAndTheEndSnapsToTheTarget) {
  // Rises to 1.5 and settles at 0.8: overshoots, then the last write jumps to the target.
  const Curve overshoot({{0, 0, 0, 0}, {0.5f, 1.5f, 0, 0}, {1, 0.8f, 0, 0}});
  std::vector<float> curved, linear;
  tweens->TweenPositionLocal(*t, {0, 0, 0}, {10, 0, 0}, 1.0f, &overshoot);
  for (int i = 0; i < 10; ++i) {
    Frame();
    curved.push_back(t->LocalPosition().x);
  }
  EXPECT_NEAR(curved[4], 15, kTolerance) << "the curve's 1.5 at half time";
  EXPECT_FLOAT_EQ(t->LocalPosition().x, 10) << "exact target, not the curve's 0.8";

  tweens->TweenPositionLocal(*t, {0, 0, 0}, {10, 0, 0}, 0.25f);
  for (int i = 0; i < 4; ++i) {
    Frame();
    linear.push_back(t->LocalPosition().x);
  }
  for (float x : linear) {
    EXPECT_GE(x, 0);
    EXPECT_LE(x, 10);
  }
  EXPECT_FLOAT_EQ(linear.back(), 10);
}

// A time of 0 (or below) ends the curve path inside the call and the linear path one frame
// later, even when the frame time is 0 as well.
TEST_F(TweenManagerTest, ZeroAndNegativeTimeEndAtOnceOrOneFrameLater) {
  const Curve ease = Curve::EaseInOut();
  struct Case {
    const char* what;
    float time;
    bool curve;
    float timeScale;
    int endFrame;
  };
  const Case cases[] = {
      {"curve, time 0", 0, true, 1, 0},
      {"curve, negative time", -2, true, 1, 0},
      {"linear, time 0", 0, false, 1, 1},
      {"linear, negative time", -2, false, 1, 1},
      {"linear, time 0 with the game paused", 0, false, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world.time().SetTimeScale(c.timeScale);
    Frame();  // the scale applies from the next frame; the call reads that frame's time
    frames = 0;
    endedAt = -1;
    tweens->TweenPositionLocal(*t, {0, 0, 0}, {10, 0, 0}, c.time, c.curve ? &ease : nullptr, false, 0, EndProbe());
    if (c.endFrame > 0) Frame();
    EXPECT_EQ(endedAt, c.endFrame);
    EXPECT_FLOAT_EQ(t->LocalPosition().x, 10);
  }
}

TEST_F(TweenManagerTest, EulerAnglesInterpolateWithoutWrapping) {
  Transform& free = world.scene().CreateObject("Free").GetTransform();
  tweens->TweenRotationEuler(free, {0, 350, 0}, {0, 10, 0}, 1.0f);
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_NEAR(free.EulerAngles().y, 180, kTolerance) << "the long way round, component by component";
}

TEST_F(TweenManagerTest, QuaternionTakesTheShorterArc) {
  Transform& free = world.scene().CreateObject("Free").GetTransform();
  const Quat quarter = Quat::AngleAxis(90, Vec3::Up());
  // The same rotation with every sign flipped: taken naively it turns 270 degrees.
  const Quat flipped{-quarter.x, -quarter.y, -quarter.z, -quarter.w};
  tweens->TweenRotationQuaternion(free, Quat::Identity(), flipped, 1.0f);
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_NEAR(Quat::Angle(Quat::Identity(), free.Rotation()), 45, kAngleTolerance);
}

// Paused, a scaled tween of any kind neither counts down its delay nor advances; an
// unscaled one runs.
TEST_F(TweenManagerTest, TimeScaleZeroHoldsScaledTweensOnly) {
  // Starts a tween of 0.2 s delay and 0.5 s on an object of its own; returns the fraction
  // of the way from start to target that the object shows.
  using Start = std::function<std::function<float()>(TweenManagerTest&, bool unscaled, Action end)>;
  struct Case {
    const char* kind;
    Start start;
  };
  const Case cases[] = {
      {"vector",
       [](TweenManagerTest& f, bool unscaled, Action end) -> std::function<float()> {
         Transform& x = f.world.scene().CreateObject("Vector").GetTransform();
         f.tweens->TweenPositionGlobal(x, {0, 0, 0}, {10, 0, 0}, 0.5f, nullptr, unscaled, 0.2f, std::move(end));
         return [&x] { return x.Position().x / 10; };
       }},
      {"quaternion",
       [](TweenManagerTest& f, bool unscaled, Action end) -> std::function<float()> {
         Transform& x = f.world.scene().CreateObject("Quaternion").GetTransform();
         f.tweens->TweenRotationQuaternion(x, Quat::Identity(), Quat::AngleAxis(80, Vec3::Up()), 0.5f, unscaled, 0.2f,
                                           std::move(end));
         return [&x] { return Quat::Angle(Quat::Identity(), x.Rotation()) / 80; };
       }},
      {"anchored",
       [](TweenManagerTest& f, bool unscaled, Action end) -> std::function<float()> {
         auto& x = static_cast<UIRect&>(f.world.scene().CreateObject("Anchored", nullptr, true).GetTransform());
         f.tweens->TweenAnchoredPosition(x, {0, 0}, {10, 0}, 0.5f, nullptr, unscaled, 0.2f, std::move(end));
         return [&x] { return x.AnchoredPosition().x / 10; };
       }},
      {"follow",
       [](TweenManagerTest& f, bool unscaled, Action end) -> std::function<float()> {
         Transform& x = f.world.scene().CreateObject("Follower").GetTransform();
         Transform& goal = f.world.scene().CreateObject("Goal").GetTransform();
         goal.SetPosition({10, 0, 0});
         f.tweens->Tween(x, TweenType::PositionGlobal, goal, 0.5f, unscaled, 0.2f, std::move(end));
         return [&x] { return x.Position().x / 10; };
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    world.time().SetTimeScale(0);
    Frame();
    int scaledEnd = -1, unscaledEnd = -1;
    frames = 0;
    const auto scaled = c.start(*this, false, [&] { scaledEnd = frames; });
    const auto unscaled = c.start(*this, true, [&] { unscaledEnd = frames; });
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(unscaledEnd, 7) << "0.2 s delay and 0.5 s in real time";
    EXPECT_NEAR(unscaled(), 1, kTolerance);
    EXPECT_EQ(scaledEnd, -1);
    EXPECT_NEAR(scaled(), 0, kTolerance);

    // The starting frame was paused, so the whole delay is still ahead: 0.2 s + 0.5 s from now.
    world.time().SetTimeScale(1);
    frames = 0;
    for (int i = 0; i < 8; ++i) Frame();
    EXPECT_EQ(scaledEnd, 8);
    EXPECT_NEAR(scaled(), 1, kTolerance);
  }
}

// A tween is the manager's routine, not the animated object's: it runs on while that object
// is inactive, and stops (no final write, no callback) when its transform, its followed
// target or the manager's own object goes.
TEST_F(TweenManagerTest, TweenEndsQuietlyWhenWhatItNeedsIsGone) {
  struct Case {
    const char* what;
    bool follow;
    std::function<void(TweenManagerTest&, SceneObject& animated, SceneObject& followed)> cut;
  };
  const Case cases[] = {
      {"animated object destroyed", false,
       [](TweenManagerTest& f, SceneObject& a, SceneObject&) { f.world.scene().Destroy(a); }},
      {"followed target destroyed", true,
       [](TweenManagerTest& f, SceneObject&, SceneObject& b) { f.world.scene().Destroy(b); }},
      {"manager's object deactivated", false,
       [](TweenManagerTest& f, SceneObject&, SceneObject&) { f.tweens->GetSceneObject().SetActive(false); }},
      // Disabling alone drops nothing (see below), nor may it shield the tweens from a
      // deactivation that follows.
      {"manager disabled, then its object deactivated", false,
       [](TweenManagerTest& f, SceneObject&, SceneObject&) {
         f.tweens->SetEnabled(false);
         f.tweens->GetSceneObject().SetActive(false);
       }},
      {"manager disabled, then its object deactivated, follow form", true,
       [](TweenManagerTest& f, SceneObject&, SceneObject&) {
         f.tweens->SetEnabled(false);
         f.tweens->GetSceneObject().SetActive(false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneObject& animated = world.scene().CreateObject("Animated");
    SceneObject& followed = world.scene().CreateObject("Followed");
    const Ref<SceneObject> animatedRef = animated.SelfRef();
    followed.GetTransform().SetPosition({10, 0, 0});
    endedAt = -1;
    if (c.follow) {
      tweens->Tween(animated.GetTransform(), TweenType::PositionGlobal, followed.GetTransform(), 0.5f, false, 0,
                    EndProbe());
    } else {
      tweens->TweenPositionGlobal(animated.GetTransform(), {0, 0, 0}, {10, 0, 0}, 0.5f, nullptr, false, 0, EndProbe());
    }
    animated.SetActive(false);
    Frame();
    Frame();
    EXPECT_NEAR(animated.GetTransform().Position().x, 4, kTolerance) << "runs on while the animated object is inactive";
    c.cut(*this, animated, followed);
    Frame();  // destruction takes effect at the end of this frame
    // Coming back brings nothing back, not even once a new tween wakes the manager up.
    tweens->GetSceneObject().SetActive(true);
    tweens->SetEnabled(true);
    tweens->TweenPositionGlobal(world.scene().CreateObject("Waker").GetTransform(), {0, 0, 0}, {1, 0, 0}, 0.2f);
    const Vec3 frozen = animatedRef ? animatedRef->GetTransform().Position() : Vec3{};
    for (int i = 0; i < 5; ++i) Frame();
    if (animatedRef) {
      EXPECT_EQ(animatedRef->GetTransform().Position(), frozen) << "no write after the cut";
    }
    EXPECT_EQ(endedAt, -1);
    EXPECT_EQ(tweens->RunningCount(), 0u);
  }
  EXPECT_EQ(world.log().Count(LogLevel::Error), 0) << "ending is not an error";

  endedAt = -1;
  frames = 0;
  tweens->TweenPositionLocal(*t, {0, 0, 0}, {1, 0, 0}, 0.2f, nullptr, false, 0, EndProbe());
  Frame();
  Frame();
  EXPECT_EQ(endedAt, 2) << "tweens started after reactivation run";
}

// Only leaving the active hierarchy drops tweens: a disabled manager on an active object
// keeps stepping the tweens it has and runs the ones started while it is disabled.
TEST_F(TweenManagerTest, DisabledManagerOnAnActiveObjectKeepsRunningItsTweens) {
  int rectEndedAt = -1;
  tweens->TweenPositionLocal(*t, {0, 0, 0}, {10, 0, 0}, 0.5f, nullptr, false, 0, EndProbe());
  tweens->SetEnabled(false);
  Frame();
  EXPECT_NEAR(t->LocalPosition().x, 2, kTolerance);
  tweens->TweenAnchoredPosition(*rect, {0, 0}, {10, 0}, 0.2f, nullptr, false, 0, [&] { rectEndedAt = frames; });
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_EQ(endedAt, 5);
  EXPECT_FLOAT_EQ(t->LocalPosition().x, 10);
  EXPECT_EQ(rectEndedAt, 3);
  EXPECT_FLOAT_EQ(rect->AnchoredPosition().x, 10);
}

// Deactivating the manager's object from a tween's callback drops the tweens that have not
// stepped yet in that frame and those the callback started; after reactivation all is fresh.
// The same holds for a disabled manager.
TEST_F(TweenManagerTest, DeactivationInsideATweenDropsTheRest) {
  for (bool disabled : {false, true}) {
    SCOPED_TRACE(disabled ? "disabled manager" : "enabled manager");
    tweens->SetEnabled(!disabled);
    Transform& other = world.scene().CreateObject("Other").GetTransform();
    int laterEnded = 0, chainedEnded = 0;
    tweens->TweenPositionLocal(*t, {0, 0, 0}, {1, 0, 0}, 0.1f, nullptr, false, 0, [&] {
      tweens->TweenPositionLocal(*t, {0, 0, 0}, {1, 0, 0}, 0.1f, nullptr, false, 0, [&] { ++chainedEnded; });
      tweens->GetSceneObject().SetActive(false);
    });
    tweens->TweenPositionLocal(other, {0, 0, 0}, {1, 0, 0}, 0.1f, nullptr, false, 0, [&] { ++laterEnded; });
    tweens->TweenAnchoredPosition(*rect, {0, 0}, {1, 0}, 0.1f, nullptr, false, 0, [&] { ++laterEnded; });
    Frame();
    EXPECT_EQ(tweens->RunningCount(), 0u);
    EXPECT_FLOAT_EQ(other.LocalPosition().x, 0) << "dropped before its final write";
    EXPECT_FLOAT_EQ(rect->AnchoredPosition().x, 0) << "dropped before its final write";
    tweens->GetSceneObject().SetActive(true);
    tweens->TweenPositionLocal(world.scene().CreateObject("Waker").GetTransform(), {0, 0, 0}, {1, 0, 0}, 0.1f);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(laterEnded, 0);
    EXPECT_EQ(chainedEnded, 0);
  }
}

// The follow form leaves the property alone through the delay, starts from wherever it is
// then, chases the target's current value and ends on an exact copy of it.
TEST_F(TweenManagerTest, FollowFormChasesTheTargetFromWhereTheDelayLeftIt) {
  Transform& mover = world.scene().CreateObject("Mover").GetTransform();
  Transform& goal = world.scene().CreateObject("Goal").GetTransform();
  goal.SetPosition({10, 0, 0});
  tweens->Tween(mover, TweenType::PositionGlobal, goal, 0.5f, false, 0.2f, EndProbe());
  EXPECT_EQ(mover.Position(), Vec3::Zero()) << "nothing written at the call";
  Frame();
  mover.SetPosition({2, 0, 0});  // moved by something else during the delay
  Frame();
  EXPECT_NEAR(mover.Position().x, 2, kTolerance) << "first pass writes the start it read";
  goal.SetPosition({22, 0, 0});
  Frame();
  EXPECT_NEAR(mover.Position().x, 2 + (22 - 2) * 0.2f, kTolerance) << "towards the target's new place";
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(endedAt, -1);
  Frame();
  EXPECT_EQ(endedAt, 7);
  EXPECT_EQ(mover.Position(), goal.Position()) << "both at the root: an exact copy";
}

TEST_F(TweenManagerTest, FollowFormCopiesEveryVectorProperty) {
  struct Case {
    TweenType type;
    std::function<bool(const Transform&, const Transform&)> same;
  };
  const Case cases[] = {
      {TweenType::PositionGlobal, [](const Transform& a, const Transform& b) { return Near(a.Position(), b.Position()); }},
      {TweenType::PositionLocal,
       [](const Transform& a, const Transform& b) { return Near(a.LocalPosition(), b.LocalPosition()); }},
      {TweenType::RotationEuler,
       [](const Transform& a, const Transform& b) { return Near(a.Rotation(), b.Rotation()); }},
      {TweenType::RotationEulerLocal,
       [](const Transform& a, const Transform& b) { return Near(a.LocalRotation(), b.LocalRotation()); }},
      {TweenType::Scale, [](const Transform& a, const Transform& b) { return Near(a.LocalScale(), b.LocalScale()); }},
  };
  // Under different parents, so that a copy of the wrong property shows.
  Transform& goalParent = world.scene().CreateObject("GoalParent").GetTransform();
  goalParent.SetLocalPosition({0, 3, 0});
  goalParent.SetLocalEulerAngles({0, 50, 0});
  Transform& goal = world.scene().CreateObject("Goal", &goalParent).GetTransform();
  goal.SetLocalPosition({1, 2, 3});
  goal.SetLocalEulerAngles({0, 40, 0});
  goal.SetLocalScale({3, 3, 3});
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    tweens->Tween(*t, c.type, goal, 0.3f);
    EXPECT_FALSE(c.same(*t, goal));
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_TRUE(c.same(*t, goal));
  }
}

// The copying assignment copies the global and local position, the global rotation and the
// scale; it leaves the transform alone for every other type, the local rotation included.
TEST_F(TweenManagerTest, CopyingAssignmentCopiesFourPropertiesOnly) {
  struct Pose {
    Vec3 position, localPosition, localScale;
    Quat rotation, localRotation;
    explicit Pose(const Transform& x)
        : position(x.Position()),
          localPosition(x.LocalPosition()),
          localScale(x.LocalScale()),
          rotation(x.Rotation()),
          localRotation(x.LocalRotation()) {}
  };
  struct Case {
    TweenType type;
    // Null: nothing is written.
    std::function<bool(const Transform&, const Transform&)> copied;
  };
  const Case cases[] = {
      {TweenType::PositionGlobal, [](const Transform& a, const Transform& b) { return Near(a.Position(), b.Position()); }},
      {TweenType::PositionLocal,
       [](const Transform& a, const Transform& b) { return Near(a.LocalPosition(), b.LocalPosition()); }},
      {TweenType::RotationEuler,
       [](const Transform& a, const Transform& b) { return Near(a.Rotation(), b.Rotation()); }},
      {TweenType::Scale, [](const Transform& a, const Transform& b) { return Near(a.LocalScale(), b.LocalScale()); }},
      {TweenType::RotationEulerLocal, nullptr},
      {TweenType::PositionAnchored, nullptr},
      {TweenType::RotationQuaternion, nullptr},
  };
  Transform& goalParent = world.scene().CreateObject("GoalParent").GetTransform();
  goalParent.SetLocalPosition({0, 3, 0});
  goalParent.SetLocalEulerAngles({0, 50, 0});
  Transform& goal = world.scene().CreateObject("Goal", &goalParent).GetTransform();
  goal.SetLocalPosition({1, 2, 3});
  goal.SetLocalEulerAngles({0, 40, 0});
  goal.SetLocalScale({3, 3, 3});
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    Transform& x = world.scene().CreateObject("Copy", t->Parent()).GetTransform();
    const Pose before(x);
    TweenManager::TransformAssign(x, c.type, goal);
    if (c.copied) {
      EXPECT_TRUE(c.copied(x, goal));
      continue;
    }
    const Pose after(x);
    EXPECT_EQ(after.position, before.position);
    EXPECT_EQ(after.localPosition, before.localPosition);
    EXPECT_EQ(after.localScale, before.localScale);
    EXPECT_EQ(after.rotation, before.rotation);
    EXPECT_EQ(after.localRotation, before.localRotation);
  }
}

// Both forms of the generic entry write nothing for the anchored and quaternion types, yet
// wait out the delay and the time and call back.
TEST_F(TweenManagerTest, GenericEntryWithANonVectorTypeOnlyKeepsTime) {
  Transform& goal = world.scene().CreateObject("Goal").GetTransform();
  goal.SetPosition({9, 9, 9});
  goal.SetEulerAngles({0, 70, 0});
  for (TweenType type : {TweenType::PositionAnchored, TweenType::RotationQuaternion}) {
    for (bool follow : {false, true}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(type)) + (follow ? " follow" : " from a start"));
      Transform& plain = world.scene().CreateObject("Plain").GetTransform();
      frames = 0;
      endedAt = -1;
      if (follow) {
        tweens->Tween(plain, type, goal, 0.3f, false, 0.2f, EndProbe());
      } else {
        tweens->Tween(plain, type, {1, 2, 3}, {4, 5, 6}, 0.3f, nullptr, false, 0.2f, EndProbe());
      }
      for (int i = 0; i < 6; ++i) Frame();
      EXPECT_EQ(endedAt, 5);
      EXPECT_EQ(plain.Position(), Vec3::Zero());
      EXPECT_EQ(plain.Rotation(), Quat::Identity());
      EXPECT_EQ(plain.LocalScale(), Vec3::One());
    }
  }
}

// Tweens of every kind end in the order they were started, within one frame, and a callback
// that reads a dead handle is logged and ends only its own tween.
TEST_F(TweenManagerTest, CallbacksRunInStartOrderAcrossKindsAndAFailingOneEndsOnlyItself) {
  Transform& a = world.scene().CreateObject("A").GetTransform();
  Transform& b = world.scene().CreateObject("B").GetTransform();
  Transform& goal = world.scene().CreateObject("Goal").GetTransform();
  std::vector<std::string> ended;
  auto note = [&](std::string what) { return [&ended, what] { ended.push_back(what); }; };
  tweens->TweenRotationQuaternion(a, Quat::Identity(), Quat::AngleAxis(30, Vec3::Up()), 0.2f, false, 0,
                                  note("quaternion"));
  tweens->TweenPositionGlobal(a, {0, 0, 0}, {1, 0, 0}, 0.2f, nullptr, false, 0, [&] {
    ended.push_back("failing");
    Ref<SceneObject>().Get();
  });
  tweens->Tween(b, TweenType::Scale, goal, 0.2f, false, 0, note("follow"));
  tweens->TweenPositionLocal(b, {0, 0, 0}, {1, 0, 0}, 0.2f, nullptr, false, 0, note("vector"));
  tweens->TweenAnchoredPosition(*rect, {0, 0}, {1, 0}, 0.2f, nullptr, false, 0, note("anchored"));
  Frame();
  EXPECT_TRUE(ended.empty());
  Frame();
  EXPECT_EQ(ended, (std::vector<std::string>{"quaternion", "failing", "follow", "vector", "anchored"}));
  EXPECT_EQ(tweens->RunningCount(), 0u);
  EXPECT_FLOAT_EQ(b.LocalPosition().x, 1);
  ASSERT_EQ(world.log().Count(LogLevel::Error), 1);
  EXPECT_NE(world.log().Texts(LogLevel::Error).at(0).find("MissingReferenceError in TweenManager"), std::string::npos);
}

// A tween started by a component's frame call, before the frame's routines, takes its next
// step in the next frame, as one started between frames does.
TEST_F(TweenManagerTest, TweenStartedEarlierInTheFrameWaitsForTheNextOne) {
  struct Starter : Behaviour {
    std::function<void()> once;
    void HandleFrame() override {
      if (once) std::exchange(once, nullptr)();
    }
  };
  Transform& early = world.scene().CreateObject("Early").GetTransform();
  tweens->TweenPositionLocal(*t, {0, 0, 0}, {10, 0, 0}, 0.5f);
  world.Add<Starter>().once = [&] { tweens->TweenPositionLocal(early, {0, 0, 0}, {10, 0, 0}, 0.5f); };
  Frame();
  EXPECT_NEAR(t->LocalPosition().x, 2, kTolerance) << "the tween started before the frame steps";
  EXPECT_NEAR(early.LocalPosition().x, 0, kTolerance) << "the one started in it does not";
  Frame();
  EXPECT_NEAR(t->LocalPosition().x, 4, kTolerance);
  EXPECT_NEAR(early.LocalPosition().x, 2, kTolerance);
}

TEST_F(TweenManagerTest, CallbackMayStartTheNextTween) {
  tweens->TweenPositionLocal(*t, {0, 0, 0}, {10, 0, 0}, 0.2f, nullptr, false, 0, [this] {
    tweens->TweenPositionLocal(*t, {10, 0, 0}, {0, 0, 0}, 0.2f, nullptr, false, 0, EndProbe());
  });
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_EQ(endedAt, 4);
  EXPECT_FLOAT_EQ(t->LocalPosition().x, 0);
}

}  // namespace
}  // namespace tiedown
