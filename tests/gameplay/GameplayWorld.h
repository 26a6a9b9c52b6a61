#pragma once

#include <string>
#include <vector>

#include "MessageRecorder.h"
#include "TestWorld.h"
#include "audio/AudioManager.h"
#include "audio/VibrationManager.h"
#include "data/DataManager.h"
#include "gameplay/CameraManager.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/LevelManager.h"
#include "gameplay/Truck.h"
#include "monetisation/AnalyticsManager.h"
#include "platform/analytics/RecordingAnalyticsService.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/services/PhysicsPointerHitTest.h"

namespace tiedown::test {

/// Registers every type a level set-up or a gameplay template may name (the game's folders up
/// to the gameplay, the physics and the renderer's), and the loaders their files need.
void RegisterLevelTypes(ComponentRegistry& registry, AssetDatabase& assets);

/// The game's managers in the scene's creation order, with a physics world stepped once per
/// frame, a kinematic truck and `levelCount` levels whose set-ups are named "Level1", ...,
/// each holding two active rope units and one inactive. The first frame sends `Home`.
class GameplayWorld {
 public:
  static constexpr float kStep = 0.02f;

  explicit GameplayWorld(int levelCount = 3);

  /// Runs the first frame (creation steps, then `Home`).
  void Start() { world.Frame(kStep); }
  void Steps(int n) { world.Frames(n, kStep); }
  void Send(Message m) { EventManager::Instance()->Event(m); }
  std::string SetupName() const;
  /// The payloads analytics received, by event name.
  std::vector<RecordingAnalyticsService::Call> Reports();

  PhysicsWorld physics;
  PhysicsPointerHitTest pointerHits{physics};
  ComponentRegistry registry;
  AssetDatabase assets;
  TestWorld world;
  DataManager* data = nullptr;
  LevelManager* levels = nullptr;
  GameplayManager* gameplay = nullptr;
  Truck* truck = nullptr;
  SceneObject* tutorial = nullptr;
  Transform* container = nullptr;
  MessageRecorder* recorder = nullptr;
};

}  // namespace tiedown::test
