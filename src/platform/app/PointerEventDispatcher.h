#pragma once

#include "platform/app/IPointerHitTest.h"
#include "platform/app/IPointerReceiver.h"
#include "platform/app/InputState.h"
#include "platform/scene/IFrameHooks.h"
#include "platform/scene/SceneObject.h"

namespace tiedown {

/// Turns the primary pointer into pointer events on the objects under it (the frame loop's
/// step 3), for every component on the object that implements `IPointerReceiver` (behaviours
/// only while enabled).
///
/// One frame, in this order: leave and enter when the object under the pointer changed, over
/// for the object under it; then press on a down; drag for the pressed object while held in
/// the frames after its press; release and, over the same object, click on an up. A press
/// and release within one frame give press, release, click. An object destroyed meanwhile
/// is skipped, never read.
class PointerEventDispatcher final : public IPointerEventDispatcher {
 public:
  PointerEventDispatcher(const InputState& input, IPointerHitTest& hits) : input_(input), hits_(hits) {}

  void DispatchPointerEvents(Scene& scene) override;

  /// The object the pointer went down on, until it is released.
  const Ref<SceneObject>& Pressed() const { return pressed_; }
  const Ref<SceneObject>& Hovered() const { return hovered_; }

 private:
  const InputState& input_;
  IPointerHitTest& hits_;
  Ref<SceneObject> hovered_;
  Ref<SceneObject> pressed_;
};

}  // namespace tiedown
