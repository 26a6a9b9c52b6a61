/*
 * Lays out small UI trees, runs frames and reads back the list of quads the UI drew, checking
 * their order, size, picture coordinates and colour. A quad's corner 0 is its lower left on the
 * canvas and corner 2 its upper right, while picture v grows downwards, so a picture's lower edge
 * has the larger v. After a change, a new frame has to run before the list is read again.
 */
#include <gtest/gtest.h>

#include "UiWorld.h"
#include "platform/ui/internal/SubtreeOpacity.h"

namespace tiedown {
namespace {

// The diagonal from lower left to upper right equals the size only while the quad is not turned.
Vec2 QuadSize(const Quad2D& q) { return q.corners[2] - q.corners[0]; }

TEST(UiDrawListTest, DrawOrderIsHierarchyOrderAndSkipsWhatIsNotShown) {
  test::UiWorld u;
  UiImage& panel = u.Panel("Panel", {0, 0}, {500, 500});
  panel.color = {1, 0, 0, 1};
  u.Panel("Child", {10, 10}, {50, 50}, &panel.GetTransform()).color = {0, 1, 0, 1};
  u.Panel("Hidden", {10, 10}, {50, 50}, &panel.GetTransform()).GetSceneObject().SetActive(false);
  u.Panel("Sibling", {600, 0}, {50, 50}).color = {0, 0, 1, 1};
  u.world.Start();
  u.Frame();
  const auto quads = u.ui.DrawList().Quads();
  // Four panels are made and the inactive one gives no quad. The colours tell the rest apart: a
  // parent, then its child, then the parent's later sibling.
  ASSERT_EQ(quads.size(), 3u);
  EXPECT_EQ(quads[0].color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(quads[1].color, (Color{0, 1, 0, 1}));
  EXPECT_EQ(quads[2].color, (Color{0, 0, 1, 1}));
  EXPECT_EQ(quads[1].corners[0], (Vec2{10, 10}));
}

// Nine parts: corners keep their size (the borders times the scale), edges and the middle
// stretch; a rectangle too small for its borders shrinks them so they never overlap.
TEST(UiDrawListTest, ASlicedImageKeepsItsCornersAndShrinksThemOnlyWhenTooSmall) {
  test::UiWorld u;
  auto image = std::make_shared<Image2D>();
  image->width = image->height = 64;
  image->pixels.assign(64 * 64 * 4, 255);
  UiImage& panel = u.Panel("Panel", {100, 100}, {400, 300});
  panel.picture = std::make_shared<Picture>(image);
  panel.slice = {16, 16, 16, 16};
  panel.sliceScale = 2;
  u.world.Start();
  u.Frame();
  auto quads = u.ui.DrawList().Quads();
  // Borders of 16 at scale 2 make corners of 32, leaving 400 - 64 = 336 by 300 - 64 = 236 for the
  // middle. In the picture the border stays 16 of 64 pixels, a quarter, whatever the scale.
  ASSERT_EQ(quads.size(), 9u);
  EXPECT_EQ(QuadSize(quads[0]), (Vec2{32, 32})) << "lower-left corner";
  EXPECT_EQ(QuadSize(quads[4]), (Vec2{336, 236})) << "middle";
  EXPECT_EQ(quads[0].uvMin, (Vec2{0, 0.75f}));
  EXPECT_EQ(quads[0].uvMax, (Vec2{0.25f, 1})) << "the picture's lower-left quarter edge";
  EXPECT_EQ(quads[8].uvMin, (Vec2{0.75f, 0}));

  // The side borders need 64 but only 40 is there, so each shrinks to 20 and the middle column has
  // no width: 2 columns by 3 rows remain. The height still has room, so the corners stay 32 tall.
  static_cast<UIRect&>(panel.GetTransform()).SetSizeDelta({40, 300});
  u.Frame();
  quads = u.ui.DrawList().Quads();
  ASSERT_EQ(quads.size(), 6u) << "no middle column left";
  EXPECT_EQ(QuadSize(quads[0]), (Vec2{20, 32}));
}

// A kept aspect fits the picture inside its rectangle, centred: the rectangle's shorter side
// for the picture's shape limits it, whichever way round the two are.
TEST(UiDrawListTest, AKeptAspectFitsThePictureInsideItsRectangleCentred) {
  struct Case {
    const char* what;
    int pictureWidth, pictureHeight;
    Vec2 rect, shownMin, shownSize;
  };
  const Case cases[] = {
      {"wide picture, wider rectangle", 200, 100, {600, 200}, {200, 100}, {400, 200}},
      {"wide picture, tall rectangle", 200, 100, {200, 600}, {100, 350}, {200, 100}},
      {"tall picture, wide rectangle", 100, 200, {600, 200}, {350, 100}, {100, 200}},
      {"tall picture, taller rectangle", 100, 200, {200, 600}, {100, 200}, {200, 400}},
      {"the same shape: filled", 100, 200, {150, 300}, {100, 100}, {150, 300}},
  };
  // The picture is scaled by the smaller of the two side ratios. For 200 x 100 in 200 x 600 that
  // is min(1, 6) = 1, so it shows at 200 x 100, and half of the spare 500 lifts it from y 100 to
  // 350.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::UiWorld u;
    auto image = std::make_shared<Image2D>();
    image->width = c.pictureWidth;
    image->height = c.pictureHeight;
    image->pixels.assign(static_cast<std::size_t>(c.pictureWidth * c.pictureHeight * 4), 255);
    UiImage& panel = u.Panel("Panel", {100, 100}, c.rect);
    panel.picture = std::make_shared<Picture>(image);
    panel.preserveAspect = true;
    u.world.Start();
    u.Frame();
    const auto quads = u.ui.DrawList().Quads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].corners[0], c.shownMin);
    EXPECT_EQ(QuadSize(quads[0]), c.shownSize);
    EXPECT_EQ(quads[0].uvMin, (Vec2{0, 0}));
    EXPECT_EQ(quads[0].uvMax, (Vec2{1, 1})) << "the whole picture, not a crop of it";
  }
}

// Rounded panels come without a picture: a shared mask, sliced at the radius.
TEST(UiDrawListTest, ARoundedImageIsAMaskSlicedAtItsRadius) {
  test::UiWorld u;
  UiImage& panel = u.Panel("Panel", {0, 0}, {600, 400});
  panel.cornerRadius = 36;
  u.world.Start();
  u.Frame();
  const auto quads = u.ui.DrawList().Quads();
  ASSERT_EQ(quads.size(), 9u);
  ASSERT_TRUE(quads[0].image);
  EXPECT_EQ(quads[0].image->format, Image2D::Format::Alpha8);
  EXPECT_EQ(QuadSize(quads[0]), (Vec2{36, 36}));
  const Image2D& mask = *quads[0].image;
  EXPECT_EQ(mask.pixels.front(), 0) << "outside the corner's curve";
  // Alpha8 has one byte a pixel, so this index is the mask's centre, which is fully covered.
  EXPECT_EQ(mask.pixels[static_cast<std::size_t>(mask.width) * (mask.height / 2) + mask.width / 2], 255);
}

TEST(UiDrawListTest, OpacityMultipliesDownTheSubtree) {
  test::UiWorld u;
  UiImage& window = u.Panel("Window", {0, 0}, {500, 500});
  window.GetSceneObject().AddComponent<SubtreeOpacity>().opacity = 0.5f;
  UiImage& inner = u.Panel("Inner", {0, 0}, {100, 100}, &window.GetTransform());
  inner.GetSceneObject().AddComponent<SubtreeOpacity>().opacity = 0.5f;
  inner.color.a = 0.8f;
  u.world.Start();
  u.Frame();
  const auto quads = u.ui.DrawList().Quads();
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_FLOAT_EQ(quads[0].color.a, 0.5f);
  // 0.8 from its own colour, times 0.5 on its object, times 0.5 on the window above it, gives 0.2.
  EXPECT_FLOAT_EQ(quads[1].color.a, 0.2f);
}

}  // namespace
}  // namespace tiedown
