#pragma once

#include <memory>
#include <string>

#include "platform/log/CapturingLogSink.h"
#include "platform/scene/FrameLoop.h"
#include "platform/scene/Scene.h"
#include "platform/services/Services.h"

namespace tiedown::test {

/// A small running game for tests: services with a capturing log and an in-memory store,
/// one scene and its frame loop. Objects added before `Start` (or the first frame) get their
/// creation steps in the order they were added, as a loaded scene does.
class TestWorld {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  TestWorld();
  ~TestWorld();

  Scene& scene() { return *scene_; }
  Services& services() { return services_; }
  CapturingLogSink& log() { return log_; }
  FrameLoop& loop() { return loop_; }
  Time& time() { return scene_->GetTime(); }

  /// A new object named `name` carrying a new T.
  template <class T>
  T& Add(const std::string& name = {}, Transform* parent = nullptr) {
    SceneObject& object = scene_->CreateObject(name.empty() ? TypeNameOf<T>() : name, parent);
    return object.AddComponent<T>();
  }

  /// The bus and the game manager, first in creation order, as in the game scene. Defined
  /// with the game's core (TestWorldCore.cpp), so the platform's tests need none of it.
  TestWorld& WithCoreManagers();

  void Start() { scene_->Start(); }
  void Frame(float realDelta = kFrame) { loop_.Advance(realDelta); }
  void Frames(int n, float realDelta = kFrame) { loop_.AdvanceFrames(n, realDelta); }
  /// Tears the scene down (quit steps, then destruction steps).
  void Quit() { scene_->Quit(); }

 private:
  Services services_;
  CapturingLogSink log_;
  std::unique_ptr<Scene> scene_;
  FrameLoop loop_;
};

}  // namespace tiedown::test
