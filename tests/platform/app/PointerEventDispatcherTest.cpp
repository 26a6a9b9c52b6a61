/*
 * Feeds pointer input to the dispatcher and checks which object receives which events, and in what
 * order. Each test changes the input state, then runs one frame; the dispatcher asks the hit test
 * what lies under the pointer and calls the recorder there, which writes to the journal. Input set
 * before a frame therefore shows up in that frame's events.
 */
#include "platform/app/PointerEventDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestWorld.h"

namespace tiedown {
namespace {

/// A plain component (as a redirector is) that journals every pointer event as "Name:event".
struct Recorder : Component, IPointerReceiver {
  std::vector<std::string>* journal = nullptr;
  bool destroyOnPress = false;
  void Note(const char* what) { journal->push_back(GetSceneObject().Name() + ":" + what); }
  void PointerPressed() override {
    Note("press");
    // Destroys the object while the dispatcher is still delivering events to it; it goes away only
    // at the end of the frame.
    if (destroyOnPress) GetScene().Destroy(GetSceneObject());
  }
  void PointerDragged() override { Note("drag"); }
  void PointerEntered() override { Note("enter"); }
  void PointerLeft() override { Note("leave"); }
  void PointerOver() override { Note("over"); }
  void PointerReleased() override { Note("release"); }
  void PointerClicked() override { Note("click"); }
};

/// A strip of screen: x below 100 is A, below 200 is B, the rest is empty.
struct StripHitTest : IPointerHitTest {
  Ref<SceneObject> a, b;
  // Only x matters: 50 gives A, 150 gives B, and 500 gives an empty handle, meaning nothing is
  // under the pointer.
  Ref<SceneObject> ObjectUnder(Scene&, Vec2 screen) override {
    return screen.x < 100 ? a : screen.x < 200 ? b : Ref<SceneObject>();
  }
};

struct PointerWorld {
  std::vector<std::string> journal;
  test::TestWorld world;
  StripHitTest hits;
  // Declared after the world and the hit test because it is built from both; the handles in the
  // hit test are filled in later, by the constructor.
  PointerEventDispatcher dispatcher{world.services().input, hits};
  Recorder* a = nullptr;
  Recorder* b = nullptr;
  PointerWorld() {
    world.services().pointerEvents = &dispatcher;
    a = &world.scene().CreateObject("A").AddComponent<Recorder>();
    b = &world.scene().CreateObject("B").AddComponent<Recorder>();
    a->journal = b->journal = &journal;
    hits.a = a->GetSceneObject().SelfRef();
    hits.b = b->GetSceneObject().SelfRef();
  }
  InputState& input() { return world.services().input; }
  std::vector<std::string> Frame() {
    // Clearing first makes the returned list hold this frame's events alone.
    journal.clear();
    world.Frame();
    return journal;
  }
  // Members are destroyed in reverse order, so the dispatcher goes before the world; unhooking it
  // here keeps the world's teardown from using a dangling pointer.
  ~PointerWorld() { world.services().pointerEvents = nullptr; }
};

using Events = std::vector<std::string>;

TEST(PointerEventDispatcherTest, HoverPressDragAndReleaseReachTheRightObjects) {
  PointerWorld p;
  p.input().PointerMove({50, 0});
  EXPECT_EQ(p.Frame(), (Events{"A:enter", "A:over"}));
  // The pointer is already over A, so the frame repeats the over event but not the enter event.
  p.input().PointerDown({50, 0});
  EXPECT_EQ(p.Frame(), (Events{"A:over", "A:press"}));
  p.input().PointerMove({150, 0});
  EXPECT_EQ(p.Frame(), (Events{"A:leave", "B:enter", "B:over", "A:drag"})) << "the drag stays with what was pressed";
  p.input().PointerUp({150, 0});
  EXPECT_EQ(p.Frame(), (Events{"B:over", "A:release"})) << "released elsewhere: no click";
  p.input().PointerDown({150, 0});
  p.input().PointerUp({150, 0});
  EXPECT_EQ(p.Frame(), (Events{"B:over", "B:press", "B:release", "B:click"})) << "down and up in one frame";
  p.input().PointerMove({500, 0});
  EXPECT_EQ(p.Frame(), (Events{"B:leave"}));
}

TEST(PointerEventDispatcherTest, AnObjectDestroyedFromItsOwnPressIsNeverReadAgain) {
  PointerWorld p;
  p.a->destroyOnPress = true;
  // No move comes first: the press position alone is enough to produce the enter and over events.
  p.input().PointerDown({50, 0});
  EXPECT_EQ(p.Frame(), (Events{"A:enter", "A:over", "A:press"}));
  p.input().PointerMove({60, 0});
  EXPECT_EQ(p.Frame(), Events{}) << "gone at the end of the frame: no drag, no over";
  p.input().PointerUp({60, 0});
  EXPECT_EQ(p.Frame(), Events{});
  // Reading an empty handle would have logged an error, so a count of zero shows that the
  // dispatcher checked before use.
  EXPECT_EQ(p.world.log().Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace tiedown
