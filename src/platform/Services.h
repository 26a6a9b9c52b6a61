#pragma once

#include "platform/AppInfo.h"
#include "platform/AudioServices.h"
#include "platform/Clock.h"
#include "platform/IFrameHooks.h"
#include "platform/IKeyValueStore.h"
#include "platform/IPhysicsWorld.h"
#include "platform/InputState.h"
#include "platform/Log.h"
#include "platform/MemoryKeyValueStore.h"
#include "platform/Random.h"

namespace tiedown {

/// The outside services one running game uses, reached from components through their scene.
/// Pointers name services owned elsewhere (the app or a test); they must outlive the scene.
struct Services {
  Log log;
  Random random;
  AppInfo app;
  Clock clock;
  InputState input;

  NullPhysicsWorld nullPhysics;
  IPhysicsWorld* physics = &nullPhysics;
  MemoryKeyValueStore memoryStore;
  /// The app points this at the SQLite store; tests keep the in-memory one or a temp file.
  IKeyValueStore* store = &memoryStore;
  IPointerEventDispatcher* pointerEvents = nullptr;
  IRenderer* renderer = nullptr;
  AudioServices audio;
};

}  // namespace tiedown
