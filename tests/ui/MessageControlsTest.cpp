/*
 * Tests the components that turn button and toggle input into messages. Each test adds its
 * controls under the UI root, calls Start to set them up, then drives the pointer, a toggle or the
 * component itself and compares what the world's listener heard. Effects beyond the messages are
 * checked too: windows opening and closing, the stored sound state, the sprite and the log.
 * Message checks look only past a remembered position in the heard list, so earlier messages don't
 * count.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "UiWorld.h"
#include "platform/ui/PointerDownTrigger.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiToggle.h"
#include "ui/ButtonMessage.h"
#include "ui/ToggleMessage.h"

namespace tiedown {
namespace {

using test::HeardMessage;
using test::UiWorld;

// GoogleTest makes a new fixture for each test, so heard messages and window states don't carry
// over from one to the next.
class MessageControlsTest : public ::testing::Test {
 public:
  MessageControlsTest() {
    w.AddWindow(WindowType::MainMenu);
    settings = &w.AddWindow(WindowType::Settings);
    w.ui->defaultWindow = WindowType::MainMenu;
  }
  SceneObject& Control(const char* name) { return w.world.scene().CreateObject(name, &w.root->GetTransform(), true); }
  // Takes an index and not an iterator, because the heard list may reallocate as it grows. With
  // from equal to the current size the result is empty.
  std::vector<HeardMessage> HeardSince(std::size_t from) const {
    return {w.listener->heard.begin() + static_cast<std::ptrdiff_t>(from), w.listener->heard.end()};
  }

  UiWorld w;
  Window* settings = nullptr;
};

TEST_F(MessageControlsTest, AButtonSendsItsMessageThenItsWindowThenItsElementEachWithItsParameters) {
  struct Case {
    Message message;
    WindowToggle window;
    UIElementToggle element;
    std::vector<HeardMessage> sent;
  };
  // The first case fills all three parts and expects three messages in that order. A part left at
  // its default sends nothing, so the second case gives one message and the third none.
  const Case cases[] = {
      {Message::GameRestart,
       {WindowType::Settings, false},
       {UIElementType::StartRideButton, true},
       {{Message::GameRestart},
        {Message::ToggleWindow, WindowType::Settings, UIElementType::None, false},
        {Message::ToggleUIElement, WindowType::None, UIElementType::StartRideButton, true}}},
      {Message::None, {WindowType::Settings, true}, {}, {{Message::ToggleWindow, WindowType::Settings, {}, true}}},
      {Message::None, {}, {}, {}},
  };
  std::vector<ButtonMessage*> buttons;
  for (const Case& c : cases) {
    SceneObject& o = Control("Button");
    o.AddComponent<UiButton>();
    ButtonMessage& b = o.AddComponent<ButtonMessage>();
    b.message = c.message;
    b.windowToggle = c.window;
    b.uiElementToggle = c.element;
    buttons.push_back(&b);
  }
  w.Start();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // Taken anew for each button, which leaves out messages from Start and from the cases before.
    const std::size_t from = w.listener->heard.size();
    buttons[i]->GetComponent<UiButton>()->PointerClicked();
    EXPECT_EQ(HeardSince(from), cases[i].sent) << "case " << i;
  }
}

// OnClick answers the press itself; OnRelease only the click that a release over it makes.
TEST_F(MessageControlsTest, TheReactionTypeChoosesThePointerEventThatSends) {
  SceneObject& down = Control("OnDown");
  down.AddComponent<UiButton>();
  PointerDownTrigger& existing = down.AddComponent<PointerDownTrigger>();
  // This entry plus the one ButtonMessage adds make the count of 2 below.
  existing.AddEntry();
  ButtonMessage& onDown = down.AddComponent<ButtonMessage>();
  onDown.reactionType = ButtonReactionType::OnClick;
  onDown.message = Message::Pause;
  SceneObject& bare = Control("NoTrigger");
  // No trigger and no button here: the component has to create its own trigger, which the ASSERT
  // checks before the pointer is used.
  ButtonMessage& addsOne = bare.AddComponent<ButtonMessage>();
  addsOne.reactionType = ButtonReactionType::OnClick;
  addsOne.message = Message::Unpause;
  SceneObject& up = Control("OnRelease");
  up.AddComponent<UiButton>();
  up.AddComponent<ButtonMessage>().message = Message::NextLevel;
  Control("NoButton").AddComponent<ButtonMessage>().message = Message::DeletaData;
  w.Start();

  EXPECT_EQ(existing.EntryCount(), 2u) << "the trigger's own entry stays";
  ASSERT_TRUE(bare.GetComponent<PointerDownTrigger>());
  const std::size_t from = w.listener->heard.size();
  existing.PointerPressed();
  bare.GetComponent<PointerDownTrigger>()->PointerPressed();
  up.GetComponent<UiButton>()->PointerPressed();
  // Press and release without a click send nothing for this button, so the list below holds just
  // the two OnClick messages.
  up.GetComponent<UiButton>()->PointerReleased();
  EXPECT_EQ(HeardSince(from), (std::vector<HeardMessage>{{Message::Pause}, {Message::Unpause}}));
  up.GetComponent<UiButton>()->PointerClicked();
  EXPECT_EQ(HeardSince(from).back(), HeardMessage{Message::NextLevel});
  w.world.Frame(UiWorld::kDt);
  EXPECT_EQ(w.world.log().Count(LogLevel::Error), 0) << "a button message without a button stays silent";
}

// This world has no audio manager: a control that tried to play would end its step.
TEST_F(MessageControlsTest, AControlOnAnInactiveObjectStillSendsButPlaysNoSound) {
  SceneObject& o = Control("Hidden");
  o.AddComponent<UiButton>();
  ButtonMessage& b = o.AddComponent<ButtonMessage>();
  b.message = Message::Home;
  b.sound = Sound::ButtonPress;
  w.Start();
  // Deactivated after Start, so the control was set up as an active one.
  o.SetActive(false);
  const std::size_t from = w.listener->heard.size();
  b.MessageSend();
  EXPECT_EQ(HeardSince(from), (std::vector<HeardMessage>{{Message::Home}}));
  o.SetActive(true);
  EXPECT_THROW(b.MessageSend(), MissingReferenceError) << "an active one asks the audio manager";
}

TEST_F(MessageControlsTest, AToggleSendsEveryChangeWithItsValueAndShowsItsSpriteFromThen) {
  SceneObject& sound = Control("SoundToggle");
  UiToggle& toggle = sound.AddComponent<UiToggle>();
  // Set before ToggleMessage is added, so the toggle starts on and the click below turns it off.
  toggle.SetIsOn(true);
  UiImage& image = Control("Icon").AddComponent<UiImage>();
  // Two separate pictures: shared pointers compare by address, which is enough to tell the sprites
  // apart.
  auto on = std::make_shared<Picture>(nullptr);
  auto off = std::make_shared<Picture>(nullptr);
  ToggleMessage& m = sound.AddComponent<ToggleMessage>();
  m.message = Message::ToggleSounds;
  m.image = RefTo(image);
  m.onSprite = on;
  m.offSprite = off;
  SceneObject& opener = Control("SettingsToggle");
  UiToggle& settingsToggle = opener.AddComponent<UiToggle>();
  opener.AddComponent<ToggleMessage>().windowType = WindowType::Settings;
  w.Start();
  w.world.Frame(UiWorld::kDt);
  EXPECT_EQ(image.picture, nullptr) << "no sprite before the first change";

  std::size_t from = w.listener->heard.size();
  toggle.PointerClicked();
  EXPECT_FALSE(toggle.IsOn());
  EXPECT_EQ(HeardSince(from), (std::vector<HeardMessage>{{Message::ToggleSounds, {}, {}, false}}));
  EXPECT_EQ(image.picture, off);
  EXPECT_EQ(w.data->SoundState(), 0) << "the store heard it";
  from = w.listener->heard.size();
  toggle.SetIsOn(false);
  EXPECT_EQ(HeardSince(from), std::vector<HeardMessage>{}) << "the same value sends nothing";
  EXPECT_EQ(image.picture, off);

  // This toggle has only a window type set, and its value decides between open and closed.
  settingsToggle.SetIsOn(true);
  EXPECT_TRUE(w.Open(*settings));
  settingsToggle.SetIsOn(false);
  EXPECT_FALSE(w.Open(*settings));
}

}  // namespace
}  // namespace tiedown
