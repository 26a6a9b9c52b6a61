#include <gtest/gtest.h>

#include "UiWorld.h"

namespace tiedown {
namespace {

void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what) {
  EXPECT_NEAR(actual.min.x, expected.min.x, 1e-3f) << what;
  EXPECT_NEAR(actual.min.y, expected.min.y, 1e-3f) << what;
  EXPECT_NEAR(actual.max.x, expected.max.x, 1e-3f) << what;
  EXPECT_NEAR(actual.max.y, expected.max.y, 1e-3f) << what;
}

// Against the 1080 x 1920 canvas: pinned points, stretched spans, and pivots that move the
// rectangle around the anchored point.
TEST(UiLayoutTest, AnchorsPivotAndSizePlaceTheRectangleInItsParent) {
  struct Case {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, position, size;
    Rect expected;
  };
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {{490, 935}, {590, 985}}},
      {"lower left by its lower left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {{10, 20}, {110, 70}}},
      {"upper right by its upper right", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {{970, 1850}, {1070, 1900}}},
      {"centre anchors, top-left pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {100, 50}, {{540, 910}, {640, 960}}},
      {"stretched both ways with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {{20, 20}, {1060, 1900}}},
      {"a top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, -30}, {-100, 200}, {{50, 1690}, {1030, 1890}}},
      {"the lower fifth", {0, 0}, {1, 0.2f}, {0.5f, 0}, {0, 0}, {0, 0}, {{0, 0}, {1080, 384}}},
  };
  test::UiWorld u;
  for (const Case& c : cases) {
    UIRect& r = u.Rect(c.what);
    r.SetAnchorMin(c.anchorMin);
    r.SetAnchorMax(c.anchorMax);
    r.SetPivot(c.pivot);
    r.SetAnchoredPosition(c.position);
    r.SetSizeDelta(c.size);
  }
  u.ui.Layout(u.world.scene());
  for (const Case& c : cases) {
    auto& r = static_cast<UIRect&>(u.world.scene().Find(c.what)->GetTransform());
    ASSERT_TRUE(r.HasLayout()) << c.what;
    ExpectRect(r.ScreenRect(), c.expected, c.what);
  }
}

// Children lay out in their parent's rectangle, and a parent's scale and turn about its pivot
// carry over to them, for drawing and for the pointer alike.
TEST(UiLayoutTest, ChildrenFollowTheirParentsRectangleScaleAndTurn) {
  test::UiWorld u;
  UIRect& parent = u.Box("Parent", {100, 100}, {400, 200});
  UIRect& child = u.Rect("Child", &parent);
  child.SetAnchorMin({0.5f, 0});
  child.SetAnchorMax({1, 1});
  child.SetSizeDelta({0, 0});
  u.ui.Layout(u.world.scene());
  ExpectRect(child.ScreenRect(), {{300, 100}, {500, 300}}, "right half of the parent");

  parent.SetLocalScale({0.5f, 0.5f, 1});  // about the parent's pivot, its lower left
  u.ui.Layout(u.world.scene());
  ExpectRect(child.ScreenRect(), {{200, 100}, {300, 200}}, "halved towards the parent's pivot");

  parent.SetLocalScale({1, 1, 1});
  parent.SetPivot({0.5f, 0.5f});
  parent.SetAnchoredPosition({300, 200});  // the same place, now by its centre
  parent.SetLocalEulerAngles({0, 0, 90});
  u.ui.Layout(u.world.scene());
  // Turned a quarter about (300, 200): the right half (300..500 x 100..300) goes to the top.
  ExpectRect(child.ScreenRect(), {{200, 200}, {400, 400}}, "turned with the parent");
  EXPECT_TRUE(child.ContainsScreenPoint({300, 390}));
  EXPECT_FALSE(child.ContainsScreenPoint({450, 150})) << "where it was before the turn";
}

// A canvas authored for another size fills the overlay's reference uniformly, centred.
TEST(UiLayoutTest, ACanvasOfAnotherReferenceSizeIsScaledToFit) {
  test::UiWorld u;
  u.canvas->referenceSize = {540, 960};
  UIRect& box = u.Box("Box", {10, 10}, {100, 50});
  u.ui.Layout(u.world.scene());
  ExpectRect(box.ScreenRect(), {{20, 20}, {220, 120}}, "half-size canvas");
  u.canvas->referenceSize = {1080, 1080};  // square: fits the width, centred vertically
  u.ui.Layout(u.world.scene());
  ExpectRect(box.ScreenRect(), {{10, 430}, {110, 480}}, "square canvas");
}

// Only what is under an active canvas is laid out.
TEST(UiLayoutTest, AnObjectOutsideAnyCanvasHasNoLayout) {
  test::UiWorld u;
  auto& loose = static_cast<UIRect&>(u.world.scene().CreateObject("Loose", nullptr, true).GetTransform());
  UIRect& inside = u.Box("Inside", {0, 0}, {10, 10});
  u.canvas->SetEnabled(false);
  u.ui.Layout(u.world.scene());
  EXPECT_FALSE(loose.HasLayout());
  EXPECT_FALSE(inside.HasLayout()) << "a disabled canvas lays nothing out";
  EXPECT_FALSE(u.ui.ScreenCenterOf(u.world.scene(), loose.GetSceneObject()));
}

}  // namespace
}  // namespace tiedown
