#include "gameplay/FixedTransform.h"

#include <gtest/gtest.h>

#include <functional>

#include "TestWorld.h"
#include "motion/TweenManager.h"

namespace tiedown {
namespace {

constexpr float kDt = 0.1f;

bool Near(Vec3 a, Vec3 b) { return Vec3::Distance(a, b) < 1e-3f; }

// Moves its object in every per-frame step, as physics or animation would.
struct Shaker : Behaviour {
  void HandleFrame() override {
    Transform& t = GetTransform();
    t.SetLocalPosition(t.LocalPosition() + Vec3{1, 1, 1});
    t.SetLocalEulerAngles(t.LocalEulerAngles() + Vec3{0, 7, 0});
    t.SetLocalScale(t.LocalScale() * 1.5f);
  }
};

class FixedTransformTest : public ::testing::Test {
 protected:
  FixedTransformTest() {
    world.WithCoreManagers();
    // A moved and turned parent tells global holds from local ones.
    Transform& parent = world.scene().CreateObject("Parent").GetTransform();
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalEulerAngles({0, 90, 0});
    SceneObject& object = world.scene().CreateObject("Held", &parent);
    t = &object.GetTransform();
    fixed = &object.AddComponent<FixedTransform>();
    object.AddComponent<Shaker>();
    fixed->globalPosition = {1, 2, 3};
    fixed->localPosition = {4, 5, 6};
    fixed->globalRotation = {0, 30, 0};
    fixed->localRotation = {0, 60, 0};
    fixed->scale = {2, 2, 2};
  }
  void ClearFlags() {
    fixed->fixGlobalPosition = fixed->fixLocalPosition = fixed->fixGlobalRotation = fixed->fixLocalRotation =
        fixed->fixScale = false;
  }

  test::TestWorld world;
  Transform* t = nullptr;
  FixedTransform* fixed = nullptr;
};

// After the frame the held values show, whatever moved the object during it; with both a
// global and a local hold of one property, the local one wins.
TEST_F(FixedTransformTest, HoldsTheFlaggedPropertiesAfterEveryFrame) {
  struct Case {
    const char* what;
    std::function<void(FixedTransform&)> flags;
    std::function<bool(const Transform&)> held;
  };
  const Case cases[] = {
      {"global position", [](FixedTransform& f) { f.fixGlobalPosition = true; },
       [](const Transform& x) { return Near(x.Position(), {1, 2, 3}); }},
      {"local position", [](FixedTransform& f) { f.fixLocalPosition = true; },
       [](const Transform& x) { return Near(x.LocalPosition(), {4, 5, 6}); }},
      {"both positions: local wins", [](FixedTransform& f) { f.fixGlobalPosition = f.fixLocalPosition = true; },
       [](const Transform& x) { return Near(x.LocalPosition(), {4, 5, 6}); }},
      {"global rotation", [](FixedTransform& f) { f.fixGlobalRotation = true; },
       [](const Transform& x) { return Near(x.EulerAngles(), {0, 30, 0}); }},
      {"local rotation", [](FixedTransform& f) { f.fixLocalRotation = true; },
       [](const Transform& x) { return Near(x.LocalEulerAngles(), {0, 60, 0}); }},
      {"both rotations: local wins", [](FixedTransform& f) { f.fixGlobalRotation = f.fixLocalRotation = true; },
       [](const Transform& x) { return Near(x.LocalEulerAngles(), {0, 60, 0}); }},
      {"scale", [](FixedTransform& f) { f.fixScale = true; },
       [](const Transform& x) { return Near(x.LocalScale(), {2, 2, 2}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearFlags();
    c.flags(*fixed);
    for (int i = 0; i < 3; ++i) {
      world.Frame(kDt);
      EXPECT_TRUE(c.held(*t)) << "frame " << i;
    }
  }
}

TEST_F(FixedTransformTest, WritesNothingWithEveryFlagOff) {
  world.Frame(kDt);
  world.Frame(kDt);
  EXPECT_TRUE(Near(t->LocalPosition(), {2, 2, 2})) << "the shaker's two moves stand";
  EXPECT_TRUE(Near(t->LocalScale(), {2.25f, 2.25f, 2.25f}));
}

// The hold comes after the routines of the frame, so a tween on the same property never
// shows; disabled, the component lets the tween through.
TEST_F(FixedTransformTest, HasTheLastWordOverATweenWhileEnabled) {
  auto& tweens = world.Add<TweenManager>();
  SceneObject& other = world.scene().CreateObject("Tweened");
  FixedTransform& hold = other.AddComponent<FixedTransform>();
  hold.fixGlobalPosition = true;
  hold.globalPosition = {5, 5, 5};
  world.Frame(kDt);
  tweens.TweenPositionGlobal(other.GetTransform(), {0, 0, 0}, {10, 0, 0}, 1.0f);
  for (int i = 0; i < 3; ++i) {
    world.Frame(kDt);
    EXPECT_EQ(other.GetTransform().Position(), Vec3(5, 5, 5));
  }
  hold.SetEnabled(false);
  world.Frame(kDt);
  EXPECT_NEAR(other.GetTransform().Position().x, 4, 1e-4);
}

}  // namespace
}  // namespace tiedown
