/*
 * Builds SDL events by hand and checks how the translator turns them into pointer and key state,
 * and into pause and quit requests. Pointer and key changes land in an InputState that stays the
 * same across a test's pumps, while pause and quit come back in a new WindowEvents from each pump.
 * Down and up marks last until EndFrame, so a test calls it where an earlier press must not pass
 * for a new one.
 */
#include "platform/window/SdlEventTranslator.h"

#include <gtest/gtest.h>

#include "platform/app/InputState.h"

namespace tiedown {
namespace {

// Positions are in window units with y growing downwards. SDL_Event is a union, so the type
// decides which part is filled. A `which` of SDL_TOUCH_MOUSEID marks a mouse event that SDL made
// from a touch.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
  } else {
    e.button.x = x;
    e.button.y = y;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
  }
  return e;
}

// Finger positions are fractions of the window, from 0 to 1, so (0.5, 0.5) is its centre.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode key, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

SDL_Event Window(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  return e;
}

// A HiDPI window of 500 x 480 units (1000 x 960 pixels): the view is 540 x 960 pixels in the
// middle, 270 x 480 units, with bars of 115 units left and right.
class SdlEventTranslatorTest : public ::testing::Test {
 protected:
  // The view shows 1080 x 1920 at half size in pixels, and a unit is 2 pixels, so a unit is 4
  // reference points: x becomes (x - 115) * 4 and y, turned upwards, (480 - y) * 4.
  SdlEventTranslatorTest() { translator.SetSizes({500, 480}, {1000, 960}, {1080, 1920}); }
  WindowEvents Pump(std::initializer_list<SDL_Event> events) {
    WindowEvents out;
    translator.BeginPump();
    for (const SDL_Event& e : events) translator.Translate(e, input, out);
    return out;
  }
  SdlEventTranslator translator;
  InputState input;
};

TEST_F(SdlEventTranslatorTest, MouseDragInReferencePointsHeldAtTheViewsEdge) {
  Pump({Mouse(SDL_MOUSEBUTTONDOWN, 250, 240)});
  EXPECT_TRUE(input.PointerWentDown());
  EXPECT_EQ(input.PointerPosition(), Vec2(540, 960)) << "the window's centre is the screen's";
  Pump({Mouse(SDL_MOUSEMOTION, 115, 480)});
  EXPECT_EQ(input.PointerPosition(), Vec2(0, 0)) << "bottom-left corner of the view";
  // x gives (10 - 115) * 4 = -420, held at 0, and y gives (480 + 50) * 4 = 2120, held at 1920.
  Pump({Mouse(SDL_MOUSEMOTION, 10, -50)});
  EXPECT_EQ(input.PointerPosition(), Vec2(0, 1920)) << "beyond the view, held at its edge";
  Pump({Mouse(SDL_MOUSEBUTTONUP, 385, 0)});
  EXPECT_TRUE(input.PointerWentUp());
  EXPECT_FALSE(input.PointerHeld());
  EXPECT_EQ(input.PointerPosition(), Vec2(1080, 1920));
}

TEST_F(SdlEventTranslatorTest, APressInTheBarsIsNoPressAndItsReleaseNoRelease) {
  // x 50 is in the left bar, which ends at 115. The release is over the view but follows no
  // accepted press, so it is ignored too. No EndFrame runs in between, so the checks cover both
  // pumps.
  Pump({Mouse(SDL_MOUSEBUTTONDOWN, 50, 240)});
  Pump({Mouse(SDL_MOUSEBUTTONUP, 250, 240)});
  EXPECT_FALSE(input.PointerWentDown());
  EXPECT_FALSE(input.PointerWentUp());
  EXPECT_FALSE(input.PointerHeld());
}

TEST_F(SdlEventTranslatorTest, TheFirstFingerIsThePointerAndEverythingElseWaits) {
  Pump({Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f)});
  EXPECT_TRUE(input.PointerWentDown());
  EXPECT_EQ(input.PointerPosition(), Vec2(540, 960));
  input.EndFrame();
  // A second finger, the mouse, and SDL's mouse made from a touch change nothing.
  Pump({Finger(SDL_FINGERDOWN, 8, 0.3f, 0.3f), Finger(SDL_FINGERMOTION, 8, 0.3f, 0.2f),
        Mouse(SDL_MOUSEBUTTONDOWN, 200, 100), Mouse(SDL_MOUSEMOTION, 200, 120), Finger(SDL_FINGERUP, 8, 0.3f, 0.2f),
        Mouse(SDL_MOUSEMOTION, 10, 10, SDL_TOUCH_MOUSEID)});
  EXPECT_FALSE(input.PointerWentDown());
  EXPECT_FALSE(input.PointerWentUp());
  EXPECT_EQ(input.PointerPosition(), Vec2(540, 960));
  // 0.77 * 500 = 385 is the view's right edge, and (480 - 0.25 * 480) * 4 = 1440. Finger 7 still
  // moves the pointer, so lifting finger 8 did not end the press.
  Pump({Finger(SDL_FINGERMOTION, 7, 0.77f, 0.25f), Finger(SDL_FINGERUP, 7, 0.77f, 0.25f)});
  EXPECT_TRUE(input.PointerWentUp());
  EXPECT_NEAR(input.PointerPosition().x, 1080, 1e-3f);
  EXPECT_NEAR(input.PointerPosition().y, 1440, 1e-3f);
}

TEST_F(SdlEventTranslatorTest, KeysByNameWithoutRepeats) {
  Pump({Key(SDL_KEYDOWN, SDLK_ESCAPE), Key(SDL_KEYDOWN, SDLK_TAB), Key(SDL_KEYDOWN, SDLK_d)});
  EXPECT_TRUE(input.KeyWentDown("Escape"));
  EXPECT_TRUE(input.KeyWentDown("Tab"));
  EXPECT_TRUE(input.KeyWentDown("D"));
  // Clears the first press of D, so that the check below sees only what the repeat does.
  input.EndFrame();
  Pump({Key(SDL_KEYDOWN, SDLK_d, true), Key(SDL_KEYUP, SDLK_TAB)});
  EXPECT_FALSE(input.KeyWentDown("D")) << "a held key's auto-repeat is not a new press";
  EXPECT_TRUE(input.KeyHeld("D"));
  EXPECT_FALSE(input.KeyHeld("Tab"));
}

TEST_F(SdlEventTranslatorTest, HidingPausesShowingResumesAndClosingQuits) {
  struct Case {
    const char* what;
    std::initializer_list<SDL_Event> events;
    std::optional<bool> paused;
    bool quit;
  };
  // The cases run in order on one translator, so each starts from the state the last one left.
  // `paused` is set only when a pump ends in a different state: hiding a minimised window reports
  // nothing, and neither does hiding and showing within one pump.
  const Case cases[] = {
      {"minimised", {Window(SDL_WINDOWEVENT_MINIMIZED)}, true, false},
      {"hidden while minimised: still paused", {Window(SDL_WINDOWEVENT_HIDDEN)}, std::nullopt, false},
      {"restored", {Window(SDL_WINDOWEVENT_RESTORED)}, false, false},
      {"away and back within one pump", {Window(SDL_WINDOWEVENT_HIDDEN), Window(SDL_WINDOWEVENT_SHOWN)}, std::nullopt,
       false},
      {"a phone's app sent to the background", {SDL_Event{SDL_APP_WILLENTERBACKGROUND}}, true, false},
      {"and back", {SDL_Event{SDL_APP_DIDENTERFOREGROUND}}, false, false},
      {"the window closed", {Window(SDL_WINDOWEVENT_CLOSE)}, std::nullopt, true},
      {"the app told to quit", {SDL_Event{SDL_QUIT}}, std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const WindowEvents out = Pump(c.events);
    EXPECT_EQ(out.paused, c.paused);
    EXPECT_EQ(out.quit, c.quit);
  }
}

}  // namespace
}  // namespace tiedown
