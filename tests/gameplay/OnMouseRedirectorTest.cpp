/*
 * Checks that mouse events given to a redirector arrive at a component on its target object, and
 * that the try-out receiver logs a press. SendAll calls the seven handlers directly, with no
 * pointer or physics involved, and Journal notes which ones ran and in what order.
 */
#include "gameplay/OnMouseRedirector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestWorld.h"

namespace tiedown {
namespace {

struct Inert : Component {};

/// A rope stand-in: journals each event by its name.
struct Journal : Component, IMouseEvent {
  std::vector<std::string> events;
  void OnMouseDown() override { events.push_back("Down"); }
  void OnMouseDrag() override { events.push_back("Drag"); }
  void OnMouseEnter() override { events.push_back("Enter"); }
  void OnMouseExit() override { events.push_back("Exit"); }
  void OnMouseOver() override { events.push_back("Over"); }
  void OnMouseUp() override { events.push_back("Up"); }
  void OnMouseUpAsButton() override { events.push_back("UpAsButton"); }
};

// The forwarding test's expected list follows this order, so a lost, doubled or crossed-over event
// shows up as a difference; change the two together.
void SendAll(IMouseEvent& e) {
  e.OnMouseDown();
  e.OnMouseDrag();
  e.OnMouseEnter();
  e.OnMouseExit();
  e.OnMouseOver();
  e.OnMouseUp();
  e.OnMouseUpAsButton();
}

TEST(OnMouseRedirectorTest, ForwardsEachEventToTheTargetsFirstReceiverOrToNothing) {
  test::TestWorld world;
  SceneObject& rope = world.scene().CreateObject("Rope");
  rope.AddComponent<Inert>();  // not a receiver: skipped
  Journal& first = rope.AddComponent<Journal>();
  Journal& second = rope.AddComponent<Journal>();
  SceneObject& plain = world.scene().CreateObject("Plain");
  // The redirector sits on an object of its own, so the rope can hear the events only through the
  // target reference.
  OnMouseRedirector& toRope = world.Add<OnMouseRedirector>("Handle");
  toRope.target = rope.SelfRef();
  OnMouseRedirector& toPlain = world.Add<OnMouseRedirector>("Stray");
  toPlain.target = plain.SelfRef();
  world.Start();

  SendAll(toRope);
  EXPECT_EQ(first.events, (std::vector<std::string>{"Down", "Drag", "Enter", "Exit", "Over", "Up", "UpAsButton"}));
  EXPECT_TRUE(second.events.empty()) << "only the first receiver";
  SendAll(toPlain);  // a target without a receiver: nothing happens, nothing is logged
  EXPECT_EQ(world.log().Count(LogLevel::Error), 0);
}

TEST(OnMouseRedirectorTest, TheTryOutReceiverLogsItsPress) {
  test::TestWorld world;
  MouseRedirectorTest& tryOut = world.scene().CreateObject("TryOut").AddComponent<MouseRedirectorTest>();
  // All seven events go out but one text is expected, so the other six must add nothing at Info
  // level.
  SendAll(tryOut);
  EXPECT_EQ(world.log().Texts(LogLevel::Info), std::vector<std::string>{"MouseDown_FromInterface"});
}

}  // namespace
}  // namespace tiedown
