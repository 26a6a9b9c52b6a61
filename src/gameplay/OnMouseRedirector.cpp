/*
 * Relays pointer events from one object to a component on another. The receiver is looked up once,
 * on creation, and the seven handlers then go through Forward, which either drops the event or
 * makes the same call on that receiver. A component added to the target later is therefore not
 * picked up.
 */
#include "gameplay/OnMouseRedirector.h"

#include "platform/scene/Scene.h"

namespace tiedown {

void OnMouseRedirector::HandleCreate() {
  if (!target) return;
  for (const auto& component : target->Components()) {
    if (auto* receiver = dynamic_cast<IMouseEvent*>(component.get())) {
      // The interface pointer is tied to its component's lifeline, so the handle can tell when
      // that component is gone. The first match in component order wins.
      _targetIMouseEvent = Ref<IMouseEvent>(receiver, component->GetLifeline());
      return;
    }
  }
}

template <class Fn>
void OnMouseRedirector::Forward(Fn&& fn) {
  // No target with the interface: nothing to pass on. A target destroyed since is a missing
  // reference, as any other.
  if (_targetIMouseEvent.Identity() == nullptr) return;
  fn(_targetIMouseEvent.Get());
}

void OnMouseRedirector::OnMouseDown() { Forward([](IMouseEvent& e) { e.OnMouseDown(); }); }
void OnMouseRedirector::OnMouseDrag() { Forward([](IMouseEvent& e) { e.OnMouseDrag(); }); }
void OnMouseRedirector::OnMouseEnter() { Forward([](IMouseEvent& e) { e.OnMouseEnter(); }); }
void OnMouseRedirector::OnMouseExit() { Forward([](IMouseEvent& e) { e.OnMouseExit(); }); }
void OnMouseRedirector::OnMouseOver() { Forward([](IMouseEvent& e) { e.OnMouseOver(); }); }
void OnMouseRedirector::OnMouseUp() { Forward([](IMouseEvent& e) { e.OnMouseUp(); }); }
void OnMouseRedirector::OnMouseUpAsButton() { Forward([](IMouseEvent& e) { e.OnMouseUpAsButton(); }); }

void MouseRedirectorTest::OnMouseDown() { GetScene().GetLog().Info("MouseDown_FromInterface"); }

}  // namespace tiedown
