#pragma once

#include <string>
#include <vector>

#include "TestWorld.h"
#include "core/EventManager.h"
#include "core/GameManager.h"
#include "data/DataManager.h"
#include "motion/TweenManager.h"
#include "ui/UIManager.h"
#include "ui/UITweener.h"

namespace tiedown::test {

/// One message as a subscriber heard it, with the parameters the controls attach.
struct HeardMessage {
  Message message;
  WindowType window = WindowType::None;
  UIElementType element = UIElementType::None;
  bool state = false;
  bool operator==(const HeardMessage&) const = default;
};

/// Everything the bus delivers after it, in order.
class BusListener final : public ManagedBehaviour, public ISubscriber {
 public:
  std::vector<HeardMessage> heard;
  void OnCreate() override { SubscribeToBus(*this); }
  void OnDestruction() override { UnsubscribeFromBus(*this); }
  void Reaction(Message message, const MessageParameters& p) override {
    heard.push_back({message, Get<WindowType>(p, 0), Get<UIElementType>(p, 0), Get<bool>(p, 0)});
  }
};

/// The bus, the store, the game manager, the tween engine and a UI manager whose object holds
/// a blocker, windows and elements added before `Start`. Frames are 0.1 s of real time.
class UiWorld {
 public:
  static constexpr float kDt = 0.1f;

  UiWorld();

  /// A window under the UI manager; each entry of `animationSeconds` is a tweener (on the
  /// window's own object for the first, else on a child) whose in and out animations last
  /// that long.
  Window& AddWindow(WindowType type, std::vector<float> animationSeconds = {}, const std::string& name = {});
  UIElement& AddElement(UIElementType type);
  /// Runs the first frame (creation steps, then `Home`).
  void Start() { world.Frame(kDt); }
  void Seconds(float s) { world.Frames(static_cast<int>(s / kDt + 0.5f), kDt); }
  void Send(Message m, const MessageParameters& p = MessageParameters::Empty()) {
    EventManager::Instance()->Event(m, p);
  }
  bool Open(const Window& w) const { return w.GetSceneObject().IsActiveSelf(); }
  bool Blocked() const { return blocker->IsActiveSelf(); }

  TestWorld world;
  DataManager* data = nullptr;
  BusListener* listener = nullptr;
  SceneObject* root = nullptr;
  UIManager* ui = nullptr;
  SceneObject* blocker = nullptr;
};

}  // namespace tiedown::test
