#include "platform/math/Letterbox.h"

#include <gtest/gtest.h>

namespace tiedown {
namespace {

// The portrait reference in targets of its own shape, wider (bars left and right), taller
// (bars above and below) and HiDPI-sized: the viewport's corners map to the reference's, with
// the target's top-left origin turned into the reference's bottom-left one.
TEST(LetterboxTest, ViewportFitsCentredAndMapsItsCornersToTheReference) {
  struct Case {
    const char* what;
    Vec2 target;
    Letterbox::Rect viewport;
  };
  const Case cases[] = {
      {"same shape", {540, 960}, {0, 0, 540, 960}},
      {"wider: bars left and right", {1000, 960}, {230, 0, 540, 960}},
      {"taller: bars above and below", {540, 1160}, {0, 100, 540, 960}},
      {"square", {800, 800}, {175, 0, 450, 800}},
      {"HiDPI", {2160, 3840}, {0, 0, 2160, 3840}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Letterbox box{{1080, 1920}, c.target};
    const Letterbox::Rect v = box.Viewport();
    EXPECT_FLOAT_EQ(v.x, c.viewport.x);
    EXPECT_FLOAT_EQ(v.y, c.viewport.y);
    EXPECT_FLOAT_EQ(v.width, c.viewport.width);
    EXPECT_FLOAT_EQ(v.height, c.viewport.height);
    const float top = c.target.y - v.y - v.height;  // the viewport's top edge, from the top
    const Vec2 bottomLeft = box.ToReference({v.x, top + v.height});
    const Vec2 topRight = box.ToReference({v.x + v.width, top});
    EXPECT_NEAR(bottomLeft.x, 0, 1e-3f);
    EXPECT_NEAR(bottomLeft.y, 0, 1e-3f);
    EXPECT_NEAR(topRight.x, 1080, 1e-3f);
    EXPECT_NEAR(topRight.y, 1920, 1e-3f);
    EXPECT_TRUE(box.Contains(box.ToReference({c.target.x / 2, c.target.y / 2})));
  }
  const Letterbox wide{{1080, 1920}, {1000, 960}};
  EXPECT_FALSE(wide.Contains(wide.ToReference({100, 480}))) << "a point in the left bar is off the screen";
  EXPECT_EQ(Letterbox({1080, 1920}, {0, 0}).Viewport().width, 0) << "an empty target has an empty view";
}

}  // namespace
}  // namespace tiedown
