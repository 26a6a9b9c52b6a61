#include "gameplay/GameplayManager.h"

#include <cmath>
#include <limits>
#include <string>

#include "audio/AudioManager.h"
#include "audio/VibrationManager.h"
#include "core/EventManager.h"
#include "data/DataManager.h"
#include "gameplay/CameraManager.h"
#include "gameplay/CargoLabel.h"
#include "gameplay/RagdollController.h"
#include "gameplay/LevelManager.h"
#include "monetisation/AnalyticsManager.h"
#include "platform/analytics/EventParameters.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

namespace tiedown {
namespace {

// The stored counters are 32-bit. Past the largest value one more would wrap to a negative
// level, which the next launch reads as a broken store and starts over from level 1; a player
// that far on keeps the largest value instead.
int CountedOn(int value, const char* key, Log& log) {
  if (value < std::numeric_limits<int>::max()) return value + 1;
  log.Warning(std::string("Stored \"") + key + "\" is at its largest value, " + std::to_string(value) + "; it stays there");
  return value;
}

// What the player calls the cargo: its label, else the passenger it belongs to, else "cargo".
std::string CargoName(const SceneObject& cargo) {
  for (const Transform* t = &cargo.GetTransform(); t; t = t->Parent()) {
    if (Ref<CargoLabel> label = t->GetSceneObject().GetComponent<CargoLabel>()) return label->label;
    if (t->GetSceneObject().GetComponent<RagdollController>()) return "passenger";
  }
  return "cargo";
}

// Off which side of the bed, seen from behind the truck as the camera sees it: the side the
// cargo is furthest out on, measured against the bed's half width and half length.
std::string SideOf(const Transform& truck, Vec3 where) {
  constexpr float kHalfWidth = 1.2f, kHalfLength = 2.5f;
  const Vec3 local = truck.WorldToLocal(where);
  if (std::fabs(local.x) / kHalfWidth >= std::fabs(local.z) / kHalfLength)
    return local.x < 0 ? "off the left side" : "off the right side";
  return local.z < 0 ? "off the back" : "off the front";
}

}  // namespace

void GameplayManager::OnCreate() {
  SingletonBehaviour::OnCreate();
  ProvideAttemptState(GetScene(), *this, GetLifeline());
  SubscribeToBus(*this);
  gameplay_ = false;
  if (tutorial) tutorial->SetActive(false);
}

void GameplayManager::OnDestruction() {
  SingletonBehaviour::OnDestruction();
  UnsubscribeFromBus(*this);
}

void GameplayManager::HandleFrame() {
  // The scaled frame time, so a paused game (time scale 0) plays no time.
  if (gameplay_) playTime += GetScene().GetTime().DeltaTime();
}

void GameplayManager::AssignActivePin(const Ref<RopeUnit>& unit) {
  activeRopeUnit = unit;
  if (!gameplay_) EventManager::Instance()->Event(Message::GameStart);
}

void GameplayManager::RemoveActivePin() { activeRopeUnit = {}; }

void GameplayManager::CargoDropped() {
  if (gameplay_) EventManager::Instance()->Event(Message::GameOver);
}

void GameplayManager::CargoDropped(SceneObject& cargo) {
  if (!gameplay_) return;
  lossDescription_ = "The " + CargoName(cargo) + " fell " + SideOf(truck->GetTransform(), cargo.GetTransform().Position()) + ".";
  droppedCargo_ = RefTo(cargo.GetTransform());
  CargoDropped();
}

void GameplayManager::Reaction(Message message, const MessageParameters&) {
  switch (message) {
    case Message::Home:
      OnHome();
      break;
    case Message::GameStart: {
      const Ref<DataManager> data = DataManager::Instance();
      data->SetLevelCount(CountedOn(data->LevelCount(), "LevelCount", GetScene().GetLog()));
      gameplay_ = true;
      lossDescription_.clear();
      droppedCargo_ = {};
      if (tutorial) tutorial->SetActive(false);
      SendLevelAnalyticsStart();
      break;
    }
    case Message::GameRestart:
      SendLevelAnalyticsFinish("restart");
      EventManager::Instance()->Event(Message::Home);
      break;
    case Message::PlayerFail:
      EventManager::Instance()->Event(Message::GameOver);
      break;
    case Message::GameOver:
      gameplay_ = false;
      SendLevelAnalyticsFinish("lose");
      OnGameOver();
      break;
    case Message::Victory: {
      AudioManager::Instance()->Play(Sound::Victory, 0);
      const Ref<DataManager> data = DataManager::Instance();
      data->SetLevel(CountedOn(data->Level(), "Level", GetScene().GetLog()));
      gameplay_ = false;
      lossesInARow_ = 0;
      SendLevelAnalyticsFinish("win");
      VibrationManager::Instance()->Vibrate(VibrationEvent::Victory);
      break;
    }
    case Message::Revive:
      // No "ReviveOffer" routine is ever started, so there is none to stop.
      canRevive = false;
      break;
    case Message::StartRide:
      SettleCargo();
      for (const Ref<RopeUnit>& unit : currentRopeUnits) unit->Block();
      // The ride owes nothing to the simulation's history either (contacts, warm starts).
      if (auto* physics = GetScene().GetServices().Find<PhysicsWorld>()) physics->Restart();
      break;
    default:
      break;
  }
}

void GameplayManager::SettleCargo() {
  const Ref<LevelManager> levels = LevelManager::Instance();
  if (!levels || !levels->currentLevelSetup) return;
  // Resting jitter is far below a millimetre; a step of one is too small to see.
  constexpr float kPlaces = 1000.0f;
  auto round = [](float v) { return std::round(v * kPlaces) / kPlaces; };
  for (const Ref<RigidBody>& body : levels->currentLevelSetup->FindAllInSubtree<RigidBody>()) {
    if (body->kinematic || !body->IsActiveAndEnabled()) continue;
    Transform& t = body->GetTransform();
    const Vec3 p = t.Position();
    const Quat q = t.Rotation();
    t.SetPosition({round(p.x), round(p.y), round(p.z)});
    t.SetRotation(Quat{round(q.x), round(q.y), round(q.z), round(q.w)}.Normalized());
    body->SetLinearVelocity({});
    body->SetAngularVelocity({});
  }
}

void GameplayManager::OnGameOver() {
  const int level = DataManager::Instance()->Level();
  lossesInARow_ = level == lossLevel_ ? lossesInARow_ + 1 : 1;
  lossLevel_ = level;
  // The player watches what fell land before the window tells them.
  if (droppedCargo_) CameraManager::Instance()->FollowInstead(droppedCargo_);
}

void GameplayManager::OnHome() {
  gameplay_ = false;
  lossDescription_.clear();
  droppedCargo_ = {};
  truck->Reset();
  CameraManager::Instance()->SnapToTarget();
  const Ref<SceneObject> setup = LevelManager::Instance()->currentLevelSetup;
  currentRopeUnits = setup->FindAllInSubtree<RopeUnit>(SubtreeSearch::ActiveOnly);
  playTime = 0;
  canRevive = true;
  if (!tutorial) return;
  if (DataManager::Instance()->Level() != 1) {
    tutorial->SetActive(false);
    return;
  }
  // The first rope of the fresh set-up: a scene-wide search could still meet the previous
  // set-up, which is only destroyed at the end of this frame. Without one the hint has nowhere
  // to point, and stays hidden rather than ending the Home dispatch before the managers after
  // this one (the main menu among them) have had it. The loader refuses a level without one;
  // a set-up made any other way must not cost the rest of the dispatch.
  if (currentRopeUnits.empty()) {
    tutorial->SetActive(false);
    GetScene().GetLog().Error("Level 1's set-up has no active rope unit: the tutorial hint stays hidden");
    return;
  }
  tutorial->SetActive(true);
  const Transform& first = currentRopeUnits.front()->GetTransform();
  Transform& hint = tutorial->GetTransform();
  hint.SetPosition(first.Position());
  hint.SetRotation(first.Rotation());
}

void GameplayManager::SendLevelAnalyticsStart() {
  const Ref<DataManager> data = DataManager::Instance();
  EventParameters payload;
  payload.Set("level", std::int64_t{data->Level()})
      .Set("level_count", std::int64_t{data->LevelCount()})
      .Set("level_loop", std::int64_t{LevelManager::Instance()->levelLoop})
      .Set("level_random", std::int64_t{0});
  AnalyticsManager::Instance()->SendEvent(AnalyticsEvent::LevelStart, payload);
}

void GameplayManager::SendLevelAnalyticsFinish(const std::string& resultName) {
  const Ref<DataManager> data = DataManager::Instance();
  EventParameters payload;
  payload.Set("level", std::int64_t{data->Level()})
      .Set("level_count", std::int64_t{data->LevelCount()})
      .Set("level_loop", std::int64_t{LevelManager::Instance()->levelLoop})
      .Set("level_random", std::int64_t{0})
      .Set("result", resultName)
      .Set("time", std::int64_t{static_cast<std::int32_t>(playTime)});
  AnalyticsManager::Instance()->SendEvent(AnalyticsEvent::LevelFinish, payload);
}

}  // namespace tiedown
