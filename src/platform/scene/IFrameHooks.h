#pragma once

namespace tiedown {

class Scene;

/// Where later services plug into the frame loop: pointer-event delivery (step 3) and
/// rendering (step 8). Both may be absent (headless logic tests).
class IPointerEventDispatcher {
 public:
  virtual ~IPointerEventDispatcher() = default;
  virtual void DispatchPointerEvents(Scene& scene) = 0;
};

class IRenderer {
 public:
  virtual ~IRenderer() = default;
  virtual void Render(Scene& scene) = 0;
};

}  // namespace tiedown
