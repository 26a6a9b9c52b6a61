#include "gameplay/RopeLook.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tiedown {
namespace {

RopeLook::Box BoxAt(Vec3 centre, Vec3 size, Quat rotation = {}) {
  RopeLook::Box box;
  box.pose.position = centre;
  box.pose.rotation = rotation;
  box.size = size;
  return box;
}

TEST(RopeLookTest, SegmentMeetsBoxThroughItOrWithinTheClearance) {
  // A 2 x 1 x 1 box at the origin, in most cases given as a unit box scaled into shape with
  // an offset, so the clearance has to be taken in world units.
  RopeLook::Box scaled;
  scaled.pose.position = {1, 0, 0};
  scaled.pose.scale = {2, 1, 1};
  scaled.offset = {-0.5f, 0, 0};
  struct Case {
    const char* what;
    Vec3 a, b;
    float clearance;
    bool meets;
  };
  const Case cases[] = {
      {"straight through", {-3, 0, 0}, {3, 0, 0}, 0, true},
      {"ending inside", {0, 3, 0}, {0.5f, 0.2f, 0}, 0, true},
      {"over the top, clear", {-3, 0.6f, 0}, {3, 0.6f, 0}, 0, false},
      {"over the top, within the clearance", {-3, 0.6f, 0}, {3, 0.6f, 0}, 0.15f, true},
      {"beside the long side, clear of a clearance that would reach it unscaled", {1.2f, 2, 0}, {1.2f, -2, 0}, 0.15f, false},
      {"short of it", {-3, 0, 0}, {-1.5f, 0, 0}, 0, false},
      {"past a corner", {0.6f, 1.2f, 0}, {1.5f, 0.3f, 0}, 0, false},
      {"clipping a corner", {0.6f, 0.7f, 0}, {1.5f, 0.0f, 0}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RopeLook::SegmentMeetsBox(c.a, c.b, scaled, c.clearance), c.meets);
  }
  // Turned 45 degrees about y, a box's corner reaches out along x.
  const RopeLook::Box turned = BoxAt({0, 0, 0}, {1, 1, 1}, Quat::FromEuler({0, 45, 0}));
  EXPECT_TRUE(RopeLook::SegmentMeetsBox({0.65f, -2, 0}, {0.65f, 2, 0}, turned, 0));
  EXPECT_FALSE(RopeLook::SegmentMeetsBox({0.65f, -2, 0.65f}, {0.65f, 2, 0.65f}, turned, 0));
}

// The length of the drawn line: pin, the bends, lock end.
float LengthOf(Vec3 pin, const std::vector<Vec3>& between, Vec3 lock) {
  float length = 0;
  Vec3 at = pin;
  for (const Vec3& p : between) {
    length += Vec3::Distance(at, p);
    at = p;
  }
  return length + Vec3::Distance(at, lock);
}

// A slack chain from (-2, 0.5) to (2, 0.5), dipping to y = dip in the middle, 17 joints.
std::vector<Vec3> Sagging(float dip, float z = 0) {
  std::vector<Vec3> route;
  for (int i = 0; i <= 16; ++i) {
    const float x = -2 + 0.25f * static_cast<float>(i);
    route.push_back({x, 0.5f + (dip - 0.5f) * (1 - x * x / 4), z});
  }
  return route;
}

TEST(RopeLookTest, TautLineLeavesOutTheSlackAndBendsOnlyAtTheCargoItPressesOn) {
  std::vector<Vec3> between;
  const std::vector<RopeLook::Box> none;
  RopeLook::Taut(Sagging(-0.3f), none, 0.02f, between);
  EXPECT_TRUE(between.empty()) << "nothing in the way: one straight line";

  // The same chain laid over a crate standing on the line between the ends: it comes over the
  // top, and the drawn line bends at the crate's two top edges, clear of it.
  const std::vector<RopeLook::Box> crate{BoxAt({0, 0.4f, 0}, {1.2f, 0.8f, 0.8f})};
  const std::vector<Vec3> over = Sagging(0.9f);
  RopeLook::Taut(over, crate, 0.02f, between);
  ASSERT_EQ(between.size(), 2u);
  Vec3 at = over.front();
  for (const Vec3& p : between) {
    EXPECT_FALSE(RopeLook::SegmentMeetsBox(at, p, crate[0], 0.019f));
    at = p;
  }
  EXPECT_FALSE(RopeLook::SegmentMeetsBox(at, over.back(), crate[0], 0.019f));
  EXPECT_NEAR(std::abs(between[0].x), 0.6f, 0.1f);
  EXPECT_NEAR(std::abs(between[1].x), 0.6f, 0.1f);
  EXPECT_LT(between[0].x, between[1].x);
  for (const Vec3& p : between) EXPECT_NEAR(p.y, 0.82f, 0.04f) << "at an edge, not floating above it";

  // Wrapped round the crate's near face, low down where the slack chain sagged: the taut line
  // rises along the face to the ends' height, going round the crate's near vertical edges.
  const std::vector<Vec3> round = [] {
    std::vector<Vec3> r = Sagging(0.1f, -0.45f);
    r.front().z = r.back().z = 0;
    return r;
  }();
  RopeLook::Taut(round, crate, 0.02f, between);
  ASSERT_EQ(between.size(), 2u);
  for (const Vec3& p : between) {
    EXPECT_NEAR(p.y, 0.5f, 0.05f) << "pulled up the face";
    EXPECT_LT(p.z, -0.4f) << "still in front of the face";
  }
  EXPECT_LT(LengthOf(round.front(), between, round.back()), 4.6f);
}

TEST(RopeLookTest, CoilHangsAFewLoopsFromThePinWithTheLockEndBelow) {
  const Vec3 pin{-1.4f, 2, 7}, lock{-1.46f, 1.2f, 7};
  std::vector<Vec3> shortCoil, longCoil;
  RopeLook::Coil(pin, lock, 1.5f, shortCoil);
  RopeLook::Coil(pin, lock, 6, longCoil);
  EXPECT_EQ(shortCoil.size(), RopeLook::kFewestLoops * RopeLook::kPointsPerLoop + RopeLook::kPointsPerLoop / 2 + 1);
  EXPECT_EQ(longCoil.size(), RopeLook::kMostLoops * RopeLook::kPointsPerLoop + RopeLook::kPointsPerLoop / 2 + 1);
  for (const Vec3& p : longCoil) {
    EXPECT_LE(p.y, pin.y) << "hangs from the pin";
    EXPECT_GT(p.y, lock.y) << "above the lock end that dangles from it";
    EXPECT_LE(p.x, pin.x + 0.01f) << "out to the lock end's side, clear of what the pin stands beside";
    EXPECT_LT(Vec3::Distance(p, pin), 0.7f);
  }
  // Every loop comes back up to the pin before the next.
  for (int loop = 1; loop <= RopeLook::kMostLoops; ++loop)
    EXPECT_NEAR(longCoil[static_cast<std::size_t>(loop * RopeLook::kPointsPerLoop)].y, longCoil.front().y, 1e-4f);
}

}  // namespace
}  // namespace tiedown
