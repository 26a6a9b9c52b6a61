/*
 * Runs the message bus in a test world with listeners that write their name and the message's
 * number to one shared journal, so the journal's order is the order of delivery. Listeners
 * subscribe in their creation step and unsubscribe in their destruction step, so the fixture adds
 * the bus before any of them. Tests then hang a hook on a listener to subscribe, unsubscribe, send
 * or throw while a dispatch is under way.
 */
#include "core/EventManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestWorld.h"

namespace tiedown {
namespace {

using test::TestWorld;

/// Records what it receives into a shared journal and runs an optional reaction hook.
struct Listener : ManagedBehaviour, ISubscriber {
  // Stays null for a listener added without Make, so Reaction checks it before writing.
  std::vector<std::string>* journal = nullptr;
  std::function<void(Message)> onReaction;

  void OnCreate() override { SubscribeToBus(*this); }
  void OnDestruction() override { UnsubscribeFromBus(*this); }
  void Reaction(Message message, const MessageParameters&) override {
    // Written before the hook runs: a message sent from the hook lands behind the one that caused
    // it, and a hook that throws still leaves its entry.
    if (journal) journal->push_back(GetSceneObject().Name() + ":" + std::to_string(static_cast<int>(message)));
    if (onReaction) onReaction(message);
  }
};

class EventManagerTest : public ::testing::Test {
 protected:
  EventManagerTest() { world.Add<EventManager>(); }

  Listener& Make(const std::string& name) {
    Listener& l = world.Add<Listener>(name);
    l.journal = &journal;
    return l;
  }
  EventManager& Bus() { return EventManager::Instance().Get(); }

  TestWorld world;
  std::vector<std::string> journal;
};

TEST_F(EventManagerTest, DeliversInRegistrationOrderAndIgnoresDuplicatesAndStrangers) {
  Listener& a = Make("A");
  Make("B");
  world.Start();
  // A subscribed in its creation step and the next reference is empty, so neither call adds an
  // entry and the count stays at 2.
  Bus().AddSubscriber(RefTo<ISubscriber>(a));
  Bus().AddSubscriber(Ref<ISubscriber>());
  TestWorld other;
  // This world is never started, so the listener has not subscribed and its removal must leave A
  // and B in place.
  Listener& stranger = other.Add<Listener>();
  Bus().RemoveSubscriber(RefTo<ISubscriber>(stranger));
  EXPECT_EQ(Bus().Subscribers().size(), 2u);
  Bus().Event(Message::Home);
  EXPECT_EQ(journal, (std::vector<std::string>{"A:10", "B:10"}));
}

TEST_F(EventManagerTest, SubscriberAddedDuringDispatchReceivesThatMessageLast) {
  Listener& a = Make("A");
  Make("B");
  world.Start();
  a.onReaction = [&](Message m) {
    if (m == Message::Home) Make("Late");  // registers in its creation step, inside the call
  };
  Bus().Event(Message::Home);
  EXPECT_EQ(journal, (std::vector<std::string>{"A:10", "B:10", "Late:10"}));
}

TEST_F(EventManagerTest, NestedDispatchCompletesBeforeTheOuterOneGoesOn) {
  // The gameplay manager's answer to GameRestart is to send Home.
  Make("Level");
  Listener& gameplay = Make("Gameplay");
  Make("UI");
  Make("Ad");
  world.Start();
  // The check on GameRestart keeps the nested Home from sending again. Level and Gameplay get 30,
  // then Home (10) goes to all four, and only then do UI and Ad get 30.
  gameplay.onReaction = [&](Message m) {
    if (m == Message::GameRestart) Bus().Event(Message::Home);
  };
  Bus().Event(Message::GameRestart);
  EXPECT_EQ(journal, (std::vector<std::string>{"Level:30", "Gameplay:30", "Level:10", "Gameplay:10", "UI:10",
                                               "Ad:10", "UI:30", "Ad:30"}));
}

TEST_F(EventManagerTest, RemovalDuringDispatchPassesOverTheEntryThatMovesUp) {
  Listener& a = Make("A");
  Listener& b = Make("B");
  Make("C");
  world.Start();
  // A leaves index 0, B moves from 1 to 0, and the walk goes on to index 1, where C now stands.
  a.onReaction = [&](Message) { Bus().RemoveSubscriber(RefTo<ISubscriber>(a)); };
  (void)b;
  Bus().Event(Message::Home);
  EXPECT_EQ(journal, (std::vector<std::string>{"A:10", "C:10"}));
}

TEST_F(EventManagerTest, FailingReactionEndsThisAndTheEnclosingDispatch) {
  Listener& a = Make("A");
  Listener& b = Make("B");
  Make("C");
  world.Start();
  a.onReaction = [&](Message m) {
    if (m == Message::GameRestart) Bus().Event(Message::Home);
  };
  // The throw leaves the inner dispatch before C, passes through A's hook and ends the outer
  // dispatch before B, so C hears nothing and B never gets 30.
  b.onReaction = [&](Message m) {
    if (m == Message::Home) throw MissingReferenceError("test");
  };
  EXPECT_THROW(Bus().Event(Message::GameRestart), MissingReferenceError);
  EXPECT_EQ(journal, (std::vector<std::string>{"A:30", "A:10", "B:10"}));
}

TEST_F(EventManagerTest, UnregistersOnDestructionAtTheEndOfTheFrame) {
  Listener& a = Make("A");
  Make("B");
  world.Start();
  world.scene().Destroy(a.GetSceneObject());
  Bus().Event(Message::Home);  // still there until the frame ends
  world.Frame();
  Bus().Event(Message::Pause);
  EXPECT_EQ(journal, (std::vector<std::string>{"A:10", "B:10", "B:60"}));
}

// Only a subscriber whose destruction step failed before unregistering can be left behind;
// the dispatches after it must still reach everyone else.
TEST_F(EventManagerTest, ASubscriberDestroyedWithoutUnregisteringIsDroppedWithOneWarning) {
  // Replaces the step that would unsubscribe, so the bus keeps an entry whose object is gone.
  struct Careless : Listener {
    void OnDestruction() override { throw MissingReferenceError("failed before unregistering"); }
  };
  Careless& careless = world.Add<Careless>("Careless");
  careless.journal = &journal;
  Make("After");
  world.Frame();
  world.scene().Destroy(careless.GetSceneObject());
  world.Frame();
  Bus().Event(Message::Home);
  Bus().Event(Message::Home);
  EXPECT_EQ(journal, (std::vector<std::string>{"After:" + std::to_string(static_cast<int>(Message::Home)),
                                               "After:" + std::to_string(static_cast<int>(Message::Home))}));
  // One warning for two sends: the dead entry is off the list by the second, and After alone
  // remains.
  EXPECT_EQ(world.log().Count(LogLevel::Warning), 1);
  EXPECT_EQ(Bus().Subscribers().size(), 1u);
}

}  // namespace
}  // namespace tiedown
