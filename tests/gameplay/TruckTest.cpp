#include "gameplay/Truck.h"

#include <gtest/gtest.h>

#include <cmath>

#include "GameplayWorld.h"
#include "gameplay/FailZone.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"

namespace tiedown {
namespace {

using test::GameplayWorld;

Curve Flat(float value) { return Curve({{0, value, 0, 0}, {1, value, 0, 0}}); }

/// A started world with a wheel under the truck and an attempt on.
struct RideWorld {
  GameplayWorld g;
  Transform* wheel = nullptr;

  explicit RideWorld(Curve curve) {
    wheel = &g.world.scene().CreateObject("Wheel", &g.truck->GetTransform()).GetTransform();
    wheel->SetLocalEulerAngles({30, 0, 0});
    g.truck->wheels = {RefTo(*wheel)};
    g.truck->maxWheelsRotationSpeed = 90;
    g.truck->curve = std::move(curve);
    g.Start();
    g.gameplay->AssignActivePin(g.gameplay->currentRopeUnits.front());
  }
};

// 400 single-precision steps of 0.02 s add up to just under 8 s, so the ride ends in step 401,
// which announces the win; the truck drove forward (+z) at full speed all the way.
TEST(TruckTest, AnEightSecondRideEndsInStep401WithVictory) {
  RideWorld r(Flat(1));
  float sum = 0;
  for (int i = 0; i < 400; ++i) sum += 0.02f;
  ASSERT_LT(sum, 8.0f) << "the edge case this test is about";

  r.g.Send(Message::StartRide);
  r.g.Steps(400);
  EXPECT_TRUE(r.g.truck->ride);
  EXPECT_EQ(r.g.recorder->Count(Message::Victory), 0);
  r.g.Steps(1);
  EXPECT_FALSE(r.g.truck->ride);
  EXPECT_EQ(r.g.recorder->Count(Message::Victory), 1);
  EXPECT_FALSE(r.g.gameplay->Gameplay());
  EXPECT_NEAR(r.g.truck->GetTransform().Position().z, 401 * 0.02f * 3, 1e-3f);
  EXPECT_NEAR(r.g.truck->GetTransform().Position().y, 1, 1e-4f);
  r.g.Steps(10);
  EXPECT_NEAR(r.g.truck->GetTransform().Position().z, 401 * 0.02f * 3, 1e-3f) << "idle after the ride";
  EXPECT_EQ(r.g.recorder->Count(Message::Victory), 1);
  EXPECT_EQ(r.g.world.log().Count(LogLevel::Error), 0) << ::testing::PrintToString(r.g.world.log().Texts(LogLevel::Error));
}

// The curve is sampled before the time advances (the first step reads 0 on a ramp), a value of
// 0 holds the truck and wheels while the time runs, and a negative one drives backwards and
// spins the wheels the other way.
TEST(TruckTest, TheCurveSetsSpeedAndWheelSpinIncludingZeroAndReverse) {
  struct Case {
    const char* name;
    Curve curve;
    float firstModifier;
    float zAfter10;  // travelled along +z in 10 steps
  };
  const Case cases[] = {
      {"ramp", Curve({{0, 0, 1, 1}, {1, 1, 1, 1}}), 0, 0},
      {"zero", Flat(0), 0, 0},
      {"reverse", Flat(-1), -1, -10 * 0.02f * 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RideWorld r(c.curve);
    const Quat wheelBefore = r.wheel->LocalRotation();
    r.g.Send(Message::StartRide);
    r.g.Steps(1);
    EXPECT_FLOAT_EQ(r.g.truck->currentSpeedModifier, c.firstModifier);
    EXPECT_FLOAT_EQ(r.g.truck->currentTravelTime, 0.02f) << "the time runs whatever the speed";
    r.g.Steps(9);
    const float z = r.g.truck->GetTransform().Position().z;
    if (c.curve == Flat(0)) {
      EXPECT_EQ(z, 0.0f);
      EXPECT_EQ(r.wheel->LocalRotation(), wheelBefore) << "wheels still";
    } else if (c.firstModifier < 0) {
      EXPECT_NEAR(z, c.zAfter10, 1e-4f);
      // 10 steps × 0.02 s × -90 °/s about the wheel's own z, on top of its 30° tilt about x.
      const Quat expected = wheelBefore * Quat::AngleAxis(-18, {0, 0, 1});
      EXPECT_NEAR(std::abs(Quat::Dot(r.wheel->LocalRotation(), expected)), 1.0f, 1e-5f);
    } else {
      EXPECT_GT(z, 0.0f);
      EXPECT_LT(z, 10 * 0.02f * 3 * 0.1f) << "a ramp starts slowly";
    }
  }
}

// The curve is read over the ride's fraction 0..1, whatever its length: on a ramp from 0 to 1
// the step that starts at half the travel time reads 0.5, and the truck covers half the ground
// it would at full speed.
TEST(TruckTest, TheCurveIsReadOverTheFractionOfTheRide) {
  for (const float travelTime : {0.4f, 2.0f, 5.0f}) {
    SCOPED_TRACE(travelTime);
    RideWorld r(Curve({{0, 0, 1, 1}, {1, 1, 1, 1}}));
    r.g.truck->travelTime = travelTime;
    r.g.Send(Message::StartRide);
    const int steps = static_cast<int>(std::lround(travelTime / 0.02f));
    r.g.Steps(steps / 2 + 1);  // the last of these started at half the ride
    EXPECT_NEAR(r.g.truck->currentSpeedModifier, 0.5f, 1e-3f);
    r.g.Steps(steps);
    EXPECT_FALSE(r.g.truck->ride);
    EXPECT_NEAR(r.g.truck->GetTransform().Position().z, 3 * travelTime / 2, 3 * 0.02f) << "half of full speed on average";
  }
}

// StartRide while riding restarts the time from where the truck is; Reset mid-ride stops it at
// the default position and keeps the rotation; a ride completed with no attempt on ends silently.
TEST(TruckTest, RestartResetAndASilentEnd) {
  RideWorld r(Flat(1));
  r.g.Send(Message::StartRide);
  r.g.Steps(50);
  const float z50 = r.g.truck->GetTransform().Position().z;
  r.g.Send(Message::StartRide);
  EXPECT_EQ(r.g.truck->currentTravelTime, 0.0f);
  r.g.Steps(1);
  EXPECT_NEAR(r.g.truck->GetTransform().Position().z, z50 + 0.06f, 1e-4f) << "not back to the start";

  r.g.truck->GetTransform().SetEulerAngles({0, 45, 0});
  r.g.truck->Reset();
  EXPECT_FALSE(r.g.truck->ride);
  r.g.Steps(1);
  EXPECT_NEAR(r.g.truck->GetTransform().Position().z, 0, 1e-4f);
  EXPECT_NEAR(r.g.truck->GetTransform().EulerAngles().y, 45, 1e-3f) << "rotation kept";

  r.g.Send(Message::GameOver);
  r.g.truck->GetTransform().SetEulerAngles({0, 0, 0});
  r.g.truck->travelTime = 0.1f;
  r.g.Send(Message::StartRide);
  r.g.Steps(10);
  EXPECT_FALSE(r.g.truck->ride);
  EXPECT_EQ(r.g.recorder->Count(Message::Victory), 0) << "no attempt on: no win";
}

// Cargo boxes fall onto a fail zone: the first "Cargo" collider ends the attempt, the second
// one changes nothing; a box tagged only on its parent never counts.
TEST(FailZoneTest, TheFirstCargoColliderInTheZoneEndsTheAttemptOnce) {
  GameplayWorld g;
  SceneObject& zoneObject = g.world.scene().CreateObject("Zone");
  zoneObject.GetTransform().SetPosition({0, -20, 0});
  auto& zoneBox = zoneObject.AddComponent<BoxCollider>();
  zoneBox.size = {20, 1, 20};
  zoneBox.trigger = true;
  zoneObject.AddComponent<FailZone>();
  auto box = [&](const std::string& name, Vec3 at, Transform* parent) -> SceneObject& {
    SceneObject& o = g.world.scene().CreateObject(name, parent);
    o.GetTransform().SetPosition(at);
    o.AddComponent<RigidBody>();
    o.AddComponent<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
    return o;
  };
  SceneObject& holder = g.world.scene().CreateObject("Crate");
  holder.SetTag("Cargo");
  box("CrateBody", {-3, -15, 0}, &holder.GetTransform());
  g.Start();
  g.gameplay->AssignActivePin(g.gameplay->currentRopeUnits.front());

  g.Steps(120);
  EXPECT_EQ(g.recorder->Count(Message::GameOver), 0) << "tagged on the parent only";
  EXPECT_TRUE(g.gameplay->Gameplay());

  box("CargoA", {0, -15, 0}, nullptr).SetTag("Cargo");
  box("CargoB", {3, -14, 0}, nullptr).SetTag("Cargo");
  g.Steps(120);
  EXPECT_EQ(g.recorder->Count(Message::GameOver), 1);
  EXPECT_FALSE(g.gameplay->Gameplay());
  EXPECT_EQ(g.world.log().Count(LogLevel::Error), 0) << ::testing::PrintToString(g.world.log().Texts(LogLevel::Error));
}

}  // namespace
}  // namespace tiedown
