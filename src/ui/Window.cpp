#include "ui/Window.h"

#include <algorithm>
#include <vector>

#include "platform/scene/SceneObject.h"
#include "ui/UIManager.h"
#include "ui/UITweener.h"

namespace tiedown {
namespace {

// The tweeners of the object and its descendants that are active in the hierarchy, plus those
// on the object itself even while it is inactive: the lookup of a closed window still reports
// its own components, which is what lets a window animate its opening at all.
std::vector<Ref<UITweener>> CollectTweeners(SceneObject& object) {
  if (object.IsActiveInTree()) return object.FindAllInSubtree<UITweener>(SubtreeSearch::ActiveOnly);
  return object.GetComponents<UITweener>();
}

}  // namespace

void Window::Toggle(bool value) {
  SceneObject& object = GetSceneObject();
  if (object.IsActiveSelf() == value) return;
  // Collected before an opening window is activated below.
  const std::vector<Ref<UITweener>> tweeners = CollectTweeners(object);
  if (tweeners.empty()) {
    object.SetActive(value);
    return;
  }
  if (value) object.SetActive(true);
  UIManager::Instance()->RegisterTweenWindow(RefTo<Window>(*this));
  float longest = 0;
  for (const Ref<UITweener>& tweener : tweeners) longest = std::max(longest, value ? tweener->In() : tweener->Out());
  // Real time: windows finish switching while the game is paused. The completion is hosted
  // here, so deactivating the window drops it; the handle guards the case of a window whose
  // parent was inactive, whose completion the game manager hosts.
  ExecuteWithDelayUnscaled(
      [self = RefTo<Window>(*this), value] {
        if (!self) return;
        if (value) self->CompleteOpening();
        else self->CompleteClosing();
      },
      longest);
}

void Window::CompleteOpening() {
  UIManager::Instance()->UnregisterTweenWindow(RefTo<Window>(*this));
  OnWindowChangeState.Raise(true);
}

void Window::CompleteClosing() {
  UIManager::Instance()->UnregisterTweenWindow(RefTo<Window>(*this));
  OnWindowChangeState.Raise(false);
  GetSceneObject().SetActive(false);
}

}  // namespace tiedown
