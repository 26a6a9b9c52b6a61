/*
 * Checks how a pool fills up, hands out instances of a template, takes them back and ends their
 * use after a lifetime. Begin installs the units and runs the first frame, in which the buffered
 * copies are made, so it comes before any spawn. The tests then call Spawn, Despawn and
 * ForcePoolAll directly and read the unit's counters, queue and object list, while IsIdleIn and
 * IsHandedOut state what an instance looks like on either side. Timed returns are checked by
 * stepping 0.1 s frames.
 */
#include "motion/PoolManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MotionWorld.h"
#include "motion/PoolObject.h"

namespace tiedown {
namespace {

constexpr float kDt = test::MotionWorld::kDt;
// Where an idle instance is expected to sit. IsIdleIn compares the position with it, and a reused
// instance spawned without a position still shows it.
const Vec3 kParked{0, -10, 0};

// Spawns another template from the pool in its creation step, as an effect that plays a
// pooled sound would.
struct SpawnOnCreate : ManagedBehaviour {
  TemplateRef spawn;
  void OnCreate() override { PoolManager::Instance()->Spawn(spawn); }
};

class PoolManagerTest : public ::testing::Test, protected test::MotionWorld {
 protected:
  PoolManagerTest() {
    // The chain test's JSON names this type and its spawn field, so both have to be registered
    // before that template is parsed.
    registry.Component<SpawnOnCreate>("SpawnOnCreate").Field("spawn", &SpawnOnCreate::spawn);
    pool = &world.Add<PoolManager>("PoolManager");
    spark = AddTemplate("test/spark.json", R"({"objects": [{"name": "Spark", "position": [1, 2, 3]}]})");
    ghost = AddTemplate("test/ghost.json",
                        R"({"objects": [{"name": "Ghost", "active": false, "position": [4, 5, 6]}]})");
  }
  static PoolUnit Unit(TemplateRef source, int buffered) {
    PoolUnit unit;
    unit.templateObject = std::move(source);
    unit.amountToBuffer = buffered;
    return unit;
  }
  // Creation steps run in the first frame, as for a loaded scene.
  void Begin(std::vector<PoolUnit> units) {
    pool->poolUnits = std::move(units);
    world.Frame(kDt);
  }
  // Idle means all of these at once: switched off itself, parented to its unit's container, moved
  // to the parking place and flagged idle by its PoolObject.
  static bool IsIdleIn(const PoolUnit& unit, const Ref<SceneObject>& go) {
    return go && !go->IsActiveSelf() && go->GetTransform().Parent() == unit.container.TryGet() &&
           go->GetTransform().Position() == kParked && go->GetComponent<PoolObject>()->Idle();
  }
  // The active flag is not part of this: a fresh copy of an inactive template is handed out while
  // still inactive.
  static bool IsHandedOut(const Ref<SceneObject>& go) {
    return go && go->GetTransform().Parent() == nullptr && !go->GetComponent<PoolObject>()->Idle();
  }

  PoolManager* pool = nullptr;
  TemplateRef spark, ghost;
};

TEST_F(PoolManagerTest, PreloadParksTheBufferedInstancesUnderANamedContainer) {
  Begin({Unit(spark, 3)});
  const PoolUnit& unit = pool->poolUnits[0];
  ASSERT_TRUE(unit.container);
  EXPECT_EQ(unit.container->GetSceneObject().Name(), "Spark_Container");
  EXPECT_EQ(unit.container->Parent(), &pool->GetTransform());
  EXPECT_EQ(unit.container->LocalPosition(), Vec3::Zero());
  EXPECT_EQ(unit.container->ChildCount(), 3u);
  EXPECT_EQ(unit.currentAmount, 3);
  EXPECT_EQ(unit.maxAmount, 0) << "only returns raise it";
  ASSERT_EQ(unit.allObjects.size(), 3u);
  for (const Ref<SceneObject>& go : unit.allObjects) {
    EXPECT_TRUE(IsIdleIn(unit, go));
    EXPECT_EQ(&go->GetComponent<PoolObject>()->GetPoolUnit(), &unit);
  }
}

TEST_F(PoolManagerTest, SpawnHandsOutTheOldestIdleThenMakesFreshOnes) {
  Begin({Unit(spark, 3)});
  const PoolUnit& unit = pool->poolUnits[0];
  const std::vector<Ref<SceneObject>> buffered = unit.allObjects;
  for (int i = 0; i < 3; ++i) {
    Ref<SceneObject> go = pool->Spawn(spark);
    EXPECT_TRUE(go == buffered[i]) << "in the order they were made";
    EXPECT_TRUE(IsHandedOut(go));
    EXPECT_TRUE(go->IsActiveSelf());
    EXPECT_EQ(go->GetTransform().Position(), kParked) << "moved to the root where it was parked";
    // Three were buffered, so the count of idle instances reads 2, 1 and 0 as i goes from 0 to 2.
    EXPECT_EQ(unit.currentAmount, 2 - i);
  }
  Ref<SceneObject> fresh = pool->Spawn(spark);
  EXPECT_TRUE(IsHandedOut(fresh));
  EXPECT_EQ(fresh->GetTransform().Position(), Vec3(1, 2, 3)) << "the template's own position";
  EXPECT_EQ(unit.currentAmount, 0);
  EXPECT_EQ(unit.allObjects.size(), 4u);
}

TEST_F(PoolManagerTest, ReturnedInstancesAreReusedAndCounted) {
  Begin({Unit(spark, 0)});
  std::vector<Ref<SceneObject>> out;
  // With nothing buffered, all four spawns make new instances. They go back in the order of out,
  // which is the order the spawns below take them.
  for (int i = 0; i < 4; ++i) out.push_back(pool->Spawn(spark));
  for (const Ref<SceneObject>& go : out) pool->Despawn(*go);
  const PoolUnit& unit = pool->poolUnits[0];
  for (const Ref<SceneObject>& go : out) EXPECT_TRUE(IsIdleIn(unit, go));
  EXPECT_EQ(unit.currentAmount, 4);
  EXPECT_EQ(unit.maxAmount, 4);

  Ref<SceneObject> again = pool->Spawn(spark);
  EXPECT_TRUE(again == out[0]);
  EXPECT_EQ(again->GetTransform().Position(), kParked);
  Ref<SceneObject> placed = pool->Spawn(spark, Vec3{7, 8, 9});
  EXPECT_TRUE(placed == out[1]);
  EXPECT_EQ(placed->GetTransform().Position(), Vec3(7, 8, 9));
  EXPECT_EQ(unit.maxAmount, 4) << "spawning does not lower the high mark";
}

// A lifetime above 0 returns the instance that many seconds of game time later; 0 or less
// hands it out for good. Paused frames do not count.
TEST_F(PoolManagerTest, SpawnWithALifetimeReturnsItInGameTime) {
  struct Case {
    const char* what;
    float delay;
    bool placed;
    int pausedFrames;
    int returnedInFrame;  // -1: never
  };
  const Case cases[] = {
      {"half a second", 0.5f, false, 0, 5},
      {"half a second, placed", 0.5f, true, 0, 5},
      {"half a second with three paused frames first", 0.5f, false, 3, 8},
      {"no lifetime", 0, false, 0, -1},
      {"negative lifetime", -1, true, 0, -1},
  };
  Begin({Unit(spark, 1)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.pausedFrames > 0) {
      world.time().SetTimeScale(0);
      world.Frame(kDt);  // the scale applies from this frame on
    }
    Ref<SceneObject> go = c.placed ? pool->Spawn(spark, Vec3{3, 3, 3}, c.delay) : pool->Spawn(spark, c.delay);
    if (c.placed) {
      EXPECT_EQ(go->GetTransform().Position(), Vec3(3, 3, 3));
    }
    int returnedIn = -1;
    // The loop stops at the first frame that finds the instance idle. With three paused frames the
    // scale goes back to 1 before frame 4, so 0.5 s is used up in frames 4 to 8 and returnedIn
    // becomes 8. Without a lifetime all ten frames run and it stays at -1.
    for (int frame = 1; frame <= 10 && returnedIn < 0; ++frame) {
      if (frame == c.pausedFrames + 1) world.time().SetTimeScale(1);
      world.Frame(kDt);
      if (go->GetComponent<PoolObject>()->Idle()) returnedIn = frame;
    }
    EXPECT_EQ(returnedIn, c.returnedInFrame);
    // Takes back an instance that had no lifetime, so the next case starts with it in the queue
    // again.
    pool->ForcePoolAll();
  }
}

TEST_F(PoolManagerTest, UnknownTemplateGetsAUnitOnTheSpot) {
  Begin({Unit(spark, 1)});
  Ref<SceneObject> go = pool->Spawn(ghost);
  ASSERT_EQ(pool->poolUnits.size(), 2u);
  const PoolUnit& unit = pool->poolUnits[1];
  EXPECT_TRUE(unit.templateObject == ghost);
  EXPECT_EQ(unit.container->GetSceneObject().Name(), "Ghost_Container");
  EXPECT_EQ(unit.allObjects.size(), 1u);
  EXPECT_FALSE(go->IsActiveSelf()) << "a fresh instance keeps the template's active flag";
  EXPECT_EQ(go->GetTransform().Position(), Vec3(4, 5, 6));
  EXPECT_EQ(go->GetTransform().Parent(), nullptr);

  pool->Despawn(*go);
  EXPECT_TRUE(IsIdleIn(unit, go));
  EXPECT_TRUE(pool->Spawn(ghost) == go);
  EXPECT_TRUE(go->IsActiveSelf()) << "handed out from the queue, it is activated";
  EXPECT_EQ(pool->poolUnits.size(), 2u) << "found by the template's identity the second time";
}

TEST_F(PoolManagerTest, ObjectFromNoPoolIsDestroyedWithAWarning) {
  Begin({});
  Ref<SceneObject> now = world.scene().CreateObject("Stray").SelfRef();
  Ref<SceneObject> later = world.scene().CreateObject("Straggler").SelfRef();
  pool->Despawn(*now);
  pool->Despawn(*later, 0.2f);
  // One warning so far: the immediate call has complained, while the 0.2 s one stays silent until
  // it comes due in the second frame.
  EXPECT_EQ(world.log().Texts(LogLevel::Warning),
            std::vector<std::string>{"Can't despawn object if it's not from any pool"});
  EXPECT_TRUE(now) << "destruction takes effect at the end of the frame";
  world.Frame(kDt);
  EXPECT_FALSE(now);
  EXPECT_TRUE(later);
  world.Frame(kDt);
  EXPECT_FALSE(later);
  EXPECT_EQ(world.log().Count(LogLevel::Warning), 2);
}

// Every handed-out instance on an active object goes back, whatever its unit; idle ones and
// one whose object is inactive (the search skips inactive objects) are left as they are.
TEST_F(PoolManagerTest, ForcePoolAllReturnsEveryActiveHandedOutInstance) {
  Begin({Unit(spark, 3)});
  Ref<SceneObject> a = pool->Spawn(spark);
  Ref<SceneObject> b = pool->Spawn(spark, Vec3{1, 1, 1});
  Ref<SceneObject> inactiveOut = pool->Spawn(ghost);
  // Units are appended in order of first use: spark is 0, ghost 1 and puff 2, which is the index
  // used below.
  Ref<SceneObject> other = pool->Spawn(AddTemplate("test/puff.json", R"({"objects": [{"name": "Puff"}]})"));
  pool->ForcePoolAll();
  const PoolUnit& sparks = pool->poolUnits[0];
  EXPECT_TRUE(IsIdleIn(sparks, a));
  EXPECT_TRUE(IsIdleIn(sparks, b));
  EXPECT_TRUE(IsIdleIn(pool->poolUnits[2], other));
  // Three were buffered and two of them handed out; the two returns join the one still queued, 1 +
  // 2 = 3. Queuing the idle one again would give 4.
  EXPECT_EQ(sparks.pool.size(), 3u) << "the idle one is not queued again";
  EXPECT_EQ(sparks.currentAmount, 3);
  EXPECT_TRUE(IsHandedOut(inactiveOut));
}

// Calls no caller makes, kept sound: a second return of an idle instance changes nothing, and
// a timed return that comes due after the object was returned and handed out again lapses.
TEST_F(PoolManagerTest, StaleReturnsNeverHandOneObjectOutTwice) {
  Begin({Unit(spark, 0)});
  const PoolUnit& unit = pool->poolUnits[0];
  Ref<SceneObject> go = pool->Spawn(spark);
  pool->Despawn(*go);
  pool->Despawn(*go);
  EXPECT_EQ(unit.pool.size(), 1u);
  EXPECT_EQ(unit.currentAmount, 1);
  EXPECT_EQ(unit.maxAmount, 1);
  EXPECT_TRUE(pool->Spawn(spark) == go);
  // The queue held one entry, so this spawn has to make a new instance; a second entry for go
  // would hand the same object to two users.
  EXPECT_FALSE(pool->Spawn(spark) == go);

  pool->Despawn(*go, 0.3f);  // this use ends in 0.3 s...
  world.Frame(kDt);
  pool->Despawn(*go);  // ...but it ends early,
  EXPECT_TRUE(pool->Spawn(spark) == go);  // and the object starts a new use
  // The abandoned return was due 0.3 s after its call, in the third frame counted from there. One
  // frame has already passed, so the second of these three reaches that moment and the third goes
  // beyond it.
  world.Frame(kDt);
  world.Frame(kDt);
  world.Frame(kDt);
  EXPECT_TRUE(IsHandedOut(go)) << "the stale timed return lapsed";
  pool->Despawn(*go, 0.1f);
  world.Frame(kDt);
  EXPECT_TRUE(IsIdleIn(unit, go)) << "a timed return of the current use still works";
}

// A copy's creation step that spawns a template no unit knows appends a unit while the pool
// is still making copies of another; the unit being filled must not be lost (ASan watches).
TEST_F(PoolManagerTest, CopiesThatSpawnWhileBeingMadeKeepThePoolSound) {
  TemplateRef chain = AddTemplate(
      "test/chain.json",
      R"({"objects": [{"name": "Chain", "components": [{"type": "SpawnOnCreate", "spawn": "test/spark.json"}]}]})");
  // Each chain copy runs its creation step while the chain unit is being filled: the first one
  // adds the spark unit at index 1, the next two find it there.
  Begin({Unit(chain, 3)});
  ASSERT_EQ(pool->poolUnits.size(), 2u);
  const PoolUnit& chains = pool->poolUnits[0];
  EXPECT_EQ(chains.currentAmount, 3);
  EXPECT_EQ(chains.pool.size(), 3u);
  for (const Ref<SceneObject>& go : chains.allObjects) EXPECT_EQ(&go->GetComponent<PoolObject>()->GetPoolUnit(), &chains);
  const PoolUnit& sparks = pool->poolUnits[1];
  EXPECT_EQ(sparks.allObjects.size(), 3u) << "one spark per chain copy, handed out";
  // The sparks were handed out and moved to the root, so their container stays empty.
  EXPECT_EQ(sparks.container->ChildCount(), 0u);
  EXPECT_EQ(world.scene().ObjectCount(), 3u + 1 + 3 + 1 + 3) << "managers, two containers, chains and sparks";
  EXPECT_EQ(world.log().Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace tiedown
