/*
 * Checks how the UI manager turns bus messages and direct calls into open or closed windows, shown
 * elements, label texts and a raised or lowered blocker. Each test builds its own `UiWorld`, adds
 * windows and fills the manager's public fields before the first frame, because the manager
 * collects its windows and receives the first `Home` there. After that the tests send messages or
 * toggle windows, step time in frames of 0.1 s, and read active flags, listener calls and the
 * count of animating windows.
 */
#include "ui/UIManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "UiWorld.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiToggle.h"

namespace tiedown {
namespace {

using test::UiWorld;

// Windows without animation switch inside the reaction, so the table reads the result at once.
TEST(UIManagerReactionTest, EachMessageLeavesTheWindowsAndTheRideButtonAsTheGameNeeds) {
  // Every case gets all six windows, and all six are compared afterwards, so a window that a row
  // does not name must end closed.
  const WindowType kinds[] = {WindowType::MainMenu, WindowType::Gameplay, WindowType::GameOver,
                              WindowType::Victory,  WindowType::Settings, WindowType::Tutorial};
  using Open = std::vector<WindowType>;
  struct Case {
    const char* name;
    Message message;
    MessageParameters parameters;
    Open before;
    Open after;
    bool rideButton;  // shown afterwards; it is hidden before each case
  };
  // A missing bool reads as false, hence the close without one. Parameters keep their enum type: a
  // `WindowType` sent where a `UIElementType` is expected must not show the ride button.
  const Case cases[] = {
      {"Home", Message::Home, {}, {WindowType::Gameplay, WindowType::Settings}, {WindowType::MainMenu}, false},
      {"GameStart", Message::GameStart, {}, {WindowType::MainMenu, WindowType::Tutorial}, {WindowType::Gameplay}, true},
      {"Revive", Message::Revive, {}, {WindowType::GameOver}, {WindowType::Gameplay}, true},
      {"GameOver keeps others", Message::GameOver, {}, {WindowType::Gameplay, WindowType::Settings},
       {WindowType::GameOver, WindowType::Settings}, false},
      {"Victory", Message::Victory, {}, {WindowType::Gameplay}, {WindowType::Victory}, false},
      {"ToggleWindow open", Message::ToggleWindow, {EnumValue(WindowType::Settings), true}, {WindowType::MainMenu},
       {WindowType::MainMenu, WindowType::Settings}, false},
      {"ToggleWindow close", Message::ToggleWindow, {EnumValue(WindowType::Settings), false},
       {WindowType::MainMenu, WindowType::Settings}, {WindowType::MainMenu}, false},
      {"ToggleWindow without a bool closes", Message::ToggleWindow, {EnumValue(WindowType::Settings)},
       {WindowType::Settings}, {}, false},
      {"ToggleUIElement", Message::ToggleUIElement, {EnumValue(UIElementType::StartRideButton), true}, {}, {}, true},
      {"a window type is not an element type", Message::ToggleUIElement, {EnumValue(WindowType::MainMenu), true},
       {}, {}, false},
      {"Pause is not for the interface", Message::Pause, {}, {WindowType::Gameplay}, {WindowType::Gameplay}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiWorld w;
    std::map<WindowType, Window*> windows;
    for (WindowType k : kinds) windows[k] = &w.AddWindow(k);
    UIElement& ride = w.AddElement(UIElementType::StartRideButton);
    // Set before the first frame, since the first `Home` opens this window.
    w.ui->defaultWindow = WindowType::MainMenu;
    w.Start();
    // From a hidden start, a visible button at the end can only come from the message under test.
    ride.Toggle(false);
    // Sets all kinds, not just the listed ones, which also closes the main menu that the first
    // `Home` opened when a row does not want it.
    for (WindowType k : kinds) windows[k]->Toggle(std::find(c.before.begin(), c.before.end(), k) != c.before.end());
    w.Send(c.message, c.parameters);
    for (WindowType k : kinds)
      EXPECT_EQ(w.Open(*windows[k]), std::find(c.after.begin(), c.after.end(), k) != c.after.end())
          << "window " << static_cast<int>(k);
    EXPECT_EQ(ride.GetSceneObject().IsActiveSelf(), c.rideButton);
    EXPECT_FALSE(w.Blocked());
  }
}

TEST(UIManagerTest, StartRideHidesTheRideButtonAndHomeWritesTheStoredLevel) {
  UiWorld w;
  w.AddWindow(WindowType::MainMenu);
  UIElement& ride = w.AddElement(UIElementType::StartRideButton);
  SceneObject& label = w.world.scene().CreateObject("Level", &w.root->GetTransform(), true);
  // Assigned before `Start`, because the first `Home` already writes the label.
  w.ui->levelCounter = RefTo(label.AddComponent<TextLabel>());
  w.ui->defaultWindow = WindowType::MainMenu;
  w.Start();
  EXPECT_EQ(w.ui->levelCounter->Text(), "Level 1") << "the first launch's level, on the first Home";
  w.data->SetLevel(7);
  w.Send(Message::Home);
  EXPECT_EQ(w.ui->levelCounter->Text(), "Level 7");
  w.Send(Message::StartRide);
  EXPECT_FALSE(ride.GetSceneObject().IsActiveSelf());
}

TEST(UIManagerTest, CreationFindsEveryWindowClosesThemAndPutsTheBlockerLastAndDown) {
  UiWorld w;
  Window& menu = w.AddWindow(WindowType::MainMenu);
  // An inactive object between the menu and the inner window: a search that skipped inactive
  // branches would find one window instead of two.
  SceneObject& nested = w.world.scene().CreateObject("Nested", &menu.GetTransform(), true);
  nested.SetActive(false);
  SceneObject& inner = w.world.scene().CreateObject("Inner", &nested.GetTransform(), true);
  inner.AddComponent<Window>().windowType = WindowType::Shop;
  SceneObject& version = w.world.scene().CreateObject("Version", &w.root->GetTransform(), true);
  w.ui->versionTexts = {RefTo(version.AddComponent<TextLabel>())};
  // Starts the scene directly rather than through `w.Start()`, whose frame would go on to the
  // first `Home`; the flags below are those that creation leaves.
  w.world.scene().Start();
  EXPECT_EQ(w.ui->windows.size(), 2u) << "inactive ones included";
  EXPECT_FALSE(menu.GetSceneObject().IsActiveSelf());
  // Reads the window's own flag, so the inactive parent alone does not satisfy this; the manager
  // must have closed the window itself.
  EXPECT_FALSE(inner.IsActiveSelf());
  // The blocker was created before the menu and the version label, so it is the last child only if
  // the manager moved it.
  EXPECT_EQ(&w.root->GetTransform().Children().back()->GetSceneObject(), w.blocker);
  EXPECT_FALSE(w.Blocked());
  EXPECT_EQ(w.ui->versionTexts[0]->Text(), w.world.services().app.version);
  EXPECT_FALSE(w.world.services().app.version.empty());
}

TEST(UIManagerTest, MissingWindowsAndElementsAreNamedInTheLog) {
  UiWorld w;
  w.AddWindow(WindowType::MainMenu);
  w.ui->defaultWindow = WindowType::MainMenu;
  w.Start();
  // Drops anything logged during start-up, because the comparison below is against the complete
  // list of errors, in order.
  w.world.log().Clear();
  w.ui->ToggleWindow(WindowType::Shop, true);
  // A value without a name in the enum is reported by its number.
  w.ui->ToggleWindow(static_cast<WindowType>(55), true);
  // Without parameters the window type falls back to `None`, which is reported like any other type
  // that has no window.
  w.Send(Message::ToggleWindow);
  w.ui->ToggleUIElement(UIElementType::StartRideButton, true);
  EXPECT_EQ(w.world.log().Texts(LogLevel::Error),
            (std::vector<std::string>{"Got no window of type Shop", "Got no window of type 55",
                                      "Got no window of type None", "Got no element of type StartRideButton"}));
}

// The blocker is up exactly while some window animates; the windows' own timing is real time.
TEST(UIManagerTest, AClosingWindowWaitsForItsLongestAnimationInRealTimeWithTheBlockerUp) {
  UiWorld w;
  w.AddWindow(WindowType::MainMenu);
  // Two tweeners, 0.3 s on the window's own object and 0.5 s on a child; the window has to wait
  // for the longer.
  Window& settings = w.AddWindow(WindowType::Settings, {0.3f, 0.5f});
  w.ui->defaultWindow = WindowType::MainMenu;
  w.Start();
  // Opened behind the manager's back: no opening animation runs, so the count and the listener
  // calls below belong to the closing alone.
  settings.GetSceneObject().SetActive(true);
  std::vector<bool> told;
  settings.OnWindowChangeState.Add(&told, [&](bool v) { told.push_back(v); });
  // Stops game time, so only an animation and a wait that both run on real time can finish.
  w.world.time().SetTimeScale(0);
  w.world.Frame(UiWorld::kDt);

  settings.Toggle(false);
  EXPECT_TRUE(w.Blocked());
  EXPECT_EQ(w.ui->currentTweenWindowsAmount, 1);
  // Past the 0.3 s tweener but short of the 0.5 s one; closing now would mean that the window
  // followed the wrong tweener.
  w.Seconds(0.4f);
  EXPECT_TRUE(w.Open(settings)) << "still closing at 0.4 s";
  EXPECT_TRUE(w.Blocked());
  EXPECT_TRUE(told.empty());
  // 0.6 s in total, beyond the longest animation. The listener hears of the change only now, once,
  // with the new state.
  w.Seconds(0.2f);
  EXPECT_FALSE(w.Open(settings));
  EXPECT_FALSE(w.Blocked());
  EXPECT_EQ(w.ui->currentTweenWindowsAmount, 0);
  EXPECT_EQ(told, std::vector<bool>{false});
}

TEST(UIManagerTest, TheBlockerComesDownOnlyWhenTheLastAnimatingWindowCompletes) {
  UiWorld w;
  w.AddWindow(WindowType::MainMenu);
  Window& a = w.AddWindow(WindowType::Settings, {0.2f});
  Window& b = w.AddWindow(WindowType::Tutorial, {0.5f});
  w.ui->defaultWindow = WindowType::MainMenu;
  w.Start();
  w.Seconds(0.3f);
  // Both are made active directly, because `Toggle(false)` on a window that is already closed
  // starts no animation.
  a.GetSceneObject().SetActive(true);
  b.GetSceneObject().SetActive(true);
  a.Toggle(false);
  b.Toggle(false);
  EXPECT_EQ(w.ui->currentTweenWindowsAmount, 2);
  // At 0.3 s the 0.2 s window is done and the 0.5 s one is not, so the count falls from 2 to 1 and
  // the blocker has to stay.
  w.Seconds(0.3f);
  EXPECT_EQ(w.ui->currentTweenWindowsAmount, 1);
  EXPECT_TRUE(w.Blocked());
  w.Seconds(0.3f);
  EXPECT_EQ(w.ui->currentTweenWindowsAmount, 0);
  EXPECT_FALSE(w.Blocked());
}

// The one departure from the invariant: the player may act on the victory window at once.
TEST(UIManagerTest, VictoryLeavesTheBlockerDownWhileItsWindowsAnimateAndGameOverDoesNot) {
  struct Case {
    Message message;
    bool blockedWhileAnimating;
  };
  for (const Case& c : {Case{Message::Victory, false}, Case{Message::GameOver, true}}) {
    UiWorld w;
    w.AddWindow(WindowType::MainMenu);
    Window& gameplay = w.AddWindow(WindowType::Gameplay, {0.3f});
    Window& outcome = w.AddWindow(c.message == Message::Victory ? WindowType::Victory : WindowType::GameOver, {0.3f});
    w.ui->defaultWindow = WindowType::MainMenu;
    w.Start();
    w.Send(Message::GameStart);
    // Lets the 0.3 s opening of the gameplay window finish, so that the count below starts from
    // zero.
    w.Seconds(0.5f);
    w.Send(c.message);
    // One window closes and one opens. Victory counts both as well; it differs from game over only
    // in the blocker.
    EXPECT_EQ(w.ui->currentTweenWindowsAmount, 2);
    EXPECT_EQ(w.Blocked(), c.blockedWhileAnimating) << static_cast<int>(c.message);
    w.Seconds(0.5f);
    EXPECT_FALSE(w.Open(gameplay));
    EXPECT_TRUE(w.Open(outcome));
    EXPECT_EQ(w.ui->currentTweenWindowsAmount, 0);
    EXPECT_FALSE(w.Blocked());
  }
}

TEST(UIManagerTest, ToggleToTheCurrentStateOrWithoutAnimationTellsNoListener) {
  UiWorld w;
  w.AddWindow(WindowType::MainMenu);
  Window& plain = w.AddWindow(WindowType::Settings);
  Window& animated = w.AddWindow(WindowType::Tutorial, {0.2f});
  w.ui->defaultWindow = WindowType::MainMenu;
  w.Start();
  int told = 0;
  // Both windows share one counter, so a call from either shows up in `told`.
  for (Window* win : {&plain, &animated}) win->OnWindowChangeState.Add(&told, [&](bool) { ++told; });
  animated.Toggle(false);  // already closed
  EXPECT_EQ(w.ui->currentTweenWindowsAmount, 0);
  EXPECT_FALSE(w.Blocked());
  plain.Toggle(true);
  EXPECT_TRUE(w.Open(plain)) << "opens inside the call";
  plain.Toggle(false);
  EXPECT_FALSE(w.Open(plain));
  // Longer than the 0.2 s tween: an animation started by mistake would have ended and told its
  // listener by now.
  w.Seconds(0.3f);
  EXPECT_EQ(told, 0);
}

TEST(UIManagerTest, ActivateOnlyWindowOpensTheFirstOfTwoSharingTheTypeAndClosesNeither) {
  UiWorld w;
  Window& first = w.AddWindow(WindowType::MainMenu);
  Window& second = w.AddWindow(WindowType::MainMenu);
  Window& other = w.AddWindow(WindowType::Settings);
  w.Start();
  // With the second menu window and the settings window open, the call has three things to show:
  // it opens the first match, leaves the second as it is and closes the window of another type.
  second.GetSceneObject().SetActive(true);
  other.GetSceneObject().SetActive(true);
  w.ui->ActivateOnlyWindow(WindowType::MainMenu);
  EXPECT_TRUE(w.Open(first));
  EXPECT_TRUE(w.Open(second));
  EXPECT_FALSE(w.Open(other));
}

// A second Toggle while the first animates does not count the window twice: whichever
// completion comes second finds it unregistered and goes on.
TEST(UIManagerTest, AWindowToggledBackDuringItsAnimationEndsByTheCompletionThatRunsLast) {
  // `told` is the expected sequence of listener calls, true for opened and false for closed.
  struct Case {
    float inSeconds, outSeconds;
    std::vector<bool> told;
  };
  // The closing starts at 0.1 s. In the first case the opening ends at 0.2 s and tells true, then
  // the closing ends at 0.6 s and tells false. In the second the closing ends at 0.3 s and tells
  // false, and the end of the opening at 0.5 s adds no further call.
  const Case cases[] = {{0.2f, 0.5f, {true, false}}, {0.5f, 0.2f, {false}}};
  for (const Case& c : cases) {
    UiWorld w;
    w.AddWindow(WindowType::MainMenu);
    Window& win = w.AddWindow(WindowType::Settings, {c.inSeconds});
    w.ui->defaultWindow = WindowType::MainMenu;
    w.Start();
    // `AddWindow` gives both directions the same duration, so the closing one is replaced here to
    // make the two ends fall in a chosen order.
    win.GetComponent<UITweener>()->outTweens[0].duration = c.outSeconds;
    std::vector<bool> told;
    win.OnWindowChangeState.Add(&told, [&](bool v) {
      told.push_back(v);
      if (v) {
        EXPECT_TRUE(w.Open(win)) << "told of the opening while it closes";
      }
    });
    win.Toggle(true);
    w.world.Frame(UiWorld::kDt);
    win.Toggle(false);
    EXPECT_EQ(w.ui->currentTweenWindowsAmount, 1);
    // Runs to 0.9 s, past the end of both animations in either case.
    w.Seconds(0.8f);
    EXPECT_EQ(told, c.told) << "in " << c.inSeconds << " s, out " << c.outSeconds << " s";
    EXPECT_FALSE(w.Open(win));
    EXPECT_EQ(w.ui->currentTweenWindowsAmount, 0);
    EXPECT_FALSE(w.Blocked());
  }
}

// The settings toggles show the store one frame after the first, and the message their change
// sends stores the same value again, so nothing flips back.
TEST(UIManagerTest, SettingsTogglesFollowTheStoreFromTheFrameAfterTheFirst) {
  UiWorld w;
  w.AddWindow(WindowType::MainMenu);
  w.world.services().store->SetInt("FirstLaunch", 1);
  w.world.services().store->SetInt("MusicState", 0);
  w.world.services().store->SetInt("SoundState", 1);
  w.world.services().store->SetInt("VibrationState", 0);
  auto toggle = [&](const char* name, bool on) {
    SceneObject& o = w.world.scene().CreateObject(name, &w.root->GetTransform(), true);
    UiToggle& t = o.AddComponent<UiToggle>();
    t.SetIsOn(on);
    return RefTo(t);
  };
  // Each toggle starts opposite to its stored value (music 0, sound 1, vibration 0), so a match
  // below proves that the manager changed it.
  w.ui->togglesMusic = {toggle("Music", true), toggle("Music2", true)};
  w.ui->togglesSound = {toggle("Sound", false)};
  w.ui->togglesVibration = {toggle("Vibration", true)};
  w.ui->defaultWindow = WindowType::MainMenu;
  w.Start();
  EXPECT_TRUE(w.ui->togglesMusic[0]->IsOn()) << "not yet on the first frame";
  w.world.Frame(UiWorld::kDt);
  EXPECT_FALSE(w.ui->togglesMusic[0]->IsOn());
  EXPECT_FALSE(w.ui->togglesMusic[1]->IsOn());
  EXPECT_TRUE(w.ui->togglesSound[0]->IsOn());
  EXPECT_FALSE(w.ui->togglesVibration[0]->IsOn());

  w.data->SetMusicState(1);
  // One message has to reach both entries of the music list, not just the first.
  w.Send(Message::ToggleMusic, {true});
  EXPECT_TRUE(w.ui->togglesMusic[0]->IsOn());
  EXPECT_TRUE(w.ui->togglesMusic[1]->IsOn());
}

TEST(UIManagerTest, CoinLabelsShowTheBalanceAndTheListenerGoesWithTheManager) {
  UiWorld w;
  w.AddWindow(WindowType::MainMenu);
  SceneObject& label = w.world.scene().CreateObject("Coins", &w.root->GetTransform(), true);
  w.ui->coinCounters = {RefTo(label.AddComponent<TextLabel>())};
  w.ui->defaultWindow = WindowType::MainMenu;
  w.Start();
  EXPECT_EQ(w.ui->coinCounters[0]->Text(), "0");
  w.data->SetCoins(125);
  EXPECT_EQ(w.ui->coinCounters[0]->Text(), "125");
  // Compared as a difference, because other objects may listen to the same event.
  const std::size_t before = w.data->OnCoinsChange.Count();
  // Destroys the manager and its labels along with the root, so from here on only `w.data` is
  // read, which lives on another object.
  w.world.scene().Destroy(*w.root);
  w.world.Frame(UiWorld::kDt);
  EXPECT_EQ(w.data->OnCoinsChange.Count(), before - 1);
}

}  // namespace
}  // namespace tiedown
