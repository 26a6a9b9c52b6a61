#pragma once

#include "gameplay/IMouseEvent.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/SceneObject.h"

namespace tiedown {

/// Passes the pointer events its own object's collider receives on, unchanged and at once,
/// to the first `IMouseEvent` component of `target` (looked up on creation), so a rope can
/// be grabbed by a larger or separate collider. Forwards nothing when the target has none.
class OnMouseRedirector final : public Behaviour, public IMouseEvent {
 public:
  Ref<SceneObject> target;

  void HandleCreate() override;

  void OnMouseDown() override;
  void OnMouseDrag() override;
  void OnMouseEnter() override;
  void OnMouseExit() override;
  void OnMouseOver() override;
  void OnMouseUp() override;
  void OnMouseUpAsButton() override;

 private:
  template <class Fn>
  void Forward(Fn&& fn);

  Ref<IMouseEvent> _targetIMouseEvent;
};

/// Tries redirection out: a press writes "MouseDown_FromInterface" to the log.
class MouseRedirectorTest final : public Component, public IMouseEvent {
 public:
  void OnMouseDown() override;
  void OnMouseDrag() override {}
  void OnMouseEnter() override {}
  void OnMouseExit() override {}
  void OnMouseOver() override {}
  void OnMouseUp() override {}
  void OnMouseUpAsButton() override {}
};

}  // namespace tiedown
