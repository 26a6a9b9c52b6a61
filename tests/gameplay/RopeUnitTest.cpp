#include "gameplay/RopeUnit.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "GameplayWorld.h"
#include "gameplay/Locker.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/Services.h"

namespace tiedown {
namespace {

using test::GameplayWorld;

TEST(RopeUnitTest, PinAngleTurnsThePinsUpAxisTowardsTheLockEnd) {
  struct Case {
    float dx, dy, degrees;
  };
  for (const Case& c : {Case{0, 1, 0}, Case{1, 0, -90}, Case{-1, 0, 90}, Case{0, -1, -180}}) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    const float a = RopeUnit::PinAngle(c.dx, c.dy);
    if (c.degrees == -180) EXPECT_NEAR(std::abs(a), 180, 1e-4f);
    else EXPECT_NEAR(a, c.degrees, 1e-4f);
  }
}

/// A started level with one free locker beside the first rope.
struct RopeWorld {
  GameplayWorld g;
  Locker* locker = nullptr;
  Transform* anchor = nullptr;
  RopeUnit* rope = nullptr;
  InputState& input = g.world.services().input;

  RopeWorld() {
    SceneObject& lockerObject = g.world.scene().CreateObject("Locker");
    lockerObject.GetTransform().SetPosition({3, 0, 5});
    lockerObject.AddComponent<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
    anchor = &g.world.scene().CreateObject("Anchor", &lockerObject.GetTransform()).GetTransform();
    anchor->SetLocalEulerAngles({0, 0, 30});
    locker = &lockerObject.AddComponent<Locker>();
    locker->lockAnchor = RefTo(*anchor);
    g.Start();
    g.Steps(1);
    rope = &g.gameplay->currentRopeUnits.front().Get();
  }
  Transform& Lock() { return rope->_lock->GetTransform(); }
  bool Ignored() {
    const auto& ignore = g.pointerHits.filter.ignore;
    return std::find(ignore.begin(), ignore.end(), rope->_lock->GetComponent<Collider>()) != ignore.end();
  }
};

// Press, drag onto a free locker: the drop happens on entering, the drag is over although the
// pointer is still down, the end snaps onto the anchor and the rope is tightened. While
// dragged, the pointer sees through the end's own collider.
TEST(RopeUnitTest, EnteringAFreeLockerSnapsTheDraggedEndOntoIt) {
  RopeWorld r;
  EXPECT_EQ(r.rope->GetTransform().LocalPosition().z, -1.6f);
  r.input.PointerDown({540, 960});
  r.rope->OnMouseDown();
  EXPECT_TRUE(r.rope->ropeInProgress);
  EXPECT_EQ(r.g.gameplay->activeRopeUnit.TryGet(), r.rope);
  EXPECT_TRUE(r.g.gameplay->Gameplay());
  EXPECT_TRUE(r.Ignored());
  r.input.PointerMove({5000, 960});
  r.g.Steps(2);
  const Vec3 pinAt = r.rope->_pin->GetTransform().Position();
  EXPECT_LE(Vec3::Distance(r.Lock().Position(), pinAt), 2 * Rope::kReachFactor + 1e-3f) << "held within reach";

  EXPECT_FALSE(r.rope->_rope->Joints().empty()) << "simulated from the grab on";
  r.locker->OnMouseEnter();
  EXPECT_EQ(r.g.world.log().Count(LogLevel::Info, "Locked here"), 1);
  EXPECT_FALSE(r.rope->ropeInProgress);
  EXPECT_FALSE(r.g.gameplay->activeRopeUnit);
  EXPECT_FALSE(r.Ignored());
  EXPECT_EQ(r.locker->currentRopeUnit.TryGet(), r.rope);
  EXPECT_FALSE(r.locker->LockCollider()->Enabled());
  EXPECT_EQ(r.Lock().Parent(), r.anchor);
  EXPECT_EQ(r.g.world.services().audio.recordingHaptics.Requests(), std::vector<std::int64_t>{40}) << "the lock's haptic";
  EXPECT_TRUE(r.rope->tweening);
  r.rope->OnMouseDown();
  EXPECT_FALSE(r.rope->ropeInProgress) << "no grab while snapping";
  r.g.Steps(4);
  EXPECT_FALSE(r.rope->tweening);
  EXPECT_NEAR(Vec3::Distance(r.Lock().Position(), r.anchor->Position()), 0, 1e-4f);
  EXPECT_NEAR(std::abs(Quat::Dot(r.Lock().Rotation(), r.anchor->Rotation())), 1, 1e-5f);
  r.input.PointerUp({5000, 960});
  r.g.Steps(1);
  EXPECT_EQ(r.Lock().Parent(), r.anchor) << "the release after a snap does nothing";
  r.g.Steps(15);
  // Nothing lies between the pin and the locker: the rope is laid straight there, and tightened.
  const float laid = Vec3::Distance(r.rope->_rope->pin->Position(), r.anchor->Position());
  EXPECT_NEAR(r.rope->_rope->NaturalLength(), 0.98f * laid, 1e-3f * laid) << "tightened on lock";
}

// Grabbing a locked rope frees its locker, whose collider stays off for 0.35 s; a release
// away springs the end back to its rest pose over 0.15 s, refusing presses meanwhile.
TEST(RopeUnitTest, UnlockCoolsTheLockerDownAndAReleaseSpringsBack) {
  RopeWorld r;
  const Vec3 rest = r.Lock().Position();
  r.input.PointerDown({540, 960});
  r.rope->OnMouseDown();
  r.locker->OnMouseEnter();
  r.g.Steps(5);
  r.input.PointerUp({540, 960});
  r.g.Steps(1);

  r.input.PointerDown({540, 960});
  r.rope->OnMouseDown();
  EXPECT_TRUE(r.rope->ropeInProgress);
  EXPECT_FALSE(r.locker->currentRopeUnit);
  EXPECT_FALSE(r.rope->CurrentLocker());
  r.g.Steps(15);  // 0.3 s
  EXPECT_FALSE(r.locker->LockCollider()->Enabled()) << "cooling";
  r.g.Steps(3);
  EXPECT_TRUE(r.locker->LockCollider()->Enabled());

  r.rope->Block();
  r.input.PointerUp({540, 960});
  r.g.Steps(1);
  EXPECT_FALSE(r.rope->ropeInProgress) << "a block does not end a drag, the release does";
  EXPECT_TRUE(r.rope->tweening);
  EXPECT_EQ(r.Lock().Parent(), &r.rope->GetTransform());
  r.g.Steps(9);
  EXPECT_FALSE(r.rope->tweening);
  EXPECT_NEAR(Vec3::Distance(r.Lock().Position(), rest), 0, 1e-4f);
  r.rope->OnMouseDown();
  EXPECT_FALSE(r.rope->ropeInProgress) << "blocked";
  EXPECT_EQ(r.g.world.log().Count(LogLevel::Error), 0) << ::testing::PrintToString(r.g.world.log().Texts(LogLevel::Error));
}

// Home puts a tied, blocked rope back at rest before its set-up goes, so a locker that outlives
// the set-up (this one is in the scene) is freed and takes ropes again once cooled down.
TEST(RopeUnitTest, HomeFreesTheLockerAndPutsTheLockEndBackAtRest) {
  RopeWorld r;
  const Vec3 restLocal = r.Lock().LocalPosition();
  r.input.PointerDown({540, 960});
  r.rope->OnMouseDown();
  r.locker->OnMouseEnter();
  r.g.Steps(5);
  r.g.Send(Message::StartRide);
  ASSERT_TRUE(r.rope->blocked);
  r.g.Send(Message::Home);
  EXPECT_FALSE(r.rope->blocked);
  EXPECT_FALSE(r.rope->tweening);
  EXPECT_FALSE(r.rope->CurrentLocker());
  EXPECT_FALSE(r.locker->currentRopeUnit);
  EXPECT_EQ(r.Lock().Parent(), &r.rope->GetTransform());
  EXPECT_LT(Vec3::Distance(r.Lock().LocalPosition(), restLocal), 1e-5f);
  r.g.Steps(20);
  EXPECT_TRUE(r.locker->LockCollider()->Enabled());
  EXPECT_EQ(r.g.world.log().Count(LogLevel::Error), 0) << ::testing::PrintToString(r.g.world.log().Texts(LogLevel::Error));
}

// The custom colour is one copy of the lock end's material, shared by the end, the rope and
// the pin's second slot (appended on a one-slot pin); off, the template materials stay.
TEST(RopeUnitTest, ACustomColourSharesOneMaterialCopy) {
  for (bool custom : {true, false}) {
    SCOPED_TRACE(custom);
    GameplayWorld g;
    g.Start();
    RopeUnit& rope = g.gameplay->currentRopeUnits[1].Get();
    auto original = std::make_shared<Material>();
    auto pinOwn = std::make_shared<Material>();
    rope._lock->GetComponent<MeshRenderer>()->sharedMaterials = {original};
    rope._pin->GetComponent<MeshRenderer>()->sharedMaterials = {pinOwn};
    rope.useCustomColor = custom;
    rope.customColor = {1, 0.5f, 0, 1};
    g.Steps(1);
    const auto& lockSlots = rope._lock->GetComponent<MeshRenderer>()->sharedMaterials;
    const auto& pinSlots = rope._pin->GetComponent<MeshRenderer>()->sharedMaterials;
    const auto& ropeSlots = rope._rope->GetComponent<MeshRenderer>()->sharedMaterials;
    EXPECT_TRUE(rope._rope->GetSceneObject().IsActiveSelf());
    if (!custom) {
      EXPECT_EQ(lockSlots, std::vector<std::shared_ptr<Material>>{original});
      EXPECT_EQ(pinSlots.size(), 1u);
      EXPECT_TRUE(ropeSlots.empty());
      continue;
    }
    ASSERT_EQ(lockSlots.size(), 1u);
    EXPECT_NE(lockSlots[0], original);
    EXPECT_EQ(lockSlots[0]->GetColor("_Color"), (Color{1, 0.5f, 0, 1}));
    ASSERT_EQ(pinSlots.size(), 2u);
    EXPECT_EQ(pinSlots[0], pinOwn);
    EXPECT_EQ(pinSlots[1], lockSlots[0]);
    ASSERT_EQ(ropeSlots.size(), 1u);
    EXPECT_EQ(ropeSlots[0], lockSlots[0]);
  }
}

TEST(LockerTest, PointerTestLogs) {
  RopeWorld r;
  r.locker->PointerTest();
  EXPECT_EQ(r.g.world.log().Count(LogLevel::Info, "Pointer Test"), 1);
  r.locker->OnMouseEnter();
  EXPECT_EQ(r.g.world.log().Count(LogLevel::Info, "Locked here"), 0) << "no active rope";
}

}  // namespace
}  // namespace tiedown
