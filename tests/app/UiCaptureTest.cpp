/*
 * Runs UiCapture on a small scene file and checks the text it leaves behind. The tool reads an
 * object's rect and writes the values into its UITweener, either as resting values or, with a
 * tween slot set, as one tween's away value. Comparing text instead of parsed JSON shows that the
 * author's layout survives. Refused and failed runs must leave the file exactly as it was.
 */
#include "UiCapture.h"

#include <gtest/gtest.h>

#include <string>

#include "FileSizeLimit.h"
#include "TempDir.h"

namespace tiedown {
namespace {

// A panel under a turned parent, so the captured rotation is the global one, with a layout of
// its own that the tool must not disturb.
constexpr const char* kScene = R"({"objects": [
  {"id": "root", "name": "Root", "rect": true, "rotation": [0, 0, 10]},
  {"id": "panel", "name": "Panel", "parent": "#root", "rect": true, "anchoredPosition": [12, -30],
   "rotation": [0, 0, 5], "scale": [0.5, 0.5, 1],
   "components": [{"type": "UITweener",
     "inTweens": [{"tweenType": 20, "duration": 0.25}],
     "outTweens": []}]},
  {"name": "Plain", "components": [{"type": "TweenManager"}]}
]}
)";

class UiCaptureTest : public ::testing::Test {
 public:
  // The test framework builds a new fixture for each test, so every test starts from an unedited
  // scene.
  UiCaptureTest() { assets.Write("scenes/s.json", kScene); }
  std::string Text() const { return test::ReadFile(assets / "scenes/s.json"); }
  // Leaves the tween slot unset, which selects the resting values; a test that wants a tween sets
  // it on the returned object.
  UiCapture Capture(const std::string& object) const {
    UiCapture c;
    c.assetDir = assets.Path();
    c.scene = "scenes/s.json";
    c.object = object;
    return c;
  }
  test::TempDir assets;
};

TEST_F(UiCaptureTest, TheRectsValuesBecomeTheRestingValuesAndTheRestOfTheFileStays) {
  auto ran = Capture("Panel").Run();
  ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage();
  // The expected text is the original with one insertion right after the empty outTweens list. The
  // rotation is 15 because the parent's 10 and the panel's own 5 add up, while position and scale
  // are the rect's own.
  const std::string expected = std::string(kScene).replace(
      std::string(kScene).find("\"outTweens\": []") + std::string("\"outTweens\": []").size(), 0,
      ", \"defaultPosition\": [12, -30], \"defaultRotation\": [0, 0, 15], \"defaultScale\": [0.5, 0.5, 1]");
  EXPECT_EQ(Text(), expected);

  // A second capture after the panel moved replaces the values in place.
  test::WriteFile(assets / "scenes/s.json", std::string(Text()).replace(Text().find("[12, -30]"), 9, "[40, 2]"));
  ASSERT_TRUE(Capture("Panel").Run().Ok());
  EXPECT_NE(Text().find("\"defaultPosition\": [40, 2], \"defaultRotation\""), std::string::npos) << Text();
  // The edit above replaced only the first "[12, -30]", the panel's anchoredPosition. One still
  // found here would be the old defaultPosition, left beside or instead of the new one.
  EXPECT_EQ(Text().find("[12, -30]"), std::string::npos);
}

TEST_F(UiCaptureTest, ATweenTakesTheAwayValueItsTypeUses) {
  UiCapture c = Capture("Panel");
  // Slot 0 of the "in" list is the panel's only in-tween. Its type 20 takes the scale, so
  // tweenScale is the one key added.
  c.tween = UiCapture::TweenSlot{"in", 0};
  auto ran = c.Run();
  ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage();
  EXPECT_NE(Text().find(R"({"tweenType": 20, "duration": 0.25, "tweenScale": [0.5, 0.5, 1]})"), std::string::npos)
      << Text();
}

TEST_F(UiCaptureTest, RefusesWhatItCannotCapture) {
  struct Case {
    const char* object;
    std::optional<UiCapture::TweenSlot> tween;
    const char* message;
  };
  const Case cases[] = {
      {"Missing", std::nullopt, "no object named \"Missing\""},
      {"Plain", std::nullopt, "\"Plain\" has no UITweener or UITweenContainer"},
      {"Panel", UiCapture::TweenSlot{"out", 0}, "outTweens of \"Panel\" has no tween 0"},
      {"Panel", UiCapture::TweenSlot{"tweens", 0}, "--tween tweens: a UITweener has the lists"},
  };
  for (const Case& c : cases) {
    UiCapture capture = Capture(c.object);
    capture.tween = c.tween;
    auto ran = capture.Run();
    ASSERT_FALSE(ran.Ok()) << c.object;
    EXPECT_NE(ran.ErrorMessage().find(c.message), std::string::npos) << ran.ErrorMessage();
  }
  // One check after the loop covers all four cases, since they share the file and an edit by any
  // of them would still show.
  EXPECT_EQ(Text(), kScene) << "a refused capture writes nothing";
}

// The disk fills while the edited file is written: the authored file stays as it was.
TEST_F(UiCaptureTest, AWriteThatFailsPartWayLeavesTheSceneFileWhole) {
  // Declared outside the block so that the limit is gone before the result and the file are
  // examined.
  Result<std::string> ran = Error{"not run"};
  {
    // Half the scene's length lets a write begin but not finish, as the edited text is at least as
    // long as the original.
    test::FileSizeLimit limit(std::string(kScene).size() / 2);
    ran = Capture("Panel").Run();
  }
  ASSERT_FALSE(ran.Ok());
  EXPECT_EQ(ran.ErrorMessage(), (assets / "scenes/s.json").string() + ": cannot be written (File too large)");
  EXPECT_EQ(Text(), kScene);
}

}  // namespace
}  // namespace tiedown
