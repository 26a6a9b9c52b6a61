/*
 * Builds the scene the gameplay tests run in: a physics world handed over as a service, the
 * managers, a sound mixer, a kinematic truck and levels parsed from JSON text in memory. The
 * constructor does all the wiring but runs no frame, so a test can still change fields or seed
 * stored values before it calls Start(). Types and loaders are registered before the first
 * template is parsed, because the templates name those types. The pointers it fills in, such as
 * levels and truck, are borrowed from the scene inside world.
 */
#include "GameplayWorld.h"

#include <gtest/gtest.h>

#include "audio/AudioComponents.h"
#include "core/CoreComponents.h"
#include "core/GameManager.h"
#include "data/DataComponents.h"
#include "gameplay/GameplayComponents.h"
#include "gameplay/Level.h"
#include "motion/MotionComponents.h"
#include "motion/PoolManager.h"
#include "motion/TweenManager.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/WavFile.h"
#include "platform/assets/Template.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Material.h"
#include "platform/render/RenderComponents.h"
#include "platform/scene/Camera.h"

namespace tiedown::test {

namespace {

/// A rope unit under "#root" with its pin, its lock end (a grab collider) and its simulated rope.
std::string RopeJson(const std::string& id, const std::string& name, const std::string& at, bool active) {
  // Yields four objects joined by commas, without outer brackets or a trailing comma, so the
  // caller can chain several ropes. Ids are built from the unit's own id: "a" gives "a", "aPin",
  // "aLock" and "aRope", which keeps two ropes in one template apart. The position is pasted in as
  // it is and must already be a JSON array. The lock end sits 2 below the unit, equal to the
  // rope's length, and the simulated rope starts inactive whatever the flag says.
  return R"({"id": ")" + id + R"(", "name": ")" + name + R"(", "parent": "#root", "position": )" + at +
         R"(, "active": )" + (active ? "true" : "false") + R"(, "components": [{"type": "RopeUnit", "_pin": "#)" + id +
         R"(Pin", "_lock": "#)" + id + R"(Lock", "_rope": "#)" + id + R"(Rope/Rope"}]},
      {"id": ")" + id + R"(Pin", "name": "Pin", "parent": "#)" + id + R"(", "components": [{"type": "MeshRenderer"}]},
      {"id": ")" + id + R"(Lock", "name": "Lock", "parent": "#)" + id + R"(", "position": [0, -2, 0],
       "components": [{"type": "MeshRenderer"}, {"type": "SphereCollider", "radius": 0.3}]},
      {"id": ")" + id + R"(Rope", "name": "RopeSim", "parent": "#)" + id + R"(", "active": false,
       "components": [{"type": "Rope", "pin": "#)" + id + R"(Pin", "lockEnd": "#)" + id + R"(Lock", "length": 2}, {"type": "MeshRenderer"}]})";
}

}  // namespace

// Tests without a GameplayWorld call this with their own registry and database, so nothing here
// may depend on a scene or on services.
void RegisterLevelTypes(ComponentRegistry& registry, AssetDatabase& assets) {
  RegisterCoreComponents(registry);
  RegisterDataComponents(registry);
  RegisterMotionComponents(registry);
  RegisterGameplayComponents(registry);
  RegisterAudioComponents(registry);
  RegisterPhysicsComponents(registry);
  RegisterRenderComponents(registry);
  RegisterTemplateLoader(assets);
  RegisterAudioClipLoader(assets);
  RegisterMaterialLoader(assets);
  RegisterLevelLoader(assets);
}

// Members are built in declaration order, so the registry exists when the database takes it. In
// the same way world is destroyed first, before the physics and the registry whose addresses it
// receives here.
GameplayWorld::GameplayWorld(int levelCount) : assets(std::string(TIEDOWN_SOURCE_DIR) + "/assets", registry) {
  RegisterLevelTypes(registry, assets);
  world.scene().SetRegistry(&registry);
  assets.SetLog(&world.services().log);
  world.services().physics = &physics;
  world.services().Provide<PhysicsWorld>(&physics);
  world.services().Provide<PhysicsPointerHitTest>(&pointerHits);
  world.services().app.developmentBuild = false;

  // The bus first and the store second, so that the store's first-launch defaults are in
  // before the game manager's first frame sends Home.
  world.Add<EventManager>("EventManager");
  data = &world.Add<DataManager>("DataManager");
  world.Add<GameManager>("GameManager");
  auto& analytics = world.Add<AnalyticsManager>("AnalyticsManager");
  // Only these two events get a name here; tests look the payloads up by these strings.
  analytics.analyticsEventNames = {{AnalyticsEvent::LevelStart, "level_start"},
                                   {AnalyticsEvent::LevelFinish, "level_finish"}};
  world.Add<TweenManager>("TweenManager");
  world.Add<PoolManager>("PoolManager");
  SceneObject& mixerObject = world.scene().CreateObject("Mixer");
  auto& mixer = mixerObject.AddComponent<AudioMixer>();
  mixerObject.AddComponent<AudioMixerGroup>();
  // Each group is a child of the mixer's object, which carries a group of its own as their parent.
  auto group = [&](const char* name, const char* exposed) -> AudioMixerGroup& {
    auto& made = world.scene().CreateObject(name, &mixerObject.GetTransform()).AddComponent<AudioMixerGroup>();
    made.exposedParameter = exposed;
    return made;
  };
  auto& audio = world.Add<AudioManager>("AudioManager");
  audio.mixer = RefTo(mixer);
  audio.mixerGroupMusic = RefTo(group("Music", "volumeMusic"));
  audio.mixerGroupSound = RefTo(group("Sound", "volumeSound"));
  auto& vibration = world.Add<VibrationManager>("VibrationManager");
  // The two durations differ, so the length of a vibration tells which event caused it.
  for (auto [event, ms] : {std::pair{VibrationEvent::Victory, 300}, std::pair{VibrationEvent::LockConnected, 40}}) {
    VibrationUnit unit;
    unit.vibrationEvent = event;
    unit.mileseconds = ms;
    vibration.vibrationUnits.push_back(unit);
  }

  SceneObject& truckObject = world.scene().CreateObject("Truck");
  truckObject.GetTransform().SetPosition({0, 1, 0});
  // Being kinematic, the body is not moved by gravity or contacts, so the truck stays at its place
  // until code moves it.
  truckObject.AddComponent<RigidBody>().kinematic = true;
  truckObject.AddComponent<BoxCollider>().size = {2, 1, 4};

  auto& camera = world.Add<Camera>("MainCamera");
  auto& cameraManager = world.Add<CameraManager>("CameraManager");
  cameraManager.cameraMain = RefTo(camera);
  cameraManager.target = RefTo(truckObject.GetTransform());

  levels = &world.Add<LevelManager>("LevelManager");
  // Counting from 1 makes the names match the stored level numbers: levels[0] holds "Level1". A
  // count of 0 leaves the list empty, which the test of a broken configuration relies on.
  for (int i = 1; i <= levelCount; ++i) {
    const std::string name = "Level" + std::to_string(i);
    // The root's odd position is there to be overridden: a set-up that kept [7, 8, 9] would fail
    // the check for local (0, 0, 0) under the container.
    auto made = Template::FromJson(Json::parse(R"({"objects": [
        {"id": "root", "name": ")" + name + R"(", "position": [7, 8, 9]},
        )" + RopeJson("a", "RopeA", "[1, 2, 3]", true) + "," + RopeJson("b", "RopeB", "[0, 0, 0]", true) + "," +
                                                 RopeJson("c", "Spare", "[0, 0, 0]", false) + "]}"),
                                   "test/" + name + ".json", assets);
    // ASSERT_TRUE returns from the function with a value, which a constructor cannot do, so a
    // parse error is reported by the non-fatal form.
    EXPECT_TRUE(made.Ok()) << made.ErrorMessage();
    auto level = std::make_shared<Level>();
    level->levelSetup = made.Value();
    levels->levels.push_back(level);
  }

  gameplay = &world.Add<GameplayManager>("GameplayManager");
  truck = &truckObject.AddComponent<Truck>();
  gameplay->truck = RefTo(*truck);
  container = &world.scene().CreateObject("Levels").GetTransform();
  container->SetPosition({0, -5, 0});
  gameplay->levelSetupContainer = RefTo(*container);
  tutorial = &world.scene().CreateObject("Tutorial");
  gameplay->tutorial = tutorial->SelfRef();
  recorder = &world.Add<MessageRecorder>("Recorder");
}



// The reference tests false when it was never set and also once its object is destroyed, so both
// cases give "(none)".
std::string GameplayWorld::SetupName() const {
  return levels->currentLevelSetup ? levels->currentLevelSetup->Name() : std::string("(none)");
}

// Returns copies in call order, leaving out calls of other kinds.
std::vector<RecordingAnalyticsService::Call> GameplayWorld::Reports() {
  std::vector<RecordingAnalyticsService::Call> out;
  for (const auto& call : world.services().analytics.recordingAnalytics.Calls())
    if (call.kind == RecordingAnalyticsService::Call::Kind::Report) out.push_back(call);
  return out;
}

}  // namespace tiedown::test
