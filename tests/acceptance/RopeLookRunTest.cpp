// How the ropes look as a player plays them, through the pointer and headless script steps: a
// tied rope drawn taut and never through the crate it holds, all through a ride; and after a
// lost ride and a retry, or a Home in the middle of a drag, every rope back at rest, coiled at
// its pin.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game.h"
#include "HeadlessRunner.h"
#include "HeadlessScript.h"
#include "app/ShippedGame.h"
#include "data/DataManager.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/LevelManager.h"
#include "gameplay/Locker.h"
#include "gameplay/RopeLook.h"
#include "gameplay/RopeUnit.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/DrawnRope.h"
#include "ui/UIManager.h"

namespace tiedown {
namespace {

// Runs the script's steps on a loaded game without quitting it, so the test can go on looking.
void Steps(Game& game, const std::string& steps) {
  auto script = HeadlessScript::ParseText(R"({"steps": [)" + steps + "]}", "look.json");
  ASSERT_TRUE(script.Ok()) << script.ErrorMessage();
  for (const ScriptStep& step : script.Value().steps) ASSERT_TRUE(RunHeadlessStep(game, step, "look.json").Ok());
}

// The drag of level 1 and 2's lock end onto `locker`: up past the pin and over the crate.
std::string TieTo(const std::string& locker) {
  return R"({"pointerDown": "Lock"}, {"frames": 2}, {"pointerMove": "Pin"}, {"frames": 10},
            {"pointerMove": "Cargo0"}, {"frames": 10}, {"pointerMove": ")" +
         locker + R"("}, {"frames": 5}, {"pointerUp": ")" + locker + R"("}, {"seconds": 1})";
}

RopeUnit& FirstRope() { return GameplayManager::Instance()->currentRopeUnits.at(0).Get(); }
const DrawnRope& LookOf(const RopeUnit& rope) { return *rope._rope->GetSceneObject().GetComponent<DrawnRope>(); }

// The line the renderer draws while the rope's own look is shown: pin, the path, lock end.
std::vector<Vec3> DrawnLine(const RopeUnit& rope) {
  std::vector<Vec3> line{rope._pin->GetTransform().Position()};
  const DrawnRope& look = LookOf(rope);
  line.insert(line.end(), look.between.begin(), look.between.end());
  line.push_back(rope._lock->GetTransform().Position());
  return line;
}

// At rest as a fresh set-up has it: no drag, no motion, no locker, not blocked, the lock end
// on its rest pose under the rope, drawn coiled at the pin.
void ExpectAtRest(const RopeUnit& rope) {
  EXPECT_FALSE(rope.ropeInProgress);
  EXPECT_FALSE(rope.tweening);
  EXPECT_FALSE(rope.blocked);
  EXPECT_FALSE(rope.CurrentLocker());
  EXPECT_FALSE(rope._rope->InWorld()) << "a rope at rest is out of the simulation";
  const Transform& lock = rope._lock->GetTransform();
  EXPECT_EQ(lock.Parent(), &rope.GetTransform());
  EXPECT_LT(Vec3::Distance(lock.LocalPosition(), rope.lockDefaultLocalPosition), 1e-4f);
  const DrawnRope& look = LookOf(rope);
  EXPECT_TRUE(look.shown);
  EXPECT_EQ(look.curve, RopeCurve::Smooth);
  ASSERT_FALSE(look.between.empty());
  const Vec3 pin = rope._pin->GetTransform().Position();
  for (const Vec3& p : look.between) EXPECT_LT(Vec3::Distance(p, pin), 0.7f) << "coiled by the pin";
}

TEST(RopeLookRunTest, ATiedRopeIsDrawnTautAndBentByTheCrateButNeverThroughIt) {
  test::ShippedGameFolder folder;
  Game game(folder.Options());
  ASSERT_TRUE(game.Load().Ok());
  Steps(game, R"({"seconds": 0.5}, )" + TieTo("Locker0") + R"(, {"click": "RideButton"})");
  const RopeUnit& rope = FirstRope();
  const BoxCollider& crate = *game.GetScene().Find("Cargo0")->GetComponent<BoxCollider>();
  int bent = 0, frames = 0;
  for (; frames < 600 && !UIManager::Instance()->GetWindow(WindowType::Victory)->GetSceneObject().IsActiveSelf();
       ++frames) {
    game.Frames(1);
    const DrawnRope& look = LookOf(rope);
    ASSERT_TRUE(look.shown) << "frame " << frames;
    ASSERT_EQ(look.curve, RopeCurve::Straight);
    const RopeLook::Box box{crate.GetTransform().WorldPose(), crate.offset, crate.size};
    const std::vector<Vec3> line = DrawnLine(rope);
    for (std::size_t i = 1; i < line.size(); ++i)
      ASSERT_FALSE(RopeLook::SegmentMeetsBox(line[i - 1], line[i], box, 0)) << "through the crate at frame " << frames;
    if (line.size() > 2) ++bent;
  }
  EXPECT_LT(frames, 600) << "the ride was won";
  // The rope is laid taut at the tie, so the crate bends it only while the launch presses it
  // back; those are the frames where a line drawn straight would pass through the crate.
  EXPECT_GT(bent, 0) << "the crate, held back by the rope, bends it";
  game.Quit();
}

TEST(RopeLookRunTest, RetryAfterATiedLossAndHomeInADragPutTheRopeBackAtRest) {
  test::ShippedGameFolder folder;
  {
    // A returning player on level 2, whose locker beside the pin holds nothing.
    Game first(folder.Options());
    ASSERT_TRUE(first.Load().Ok());
    first.Frames(1);
    DataManager::Instance()->SetLevel(2);
    first.Quit();
  }
  Game game(folder.Options());
  ASSERT_TRUE(game.Load().Ok());
  Steps(game, R"({"seconds": 0.5})");
  ExpectAtRest(FirstRope());
  Steps(game, TieTo("Locker0") + R"(, {"click": "RideButton"}, {"seconds": 4})");
  {
    const RopeUnit& tied = FirstRope();
    EXPECT_TRUE(tied.blocked);
    EXPECT_TRUE(tied.CurrentLocker());
    EXPECT_TRUE(LookOf(tied).shown);
    EXPECT_EQ(LookOf(tied).curve, RopeCurve::Straight);
    ASSERT_TRUE(UIManager::Instance()->GetWindow(WindowType::GameOver)->GetSceneObject().IsActiveSelf()) << "lost";
  }
  const RopeUnit* before = &FirstRope();
  Steps(game, R"({"click": "GameOverRetry"}, {"seconds": 1})");
  ASSERT_EQ(GameplayManager::Instance()->currentRopeUnits.size(), 1u);
  EXPECT_NE(&FirstRope(), before) << "a fresh set-up";
  ExpectAtRest(FirstRope());
  for (const Ref<Locker>& locker : LevelManager::Instance()->currentLevelSetup->FindAllInSubtree<Locker>())
    EXPECT_FALSE(locker->currentRopeUnit);

  // Home while the player is still dragging: the drag ends with it, nothing is left held.
  Steps(game, R"({"pointerDown": "Lock"}, {"frames": 2}, {"pointerMove": "Pin"}, {"frames": 10},
                 {"send": "Home"}, {"frames": 2}, {"pointerUp": "Pin"}, {"seconds": 0.5})");
  EXPECT_FALSE(GameplayManager::Instance()->activeRopeUnit);
  ExpectAtRest(FirstRope());
  game.Quit();
}

}  // namespace
}  // namespace tiedown
