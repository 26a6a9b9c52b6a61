/*
 * Checks buttons, toggles, press triggers and the back key by putting pointer and key events into
 * a small running scene and looking at what listeners heard or what was drawn. Each test builds
 * its own world with its controls and starts it. An event reaches a control when a frame runs, so
 * the expectations come after Frame or Tap. Listeners are added under an owner address, which is
 * also what removes them.
 */
#include <gtest/gtest.h>

#include "UiWorld.h"
#include "platform/ui/internal/InputBlocker.h"
#include "platform/ui/PointerDownTrigger.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiToggle.h"

namespace tiedown {
namespace {

// The button covers 100..300 by 100..200 of the canvas, so kOn is inside it and kOff is not. The
// counting listener's owner is `this`, the address a test gives to Remove. The world is already
// started when the constructor returns, so tests change the button on a running scene.
struct ButtonWorld : test::UiWorld {
  UiButton* button = nullptr;
  int clicks = 0;
  ButtonWorld() {
    UiImage& image = Panel("Button", {100, 100}, {200, 100});
    button = &image.GetSceneObject().AddComponent<UiButton>();
    button->Clicks().Add(this, [this] { ++clicks; });
    world.Start();
  }
};

constexpr Vec2 kOn{150, 150}, kOff{600, 600};

// A click is a press on the button and a release over it; every other path clicks nothing.
TEST(UiControlsTest, AButtonClicksOnlyOnAReleaseOverItAfterAPressOnIt) {
  struct Path {
    const char* what;
    std::vector<Vec2> held;  // down at the first, moves through the rest
    Vec2 release;
    int clicks;
  };
  const Path paths[] = {
      {"press and release on it", {kOn}, kOn, 1},
      {"pressed, dragged off, released off", {kOn, kOff}, kOff, 0},
      {"pressed off, dragged on, released on", {kOff, kOn}, kOn, 0},
      {"pressed, dragged off and back, released on", {kOn, kOff, kOn}, kOn, 1},
  };
  for (const Path& p : paths) {
    ButtonWorld u;
    u.input().PointerDown(p.held.front());
    u.Frame();
    // A frame after each move shows the button the pointer leaving and coming back as separate
    // steps: the last path spends one frame at (600, 600) before it returns to (150, 150).
    for (std::size_t i = 1; i < p.held.size(); ++i) {
      u.input().PointerMove(p.held[i]);
      u.Frame();
    }
    u.input().PointerUp(p.release);
    u.Frame();
    EXPECT_EQ(u.clicks, p.clicks) << p.what;
  }
}

TEST(UiControlsTest, ANonInteractableButtonNeverClicksYetKeepsThePointerFromTheWorld) {
  ButtonWorld u;
  u.button->interactable = false;
  // The world object lies under every point, so an empty journal shows that the non-interactable
  // button still took the press.
  EXPECT_EQ(u.Tap(kOn), test::Journal{});
  EXPECT_EQ(u.clicks, 0);
  u.button->Press();
  EXPECT_EQ(u.clicks, 0) << "not from code either";
  u.button->interactable = true;
  u.Tap(kOn);
  EXPECT_EQ(u.clicks, 1);
}

TEST(UiControlsTest, ARemovedClickListenerIsNoLongerTold) {
  ButtonWorld u;
  int other = 0;
  u.button->Clicks().Add(&other, [&] { ++other; });
  // `&u` is the owner the constructor registered with, so this drops the first listener and leaves
  // the one held under `&other`.
  u.button->Clicks().Remove(&u);
  u.Tap(kOn);
  EXPECT_EQ(u.clicks, 0);
  EXPECT_EQ(other, 1);
}

// Held down under the pointer, the button shrinks about its pivot and darkens; dragged off,
// it shows at rest again.
TEST(UiControlsTest, AHeldButtonIsDrawnPressedWhileThePointerIsOverIt) {
  ButtonWorld u;
  u.button->GetComponent<UiImage>()->color = {1, 1, 1, 1};
  u.button->pressedTint = {0.5f, 0.5f, 0.5f, 1};
  u.input().PointerDown(kOn);
  u.Frame();
  ASSERT_EQ(u.ui.DrawList().Quads().size(), 1u);
  const Quad2D pressed = u.ui.DrawList().Quads()[0];
  // 200 * 0.94 is 188, so 12 units go, 6 from each side, and the left edge moves from 100 to 106.
  // Panel puts the rectangle's pivot at its lower left; a shrink about that point would leave the
  // edge at 100.
  EXPECT_NEAR(pressed.corners[2].x - pressed.corners[0].x, 200 * 0.94f, 1e-3f);
  EXPECT_NEAR(pressed.corners[0].x, 100 + 200 * 0.03f, 1e-3f) << "about the centre";
  EXPECT_FLOAT_EQ(pressed.color.r, 0.5f);
  u.input().PointerMove(kOff);
  u.Frame();
  const Quad2D away = u.ui.DrawList().Quads()[0];
  EXPECT_NEAR(away.corners[2].x - away.corners[0].x, 200, 1e-3f);
  EXPECT_FLOAT_EQ(away.color.r, 1);
}

TEST(UiControlsTest, AToggleTellsEveryChangeFromCodeOrClickAndShowsItsGraphics) {
  test::UiWorld u;
  UiImage& image = u.Panel("Toggle", {100, 100}, {200, 100});
  auto& toggle = image.GetSceneObject().AddComponent<UiToggle>();
  SceneObject& on = u.world.scene().CreateObject("On", &image.GetTransform(), true);
  SceneObject& off = u.world.scene().CreateObject("Off", &image.GetTransform(), true);
  toggle.onGraphic = on.SelfRef();
  toggle.offGraphic = off.SelfRef();
  std::vector<bool> told;
  toggle.Changes().Add(&told, [&](bool value) { told.push_back(value); });
  u.world.Start();
  EXPECT_FALSE(on.IsActiveSelf()) << "graphics follow the value from creation";
  EXPECT_TRUE(off.IsActiveSelf());

  toggle.SetIsOn(true);
  toggle.SetIsOn(true);  // the value it has: nobody is told
  EXPECT_EQ(told, std::vector<bool>{true});
  EXPECT_TRUE(on.IsActiveSelf());
  EXPECT_FALSE(off.IsActiveSelf());

  u.Tap(kOn);
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
  EXPECT_FALSE(toggle.IsOn());

  toggle.interactable = false;
  u.Tap(kOn);
  EXPECT_FALSE(toggle.IsOn()) << "a tap does not flip a non-interactable toggle";
  // The ignored tap left the value at false, so this is a real change and adds a third entry.
  toggle.SetIsOn(true);
  EXPECT_EQ(told, (std::vector<bool>{true, false, true})) << "code still does";
}

TEST(UiControlsTest, APointerDownTriggerRunsItsEntriesOnThePressWhereverTheReleaseGoes) {
  test::UiWorld u;
  auto& trigger = u.Panel("Hint", {100, 100}, {200, 100}).GetSceneObject().AddComponent<PointerDownTrigger>();
  std::vector<int> calls;
  trigger.AddEntry().callbacks.Add(&calls, [&] { calls.push_back(1); });
  trigger.AddEntry().callbacks.Add(&calls, [&] { calls.push_back(2); });
  u.world.Start();
  u.input().PointerDown(kOn);
  u.Frame();
  EXPECT_EQ(calls, (std::vector<int>{1, 2})) << "before any release";
  u.input().PointerUp(kOff);
  u.Frame();
  EXPECT_EQ(calls.size(), 2u);
}

// Escape is a phone's back button: the first active back control in hierarchy order.
TEST(UiControlsTest, TheBackKeyPressesTheFirstActiveBackControl) {
  test::UiWorld u;
  std::vector<std::string> pressed;
  auto backButton = [&](const std::string& name) -> UiButton& {
    auto& b = u.Panel(name, {0, 0}, {10, 10}).GetSceneObject().AddComponent<UiButton>();
    b.backControl = true;
    // `name` is captured by copy because the parameter refers to a temporary string that is gone
    // before the click.
    b.Clicks().Add(&pressed, [&pressed, name] { pressed.push_back(name); });
    return b;
  };
  UiButton& closedWindow = backButton("ClosedWindowBack");
  backButton("SettingsBack");
  backButton("MenuBack");
  closedWindow.GetSceneObject().SetActive(false);
  u.world.Start();
  auto escape = [&] {
    u.input().KeyDown("Escape");
    u.Frame();
    // The release comes after the frame, so the next escape() is a fresh key down and not a key
    // still held.
    u.input().KeyUp("Escape");
  };
  escape();
  EXPECT_EQ(pressed, std::vector<std::string>{"SettingsBack"});

  auto& blocker = u.Box("Blocker", {0, 0}, {0, 0}).GetSceneObject().AddComponent<InputBlocker>();
  escape();
  EXPECT_EQ(pressed.size(), 1u) << "an input blocker takes the back key too";
  blocker.GetSceneObject().SetActive(false);
  // No key goes down in this frame: the press that the blocker took is not handed on once the
  // blocker is gone.
  u.Frame();
  EXPECT_EQ(pressed.size(), 1u) << "only a key going down presses";
}

}  // namespace
}  // namespace tiedown
