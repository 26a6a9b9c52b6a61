#pragma once

#include <memory>

#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Scene.h"
#include "platform/services/Services.h"

namespace tiedown::bench {

/// A scene whose components join their own physics world, as the game's do: what each
/// physics bench builds its set-up in. The scene is quit before the world goes.
struct SimulatedScene {
  PhysicsWorld physics;
  Services services;
  std::unique_ptr<Scene> scene = std::make_unique<Scene>(services);

  SimulatedScene() {
    services.physics = &physics;
    services.Provide<PhysicsWorld>(&physics);
  }
  ~SimulatedScene() { scene->Quit(); }
  SimulatedScene(const SimulatedScene&) = delete;
  SimulatedScene& operator=(const SimulatedScene&) = delete;
};

}  // namespace tiedown::bench
