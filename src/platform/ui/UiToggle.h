#pragma once

#include "platform/app/IPointerReceiver.h"
#include "platform/base/ListenerList.h"
#include "platform/base/Ref.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/SceneObject.h"

namespace tiedown {

class ComponentRegistry;

/// An on/off switch. A click (release over it after a press on it) flips it when
/// `interactable`. Every change of value, from a click or from code, tells the listeners the
/// new value and shows `onGraphic` while on and `offGraphic` while off; setting the value it
/// already has tells nobody. The graphics follow the value from creation on.
class UiToggle final : public Behaviour, public IPointerReceiver {
 public:
  bool interactable = true;
  Ref<SceneObject> onGraphic;
  Ref<SceneObject> offGraphic;

  bool IsOn() const { return isOn_; }
  void SetIsOn(bool on);
  /// Told the new value on every change, in the order added.
  ListenerList<bool>& Changes() { return changes_; }

  void PointerClicked() override;
  void HandleCreate() override { ShowGraphics(); }

 private:
  friend void RegisterUiWidgetComponents(ComponentRegistry& registry);
  void ShowGraphics();

  bool isOn_ = false;
  ListenerList<bool> changes_;
};

}  // namespace tiedown
