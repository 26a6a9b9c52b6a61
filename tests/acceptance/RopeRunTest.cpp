// Ropes and lockers of the shipped levels as a player handles them: the pointer pressed, moved
// and released at the screen points where the lock ends and lockers are drawn, frame by frame,
// as the window or a headless script feeds it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Game.h"
#include "TempDir.h"
#include "core/EventManager.h"
#include "data/DataManager.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/LevelManager.h"
#include "gameplay/Locker.h"
#include "gameplay/RopeUnit.h"
#include "platform/log/CapturingLogSink.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Camera.h"

namespace tiedown {
namespace {

namespace fs = std::filesystem;

/// The shipped assets with one level template changed: every other file is the shipped one,
/// linked in.
class ChangedAssets {
 public:
  ChangedAssets(const std::string& levelTemplate, const std::function<void(nlohmann::ordered_json&)>& change) {
    const fs::path shipped = fs::path(TIEDOWN_SOURCE_DIR) / "assets";
    for (const auto& entry : fs::directory_iterator(shipped))
      if (entry.path().filename() != "levels") fs::create_directory_symlink(entry.path(), dir_ / entry.path().filename());
    fs::create_directory(dir_ / "levels");
    for (const auto& entry : fs::directory_iterator(shipped / "levels"))
      if (entry.path().filename() != levelTemplate) fs::create_symlink(entry.path(), dir_ / "levels" / entry.path().filename());
    auto level = nlohmann::ordered_json::parse(test::ReadFile(shipped / "levels" / levelTemplate));
    change(level);
    dir_.Write("levels/" + levelTemplate, level.dump(2));
  }
  const fs::path& Path() const { return dir_.Path(); }

 private:
  test::TempDir dir_;
};

/// The game at `level` on a fresh data folder, as a returning player finds it: a first launch
/// stores the level number and the second one plays it.
class LevelRun {
 public:
  LevelRun(const fs::path& assets, int level) : game_(Options(assets)) {
    {
      Game first(Options(assets));
      EXPECT_TRUE(first.Load().Ok());
      first.Frames(1);
      DataManager::Instance()->SetLevel(level);
      first.Quit();
    }
    game_.GetServices().log.AddSink(log);
    EXPECT_TRUE(game_.Load().Ok());
    // The main menu's input blocker is up until it has arrived.
    game_.Seconds(0.5);
  }
  ~LevelRun() {
    game_.Quit();
    game_.GetServices().log.RemoveSink(log);
  }

  RopeUnit& Rope(std::size_t i) { return GameplayManager::Instance()->currentRopeUnits.at(i).Get(); }
  Locker& LockerAt(std::size_t i) {
    return LevelManager::Instance()->currentLevelSetup->FindAllInSubtree<Locker>().at(i).Get();
  }

  /// A player's drag of a lock end to `to`, held there: up and over the cargo, then in from the
  /// lock's side at the target's height, a few frames a leg so the rope follows.
  /// `overY` is how high the way over goes, `frames` how many frames each leg takes.
  void Drag(RopeUnit& rope, Vec3 to, float overY = 3.2f, int frames = 24) {
    const Vec3 from = rope._lock->GetTransform().Position();
    const float side = to.x + (from.x - to.x) * 0.3f;
    const Vec3 legs[] = {from, {(from.x + to.x) * 0.5f, overY, from.z}, {side, to.y, to.z}, to};
    Input().PointerDown(ScreenOf(from));
    game_.Frames(1);
    for (int leg = 0; leg < 3; ++leg)
      for (int f = 1; f <= frames; ++f) {
        Input().PointerMove(ScreenOf(legs[leg] + (legs[leg + 1] - legs[leg]) * (static_cast<float>(f) / frames)));
        game_.Frames(1);
      }
  }
  void Release(Vec3 at) {
    Input().PointerUp(ScreenOf(at));
    game_.Frames(1);
  }
  void Seconds(double s) { game_.Seconds(s); }

  CapturingLogSink log;

 private:
  Game::Options Options(const fs::path& assets) const {
    Game::Options o;
    o.assetDir = assets;
    o.dataDir = data_.Path();
    return o;
  }
  InputState& Input() { return game_.GetServices().input; }
  Vec2 ScreenOf(Vec3 world) {
    const Vec3 s = game_.GetScene().FindComponent<Camera>()->WorldToScreen(world);
    return {s.x, s.y};
  }

  test::TempDir data_;  // before the game, which keeps its path
  Game game_;
};

// Level 13 has two ropes and lockers low and high on the middle post (and one across the bed).
// With the second rope on the lower locker, the first
// one dragged onto that locker and let go there springs back to where it waits. A locker's
// own collider is off while it holds a rope, so the level is given a catch area around the
// lower locker (a larger collider passing its pointer events on to the locker), through
// which the pointer reaches it all the same.
TEST(RopeRunTest, AnOccupiedLockerTakesNoSecondRope) {
  ChangedAssets assets("level_13.json", [](nlohmann::ordered_json& level) {
    level["objects"].push_back(nlohmann::ordered_json::parse(R"({"id": "locker0Catch", "name": "CatchArea",
        "parent": "#locker0", "components": [{"type": "SphereCollider", "trigger": true, "radius": 0.5},
        {"type": "OnMouseRedirector", "target": "#locker0"}]})"));
  });
  LevelRun run(assets.Path(), 13);
  Locker& lower = run.LockerAt(0);
  const Vec3 lowerAt = lower.GetTransform().Position();
  run.Drag(run.Rope(1), lowerAt);
  run.Release(lowerAt);
  run.Seconds(1);
  ASSERT_EQ(lower.currentRopeUnit.TryGet(), &run.Rope(1)) << "the second rope is tied to the lower locker";

  RopeUnit& first = run.Rope(0);
  run.Drag(first, lowerAt);
  run.Seconds(0.2);
  run.Release(lowerAt);
  run.Seconds(0.5);
  EXPECT_EQ(run.log.Count(LogLevel::Info, "Locked here"), 1);
  EXPECT_EQ(lower.currentRopeUnit.TryGet(), &run.Rope(1));
  EXPECT_FALSE(first.CurrentLocker());
  EXPECT_EQ(first._lock->GetTransform().Parent(), &first.GetTransform());
  EXPECT_LT(Vec3::Distance(first._lock->GetTransform().Position(), first.lockDefaultGlobalPosition), 0.01f)
      << "sprung back to where it waits";
  EXPECT_EQ(run.log.Count(LogLevel::Error), 0) << ::testing::PrintToString(run.log.Texts(LogLevel::Error));
}

// An untied rope is out of the simulation until its lock end is grabbed; carried, it passes
// through everything; tied, it collides again; let go, it springs back and leaves. Two players
// tying level 27's passenger crossed (low rope high, high rope low) by different ways, at
// different paces, see the same ride to the bit.
TEST(RopeRunTest, ARopeIsSimulatedOnlyOnceHandledAndTheRideOwesNothingToTheWayItWasTied) {
  struct Way {
    float overY;
    int frames;
    double wait;
  };
  std::vector<std::string> rides;
  for (const Way way : {Way{3.2f, 24, 0.2}, Way{2.6f, 17, 0.9}}) {
    LevelRun run(fs::path(TIEDOWN_SOURCE_DIR) / "assets", 27);
    RopeUnit& low = run.Rope(0);
    RopeUnit& high = run.Rope(1);
    EXPECT_FALSE(low._rope->InWorld() || high._rope->InWorld()) << "untied, nothing is simulated";
    const std::uint32_t tiedMask = low._rope->mask;

    const Vec3 upper = run.LockerAt(1).GetTransform().Position();
    run.Drag(low, upper, way.overY, way.frames);
    EXPECT_TRUE(low._rope->InWorld()) << "taken up with its end";
    run.Release(upper);
    ASSERT_EQ(low.CurrentLocker().TryGet(), &run.LockerAt(1));
    EXPECT_EQ(low._rope->mask, tiedMask) << "tied, it holds";

    // The other rope is picked up and dropped beside the bed: back at its pin, it leaves.
    const Vec3 aside = high._lock->GetTransform().Position() + Vec3{0, 0.5f, 0};
    run.Drag(high, aside, way.overY, way.frames);
    EXPECT_TRUE(high._rope->InWorld());
    EXPECT_EQ(high._rope->mask, 0u) << "carried through the cargo";
    run.Release(aside);
    run.Seconds(0.5);
    EXPECT_FALSE(high._rope->InWorld()) << "untied again";

    const Vec3 lower = run.LockerAt(0).GetTransform().Position();
    run.Drag(high, lower, way.overY, way.frames);
    run.Release(lower);
    ASSERT_EQ(high.CurrentLocker().TryGet(), &run.LockerAt(0));
    run.Seconds(way.wait);
    EventManager::Instance()->Event(Message::StartRide);
    run.Seconds(1.5);
    std::string poses;
    for (auto& body : LevelManager::Instance()->currentLevelSetup->FindAllInSubtree<RigidBody>()) {
      const Vec3 p = body->GetTransform().Position() - GameplayManager::Instance()->truck->GetTransform().Position();
      char line[120];
      std::snprintf(line, sizeof line, "%a %a %a\n", p.x, p.y, p.z);
      poses += line;
    }
    rides.push_back(poses);
  }
  EXPECT_EQ(rides[0], rides[1]);
}

}  // namespace
}  // namespace tiedown
