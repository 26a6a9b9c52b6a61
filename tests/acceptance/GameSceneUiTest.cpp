// The shipped scene's interface as a player reads it: every text on a button stands out from
// the button's face, and every text stays inside what it is drawn on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "Game.h"
#include "TempDir.h"
#include "platform/scene/UIRect.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiToggle.h"

namespace tiedown {
namespace {

// The least contrast of text to its background that reads for everyone (WCAG's AA level).
constexpr double kLeastContrast = 4.5;
// How far (reference pixels) a text's letters keep from the sides and from the top and bottom
// of the panel or face under them: a button's face is not much taller than its text.
constexpr Vec2 kEdgeMargin{24, 12};

// Relative luminance of an authored colour: its channels are sRGB.
double Luminance(Color c) {
  auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double Contrast(Color a, Color b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Color Over(Color top, Color under) {
  auto mix = [&](float t, float u) { return t * top.a + u * (1 - top.a); };
  return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), 1};
}

std::string Where(const SceneObject& o) {
  std::string path = o.Name();
  for (Transform* t = o.GetTransform().Parent(); t; t = t->Parent()) path = t->GetSceneObject().Name() + "/" + path;
  return path;
}

class GameSceneUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Game::Options o;
    o.assetDir = std::filesystem::path(TIEDOWN_SOURCE_DIR) / "assets";
    o.dataDir = data.Path();
    game = std::make_unique<Game>(o);
    ASSERT_TRUE(game->Load().Ok());
    ASSERT_TRUE(fonts.Open().Ok());
    for (Transform* root : game->GetScene().Roots()) {
      for (const auto& canvas : root->GetSceneObject().FindAllInSubtree<UiCanvas>(SubtreeSearch::IncludeInactive))
        Lay(canvas->GetSceneObject(), Rect{{0, 0}, canvas->referenceSize}, true);
    }
  }
  void TearDown() override {
    if (game) game->Quit();
  }

  // Every element's rectangle at rest, hidden windows included, as the layout would give it.
  void Lay(const SceneObject& o, const Rect& parent, bool isCanvas) {
    const auto* rect = dynamic_cast<const UIRect*>(&o.GetTransform());
    const Rect own = rect && !isCanvas ? rect->LayoutIn(parent) : parent;
    rects[&o] = own;
    for (Transform* child : o.GetTransform().Children()) Lay(child->GetSceneObject(), own, false);
  }

  // The nearest visible image at or above `o`: what its text is drawn on.
  const UiImage* Backdrop(const SceneObject& o) const {
    for (const Transform* t = &o.GetTransform(); t; t = t->Parent()) {
      auto image = t->GetSceneObject().GetComponent<UiImage>();
      if (image && image->color.a > 0) return image.TryGet();
    }
    return nullptr;
  }

  // What a text's letters must stay inside: the image under it, else its canvas (the screen).
  const SceneObject& Surface(const SceneObject& o) const {
    if (const UiImage* image = Backdrop(o)) return image->GetSceneObject();
    const Transform* t = &o.GetTransform();
    while (t->Parent() && !t->GetSceneObject().GetComponent<UiCanvas>()) t = t->Parent();
    return t->GetSceneObject();
  }

  std::vector<Ref<TextLabel>> Labels() const {
    std::vector<Ref<TextLabel>> out;
    for (Transform* root : game->GetScene().Roots())
      for (auto& l : root->GetSceneObject().FindAllInSubtree<TextLabel>(SubtreeSearch::IncludeInactive))
        out.push_back(l);
    return out;
  }

  test::TempDir data;
  std::unique_ptr<Game> game;
  FontLibrary fonts;
  std::map<const SceneObject*, Rect> rects;
};

// Each text under a button or a toggle against the face it sits on; a see-through face is
// judged at its worst, over black and over white.
TEST_F(GameSceneUiTest, EveryButtonsTextStandsOutFromItsFace) {
  int checked = 0;
  for (const auto& label : Labels()) {
    const SceneObject& o = label->GetSceneObject();
    bool onControl = false;
    for (const Transform* t = &o.GetTransform(); t && !onControl; t = t->Parent())
      onControl = t->GetSceneObject().GetComponent<UiButton>() || t->GetSceneObject().GetComponent<UiToggle>();
    if (!onControl) continue;
    const UiImage* face = Backdrop(o);
    ASSERT_NE(face, nullptr) << Where(o) << " has nothing under it";
    double ratio = 1e9;
    for (Color under : {Color{0, 0, 0, 1}, Color{1, 1, 1, 1}}) {
      const Color back = Over(face->color, under);
      ratio = std::min(ratio, Contrast(Over(label->color, back), back));
    }
    EXPECT_GE(ratio, kLeastContrast) << Where(o) << " \"" << label->Text() << "\" on " << Where(face->GetSceneObject());
    ++checked;
  }
  EXPECT_GT(checked, 20) << "the scene's buttons were not found";
}

// A heading that wraps runs out of its panel's top; a label wider than its button runs over
// the button's edge. Every letter keeps a margin inside the panel or face it is drawn on (the
// screen, for texts over the scene), and every text fits its own box.
TEST_F(GameSceneUiTest, EveryTextFitsItsBoxAndKeepsClearOfItsPanelsEdge) {
  int checked = 0;
  for (const auto& label : Labels()) {
    const SceneObject& o = label->GetSceneObject();
    if (label->Text().empty() || !rects.contains(&o)) continue;
    const Rect box = rects.at(&o);
    const TextLayout& layout = label->Measure(fonts, box);
    SCOPED_TRACE(Where(o) + " \"" + label->Text() + "\"");
    EXPECT_LE(layout.Size().y, box.Height() + 0.5f) << layout.Lines().size() << " lines";
    const SceneObject& under = Surface(o);
    const Rect edge{rects.at(&under).min + kEdgeMargin, rects.at(&under).max - kEdgeMargin};
    Rect ink{{1e9f, 1e9f}, {-1e9f, -1e9f}};
    for (const auto& glyph : layout.Glyphs()) {
      if (glyph.width == 0) continue;
      ink = {{std::min(ink.min.x, glyph.quad.min.x), std::min(ink.min.y, glyph.quad.min.y)},
             {std::max(ink.max.x, glyph.quad.max.x), std::max(ink.max.y, glyph.quad.max.y)}};
    }
    if (ink.min.x > ink.max.x) continue;  // nothing but spaces
    EXPECT_TRUE(edge.Contains(ink.min) && edge.Contains(ink.max))
        << "the letters span (" << ink.min.x << ", " << ink.min.y << ")-(" << ink.max.x << ", " << ink.max.y
        << "), nearer than " << kEdgeMargin.x << " x " << kEdgeMargin.y << " px to the edge of " << Where(under);
    ++checked;
  }
  EXPECT_GT(checked, 30) << "the scene's texts were not found";
}

}  // namespace
}  // namespace tiedown
