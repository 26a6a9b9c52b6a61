#include <gtest/gtest.h>

#include "UiWorld.h"
#include "platform/ui/internal/InputBlocker.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiButton.h"

namespace tiedown {
namespace {

// The UI takes the pointer where it shows something that takes it; elsewhere the colliders
// get it, as if there were no UI.
TEST(UiPointerRoutingTest, TheTopmostUiUnderThePointerTakesItBeforeTheWorld) {
  test::UiWorld u;
  u.Recording(u.Panel("Back", {0, 0}, {500, 500}).GetSceneObject().AddComponent<test::PressRecorder>());
  u.Recording(u.Panel("Front", {200, 200}, {100, 100}).GetSceneObject().AddComponent<test::PressRecorder>());
  UiImage& hidden = u.Panel("Hidden", {600, 600}, {100, 100});
  hidden.GetSceneObject().SetActive(false);
  UiImage& disabled = u.Panel("Disabled", {800, 600}, {100, 100});
  disabled.SetEnabled(false);
  auto& label = u.Box("Caption", {600, 800}, {300, 100}).GetSceneObject().AddComponent<TextLabel>();
  label.SetText("Tap to play");
  u.world.Start();
  struct Case {
    const char* what;
    Vec2 at;
    test::Journal heard;
  };
  const Case cases[] = {
      {"the panel alone", {100, 100}, {"Back:press", "Back:click"}},
      {"the later sibling over the panel", {250, 250}, {"Front:press", "Front:click"}},
      {"no UI", {1000, 1000}, {"World:press", "World:click"}},
      {"an inactive panel", {650, 650}, {"World:press", "World:click"}},
      {"a disabled image", {850, 650}, {"World:press", "World:click"}},
      {"a label, which does not take the pointer", {700, 850}, {"World:press", "World:click"}},
  };
  for (const Case& c : cases) EXPECT_EQ(u.Tap(c.at), c.heard) << c.what;
}

// A label or an icon on a button passes the press to the button.
TEST(UiPointerRoutingTest, AGraphicUnderAControlGivesThePressToTheControl) {
  test::UiWorld u;
  UiImage& frame = u.Panel("Play", {100, 100}, {400, 200});
  auto& button = frame.GetSceneObject().AddComponent<UiButton>();
  int clicks = 0;
  button.Clicks().Add(&clicks, [&] { ++clicks; });
  u.Panel("Icon", {10, 10}, {50, 50}, &frame.GetTransform());
  u.world.Start();
  EXPECT_EQ(u.Tap({120, 120}), test::Journal{}) << "not the world";
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(u.ui.Pointer().Hovered().TryGet(), &frame.GetSceneObject());
}

TEST(UiPointerRoutingTest, AnActiveInputBlockerTakesEveryPress) {
  test::UiWorld u;
  // Drawn before the button and with no size: it blocks whatever its place in the tree.
  SceneObject& blocker = u.Box("Blocker", {0, 0}, {0, 0}).GetSceneObject();
  blocker.AddComponent<InputBlocker>();
  auto& button = u.Panel("Button", {100, 100}, {200, 100}).GetSceneObject().AddComponent<UiButton>();
  int clicks = 0;
  button.Clicks().Add(&clicks, [&] { ++clicks; });
  u.world.Start();
  EXPECT_EQ(u.Tap({150, 150}), test::Journal{});
  EXPECT_EQ(u.Tap({900, 900}), test::Journal{});
  EXPECT_EQ(clicks, 0);
  blocker.SetActive(false);
  EXPECT_EQ(u.Tap({900, 900}), (test::Journal{"World:press", "World:click"}));
  u.Tap({150, 150});
  EXPECT_EQ(clicks, 1);
}

// A press that began on the world stays with it when a blocker comes up mid-drag (a window
// animating open after a rope is picked up); the next press meets the blocker.
TEST(UiPointerRoutingTest, ADragThatBeganOnTheWorldOutlastsABlockerRaisedDuringIt) {
  test::UiWorld u;
  SceneObject& blocker = u.Box("Blocker", {0, 0}, {0, 0}).GetSceneObject();
  blocker.AddComponent<InputBlocker>();
  blocker.SetActive(false);
  u.world.Start();
  u.input().PointerDown({500, 500});
  EXPECT_EQ(u.Frame(), (test::Journal{"World:press"}));
  blocker.SetActive(true);
  u.input().PointerMove({520, 540});
  u.Frame();
  EXPECT_EQ(u.ui.Pointer().Hovered().TryGet(), u.worldHits.object.TryGet()) << "the drag still sees the world";
  u.input().PointerUp({520, 540});
  EXPECT_EQ(u.Frame(), (test::Journal{"World:click"}));
  EXPECT_EQ(u.Tap({500, 500}), test::Journal{}) << "a new press meets the blocker";
}

// Canvases stack by their sort order, whatever their order in the hierarchy.
TEST(UiPointerRoutingTest, AHigherSortOrderCanvasIsOnTop) {
  test::UiWorld u;
  u.Recording(u.Panel("Lower", {0, 0}, {100, 100}).GetSceneObject().AddComponent<test::PressRecorder>());
  auto& overlay = u.world.scene().CreateObject("Overlay", nullptr, true).AddComponent<UiCanvas>();
  overlay.sortOrder = -1;
  u.Recording(u.Panel("Upper", {0, 0}, {100, 100}, &overlay.GetTransform())
                  .GetSceneObject()
                  .AddComponent<test::PressRecorder>());
  u.world.Start();
  EXPECT_EQ(u.Tap({50, 50}), (test::Journal{"Lower:press", "Lower:click"})) << "sort order -1 is below 0";
  overlay.sortOrder = 1;
  EXPECT_EQ(u.Tap({50, 50}), (test::Journal{"Upper:press", "Upper:click"}));
}

}  // namespace
}  // namespace tiedown
