/*
 * Checks curve evaluation directly against worked values, then the same curve type as a component
 * field read from scene JSON. The file tests share a fixture that writes a one-object scene into a
 * temporary directory and loads it into a test world. Successful loads are checked through the
 * component, the codec and the registry's default; failed ones through the exact error text.
 */
#include "platform/math/Curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TempDir.h"
#include "TestWorld.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/SceneFile.h"

namespace tiedown {
namespace {

TEST(CurveTest, EaseInOutIsTheSmoothStepAndHoldsOutsideItsKeys) {
  const Curve ease = Curve::EaseInOut();
  // Dividing a whole counter keeps rounding from building up over the steps. The expected value is
  // worked out in double: at i = 250, t is 0.25 and the result 0.1875 - 0.03125 = 0.15625.
  for (int i = 0; i <= 1000; ++i) {
    const double t = i / 1000.0;
    EXPECT_NEAR(ease.Evaluate(static_cast<float>(t)), 3 * t * t - 2 * t * t * t, 1e-6) << "t = " << t;
  }
  EXPECT_EQ(ease.Evaluate(-5), 0);
  EXPECT_EQ(ease.Evaluate(7), 1);
}

TEST(CurveTest, EvaluatesHermiteSegmentsBetweenSortedKeys) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    Curve curve;
    float at;
    float expected;
  };
  // Each key is time, value, in tangent, out tangent. Halfway through a segment of length 1 the
  // start's out tangent weighs 1/8 and the end's in tangent -1/8, so a slope of 4 gives 0.5 in one
  // case and -0.5 in the other.
  const Case cases[] = {
      {"no keys is 0", Curve(), 0.5f, 0},
      {"one key holds its value", Curve({{2, 7, 5, 5}}), -1, 7},
      {"one key holds its value after it", Curve({{2, 7, 5, 5}}), 9, 7},
      // Slope 1 at both ends of a segment twice as long as the unit: tangents scale with the
      // segment's length, so the line stays straight.
      {"tangents are slopes per second", Curve({{0, 0, 1, 1}, {2, 2, 1, 1}}), 0.5f, 0.5f},
      {"keys out of order are sorted", Curve({{1, 1, 0, 0}, {0, 0, 0, 0}}), 0.5f, 0.5f},
      {"the second segment starts at its own key", Curve({{0, 0, 0, 0}, {1, 4, 0, 0}, {3, 0, 0, 0}}), 2,
       2},
      {"an out tangent bends the start of a segment", Curve({{0, 0, 0, 4}, {1, 0, 0, 0}}), 0.5f, 0.5f},
      {"an in tangent bends its end", Curve({{0, 0, 0, 0}, {1, 0, 4, 0}}), 0.5f, -0.5f},
      {"two keys at one time make a jump", Curve({{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 5, 0, 0}, {2, 5, 0, 0}}),
       1, 5},
      {"a NaN time reads the first key", Curve({{0, 3, 0, 0}, {1, 4, 0, 0}}), nan, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(c.curve.Evaluate(c.at), c.expected, 1e-6);
  }
}

// A component whose only field is a curve, to read curves the way scene files do.
struct CurveHolder : Behaviour {
  // This initial value is also what the registry reports as the field's default, so changing it
  // breaks the defaultValue check below.
  Curve curve = Curve::EaseInOut();
};

class CurveFileTest : public ::testing::Test {
 protected:
  CurveFileTest() : assets(dir.Path() / "assets", registry) {
    registry.Component<CurveHolder>("CurveHolder").Field("curve", &CurveHolder::curve);
  }
  Result<void> Load(const std::string& curveJson) {
    dir.Write("assets/scenes/curve.json",
              R"({"objects": [{"name": "Holder", "components": [{"type": "CurveHolder", "curve": )" + curveJson +
                  "}]}]}");
    return LoadSceneFile("scenes/curve.json", world.scene(), assets);
  }

  // Members are built in this order, and assets takes the directory's path and the registry, so
  // both must stay above it.
  test::TempDir dir;
  ComponentRegistry registry;
  AssetDatabase assets;
  test::TestWorld world;
};

TEST_F(CurveFileTest, ReadsAndWritesTheKeyList) {
  auto loaded = Load("[[0, 0, 0, 2], [0.5, 1.5, -1, -1], [1, 1, 0, 0]]");
  ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
  const Curve& curve = world.scene().Find("Holder")->GetComponent<CurveHolder>()->curve;
  EXPECT_EQ(curve.Keys(), (std::vector<CurveKey>{{0, 0, 0, 2}, {0.5f, 1.5f, -1, -1}, {1, 1, 0, 0}}));
  const Json written = FieldCodec<Curve>::Write(curve, registry);
  EXPECT_EQ(written, Json::parse("[[0, 0, 0, 2], [0.5, 1.5, -1, -1], [1, 1, 0, 0]]"));
  // The default stays the ease curve even though the loaded component holds other keys.
  EXPECT_EQ(registry.Find("CurveHolder")->FindField("curve")->defaultValue, Json::parse("[[0,0,0,0],[1,1,0,0]]"));
}

TEST_F(CurveFileTest, MalformedKeyListsNameTheKey) {
  struct Case {
    const char* text;
    const char* message;
  };
  // A value that is no list is reported at the field's own path; a bad key adds its zero-based
  // index, so the second key ends in /curve/1.
  const Case cases[] = {
      {R"("ease")", "/objects/0/components/0/curve: expected a key list [[time, value, inTangent, outTangent], ...], "
                    "got \"ease\""},
      {"[[0, 0, 0, 0], [1, 1]]",
       "/objects/0/components/0/curve/1: expected [time, value, inTangent, outTangent], got [1,1]"},
      {R"([[0, 0, 0, "flat"]])",
       "/objects/0/components/0/curve/0: expected [time, value, inTangent, outTangent], got [0,0,0,\"flat\"]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto loaded = Load(c.text);
    ASSERT_FALSE(loaded.Ok());
    EXPECT_EQ(loaded.ErrorMessage(), std::string("assets/scenes/curve.json: ") + c.message);
  }
}

}  // namespace
}  // namespace tiedown
