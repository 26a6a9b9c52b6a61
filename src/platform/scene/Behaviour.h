#pragma once

#include <cstdint>

#include "platform/scene/Component.h"

namespace tiedown {

/// A component that the frame loop drives. The hooks carry the engine's own step names;
/// game code usually builds on the game framework's base instead of overriding them directly.
///
/// Contract: `HandleCreate` runs once, when the component is created on an active object or
/// when its object is first activated. `HandleFirstFrame` runs at the start of the next frame
/// loop pass, before the component's first per-frame step. Per-frame, physics and after-frame
/// steps run only while the component is enabled and its object is active in the hierarchy.
/// `HandleDestroy` runs once, for created components, when the component or its object is
/// destroyed or the scene is torn down.
class Behaviour : public Component {
 public:
  Behaviour() { isBehaviour_ = true; }

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Enabled and on an object active in the hierarchy.
  bool IsActiveAndEnabled() const;
  bool WasCreated() const { return created_; }
  bool HadFirstFrame() const { return firstFrameDone_; }

  virtual void HandleCreate() {}
  virtual void HandleEnable() {}
  virtual void HandleFirstFrame() {}
  virtual void HandlePhysicsStep() {}
  virtual void HandleFrame() {}
  virtual void HandleAfterFrame() {}
  virtual void HandleDisable() {}
  virtual void HandleDestroy() {}
  virtual void HandleQuit() {}
  virtual void HandleAppPause(bool /*paused*/) {}

 private:
  friend class Scene;
  friend class FrameLoop;
  bool enabled_ = true;
  bool created_ = false;
  bool firstFrameDone_ = false;
  bool destroyStepDone_ = false;
  bool detached_ = false;
};

}  // namespace tiedown
