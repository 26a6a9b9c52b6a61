#pragma once

#include <string>
#include <vector>

#include "TestWorld.h"
#include "platform/app/IPointerReceiver.h"
#include "platform/scene/UIRect.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"

namespace tiedown::test {

/// Notes every press and click it hears as "Name:press" / "Name:click".
struct PressRecorder : Component, IPointerReceiver {
  std::vector<std::string>* journal = nullptr;
  void PointerPressed() override { journal->push_back(GetSceneObject().Name() + ":press"); }
  void PointerClicked() override { journal->push_back(GetSceneObject().Name() + ":click"); }
};

/// The world behind the UI: a collider object under every point.
struct EverywhereHitTest : IPointerHitTest {
  Ref<SceneObject> object;
  Ref<SceneObject> ObjectUnder(Scene&, Vec2) override { return object; }
};

/// A running scene whose pointer step and rendering step are the UI's, with one canvas of
/// the 1080 x 1920 reference and a world object ("World") under every point that no UI takes.
struct UiWorld {
  std::vector<std::string> journal;
  TestWorld world;
  EverywhereHitTest worldHits;
  UiSystem ui{world.services().input, worldHits};
  UiCanvas* canvas = nullptr;

  UiWorld() {
    world.services().pointerEvents = &ui;
    world.services().renderer = &ui;
    canvas = &world.scene().CreateObject("Canvas", nullptr, true).AddComponent<UiCanvas>();
    auto& behind = world.scene().CreateObject("World").AddComponent<PressRecorder>();
    behind.journal = &journal;
    worldHits.object = behind.GetSceneObject().SelfRef();
  }
  ~UiWorld() {
    world.services().pointerEvents = nullptr;
    world.services().renderer = nullptr;
  }

  Transform& Root() { return canvas->GetTransform(); }
  InputState& input() { return world.services().input; }

  /// A UI object pinned at the canvas's lower left by its own lower left, at `min`, of `size`.
  UIRect& Box(const std::string& name, Vec2 min, Vec2 size, Transform* parent = nullptr) {
    UIRect& r = Rect(name, parent);
    r.SetAnchorMin({0, 0});
    r.SetAnchorMax({0, 0});
    r.SetPivot({0, 0});
    r.SetAnchoredPosition(min);
    r.SetSizeDelta(size);
    return r;
  }
  UIRect& Rect(const std::string& name, Transform* parent = nullptr) {
    return static_cast<UIRect&>(world.scene().CreateObject(name, parent ? parent : &Root(), true).GetTransform());
  }
  /// A box with an image that takes the pointer.
  UiImage& Panel(const std::string& name, Vec2 min, Vec2 size, Transform* parent = nullptr) {
    return Box(name, min, size, parent).GetSceneObject().AddComponent<UiImage>();
  }
  template <class T>
  T& Recording(T& recorder) {
    recorder.journal = &journal;
    return recorder;
  }

  /// One frame with a press at `at` (down and up in the same frame when `release`).
  std::vector<std::string> Tap(Vec2 at) {
    input().PointerDown(at);
    input().PointerUp(at);
    return Frame();
  }
  std::vector<std::string> Frame() {
    journal.clear();
    world.Frame();
    return journal;
  }
};

using Journal = std::vector<std::string>;

}  // namespace tiedown::test
