/*
 * Checks text layout by what it measures: strings are laid out in real fonts, then glyph counts,
 * line widths and baseline positions are compared with the box or with a second layout of the same
 * words. The fixture keeps one layout that each build overwrites, so a test has to copy what it
 * needs before laying out again. The label tests run whole frames instead and read the resulting
 * quads and the glyph atlas they draw from.
 */
#include "platform/ui/TextLayout.h"

#include <gtest/gtest.h>

#include <string>

#include "UiWorld.h"
#include "platform/ui/TextLabel.h"

namespace tiedown {
namespace {

// Starts away from the origin, so a layout that forgot the box's offset would fail the alignment
// checks.
constexpr Rect kBox{{100, 100}, {400, 700}};

struct TextLayoutTest : ::testing::Test {
  FontLibrary fonts;
  TextLayout layout;
  // A fatal failure here makes gtest skip the test body, so no test lays out text without fonts.
  void SetUp() override { ASSERT_TRUE(fonts.Open().Ok()) << "DejaVu Sans comes with fonts-dejavu-core"; }
  // Returns the shared layout, not a copy: the next call changes what an earlier reference shows.
  const TextLayout& Lay(const std::string& text, TextLayout::Style style = {}, Rect box = kBox) {
    layout.Build(fonts, text, style, box);
    return layout;
  }
  /// The glyph count of each line.
  std::vector<std::size_t> Counts() const {
    std::vector<std::size_t> out;
    for (const auto& line : layout.Lines()) out.push_back(line.glyphCount);
    return out;
  }
};

// Words move to the next line whole and only when they do not fit; a line never passes the
// box; spaces at the breaks go.
TEST_F(TextLayoutTest, WrappingBreaksAtSpacesWithinTheWidth) {
  const std::vector<std::string> words{"Tie", "the", "cargo", "down", "and", "ride", "to", "the", "end", "of", "the", "road"};
  std::string text;
  for (const auto& w : words) text += (text.empty() ? "" : " ") + w;
  Lay(text);
  const std::vector<std::size_t> counts = Counts();
  ASSERT_GT(counts.size(), 2u);
  // Each line's words, by their glyph counts (a space has no glyph).
  std::vector<std::string> lines;
  std::size_t next = 0;
  for (std::size_t count : counts) {
    std::string line;
    // The body reads words[next] before the step advances it. For "Tie the", count is 6: taken
    // goes 0, 3, 6 and the loop stops with next two further on. The bound on next keeps the index
    // valid if the counts don't add up.
    for (std::size_t taken = 0; taken < count && next < words.size(); taken += words[next++].size())
      line += (line.empty() ? "" : " ") + words[next];
    lines.push_back(line);
  }
  EXPECT_EQ(next, words.size()) << "no word was split";
  TextLayout::Style unwrapped;
  unwrapped.wrap = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_LE(Lay(lines[i], unwrapped).Size().x, kBox.Width()) << lines[i];
    if (i + 1 < lines.size()) {
      // If the next line is a single word, find gives npos and substr takes all of it.
      const std::string more = lines[i] + " " + lines[i + 1].substr(0, lines[i + 1].find(' '));
      EXPECT_GT(Lay(more, unwrapped).Size().x, kBox.Width()) << "\"" << more << "\" would have fitted";
    }
  }
  EXPECT_EQ(Lay(text, unwrapped).Lines().size(), 1u);
  EXPECT_GT(layout.Size().x, kBox.Width()) << "unwrapped, it runs past the box";
}

TEST_F(TextLayoutTest, LineBreaksAndLongWords) {
  struct Case {
    const char* text;
    float width;
    std::vector<std::size_t> glyphsPerLine;
  };
  // A line break has no glyph but always opens a line, even at the end of the text, hence the 0
  // after "Retry". Both spaces in "a  b" vanish from the count.
  const Case cases[] = {
      {"Level\n7", 300, {5, 1}},
      {"Retry\n", 300, {5, 0}},
      {"a  b", 300, {2}},
      {"Unbelievable", 120, {}},  // checked below: broken between letters
  };
  for (const Case& c : cases) {
    Lay(c.text, {}, Rect{{0, 0}, {c.width, 500}});
    if (!c.glyphsPerLine.empty()) {
      EXPECT_EQ(Counts(), c.glyphsPerLine) << c.text;
    }
  }
  // The layout still holds the last case built, so the long word has to stay last in the table.
  ASSERT_GT(layout.Lines().size(), 1u) << "a word wider than the box breaks";
  std::size_t total = 0;
  for (const auto& line : layout.Lines()) {
    EXPECT_LE(line.width, 120.0f);
    EXPECT_GT(line.glyphCount, 0u);
    total += line.glyphCount;
  }
  EXPECT_EQ(total, 12u);
}

// Each alignment puts the block against its edge of the box (or centres it) both ways.
TEST_F(TextLayoutTest, AlignmentPlacesTheBlockInTheBox) {
  // The styles below set only the alignment, so these metrics must be for the default size and
  // weight.
  const FontLibrary::LineMetrics m = fonts.Metrics(48, false);
  for (int a = 0; a < 9; ++a) {
    TextLayout::Style style;
    style.alignment = static_cast<TextAlignment>(a);
    const auto& l = Lay("Play\nSettings", style);
    ASSERT_EQ(l.Lines().size(), 2u);
    const auto& first = l.Lines().front();
    const auto& last = l.Lines().back();
    // "Play" is the shorter line, so its edges meet the box's right edge or centre only if each
    // line is aligned by its own width.
    const float left = first.origin.x, right = first.origin.x + first.width;
    // Origins lie on the baseline and y grows upwards: the ascender is added to reach the top, the
    // descender subtracted to reach the bottom.
    const float top = first.origin.y + m.ascender, bottom = last.origin.y - m.descender;
    const std::string what = "alignment " + std::to_string(a);
    switch (HorizontalPlace(style.alignment)) {
      case 0: EXPECT_FLOAT_EQ(left, kBox.min.x) << what; break;
      case 1: EXPECT_NEAR((left + right) / 2, kBox.Center().x, 1e-3f) << what; break;
      default: EXPECT_NEAR(right, kBox.max.x, 1e-3f) << what;
    }
    switch (VerticalPlace(style.alignment)) {
      case 0: EXPECT_NEAR(top, kBox.max.y, 1e-3f) << what; break;
      case 1: EXPECT_NEAR((top + bottom) / 2, kBox.Center().y, 1e-3f) << what; break;
      default: EXPECT_NEAR(bottom, kBox.min.y, 1e-3f) << what;
    }
    EXPECT_NEAR(first.origin.y - last.origin.y, m.lineHeight, 1e-3f) << what;
  }
}

TEST_F(TextLayoutTest, SizeScalesTheMetricsAndBoldIsWider) {
  TextLayout::Style small, large, bold;
  small.size = 32;
  large.size = 64;
  bold.size = 32;
  bold.bold = true;
  const float smallWidth = Lay("Settings", small).Size().x;
  EXPECT_NEAR(Lay("Settings", large).Size().x / smallWidth, 2.0f, 0.1f);
  EXPECT_GT(Lay("Settings", bold).Size().x, smallWidth);
  // A size between whole pixels draws at that size, from the nearest rasterised one.
  TextLayout::Style between;
  between.size = 40.4f;
  // The expected ratio is 40.4 / 32 = 1.2625.
  EXPECT_NEAR(Lay("Settings", between).Size().x / smallWidth, 40.4f / 32, 0.05f);
}

TEST_F(TextLayoutTest, EveryCharacterOfUtf8TextIsOneGlyph) {
  struct Case {
    const char* text;
    std::size_t glyphs;
  };
  // The accented letters take two bytes each, so the ten glyphs come from twelve bytes besides the
  // space. Decoded leniently, the overlong pair would be a single "/".
  const Case cases[] = {
      {"", 0}, {"abc", 3}, {"a b", 2}, {"Niveau d\xc3\xa9j\xc3\xa0", 10},
      {"\xff", 1},             // a stray byte: one replacement glyph
      {"\xe2\x82", 2},         // a sequence cut short: each byte replaced
      {"\xc0\xaf", 2},         // an overlong form is no character
  };
  for (const Case& c : cases) EXPECT_EQ(Lay(c.text).Glyphs().size(), c.glyphs) << c.text;
}

TEST(TextLabelTest, MissingFontsDrawNoTextAndSayItOnce) {
  test::TestWorld world;
  test::EverywhereHitTest hits;
  UiSystem ui(world.services().input, hits, FontPaths{"/nonexistent/Regular.ttf", "/nonexistent/Bold.ttf"});
  world.services().renderer = &ui;
  SceneObject& canvas = world.scene().CreateObject("Canvas", nullptr, true);
  canvas.AddComponent<UiCanvas>();
  world.scene().CreateObject("Title", &canvas.GetTransform(), true).AddComponent<TextLabel>().SetText("Tiedown");
  world.Start();
  // Several frames, so an error logged on each would be counted three times.
  world.Frames(3);
  // ui is declared after world and destroyed before it, so the pointer must not outlive this
  // scope's use of it.
  world.services().renderer = nullptr;
  EXPECT_TRUE(ui.DrawList().Empty());
  EXPECT_EQ(world.log().Count(LogLevel::Error), 1);
  EXPECT_TRUE(world.log().Contains(LogLevel::Error, "/nonexistent/Regular.ttf"));
}

// The label draws one quad a glyph from the shared atlas, outline copies behind the letters.
TEST(TextLabelTest, ALabelDrawsItsGlyphsFromTheAtlasWithTheOutlineBehind) {
  test::UiWorld u;
  auto& label = u.Box("Title", {0, 1500}, {1080, 200}).GetSceneObject().AddComponent<TextLabel>();
  label.SetText("Tiedown");
  label.color = {1, 1, 1, 1};
  label.outlineWidth = 4;
  label.outlineColor = {0, 0, 0, 0.4f};
  u.world.Start();
  u.Frame();
  const auto quads = u.ui.DrawList().Quads();
  // Seven letters, each drawn as itself and eight outline copies: 63 quads.
  ASSERT_EQ(quads.size(), 7u * 9u);
  const auto& atlas = u.ui.Fonts().Atlas();
  for (const Quad2D& q : quads) EXPECT_EQ(q.image.get(), atlas.get());
  EXPECT_EQ(quads.front().color, (Color{0, 0, 0, 0.4f}));
  EXPECT_EQ(quads.back().color, (Color{1, 1, 1, 1}));
  EXPECT_EQ(atlas->format, Image2D::Format::Alpha8);
  const std::uint64_t version = atlas->version;
  label.SetText("Tiedown");
  u.Frame();
  EXPECT_EQ(atlas->version, version) << "glyphs already in the atlas are not drawn again";

  // Moved, the letters go with the box; narrowed, the text wraps anew.
  const Vec2 before = u.ui.DrawList().Quads().back().corners[0];
  auto& rect = static_cast<UIRect&>(label.GetTransform());
  rect.SetAnchoredPosition({100, 1450});
  u.Frame();
  const Vec2 after = u.ui.DrawList().Quads().back().corners[0];
  EXPECT_NEAR(after.x - before.x, 100, 1e-3f);
  EXPECT_NEAR(after.y - before.y, -50, 1e-3f);
  label.SetText("Tie it down");
  u.Frame();
  ASSERT_EQ(label.Layout().Lines().size(), 1u);
  // Only the box changes here, not the text, so the label has to notice the new width by itself.
  rect.SetSizeDelta({200, 400});
  u.Frame();
  EXPECT_GT(label.Layout().Lines().size(), 1u);
}

}  // namespace
}  // namespace tiedown
