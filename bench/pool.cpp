// One spawn and despawn through the pool, beside one instantiation and destruction of the
// same template, which is what the pool saves its callers. Two templates: the authored spark
// burst (one object) and a burst of eight objects, since instantiation grows with the
// template and a pooled round trip much less.
#include <benchmark/benchmark.h>

#include <memory>

#include "RatioReport.h"
#include "core/EventManager.h"
#include "core/GameManager.h"
#include "GameRegistry.h"
#include "motion/PoolManager.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/scene/FrameLoop.h"
#include "platform/scene/Scene.h"
#include "platform/services/Services.h"

namespace tiedown {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A root and seven children, each with an emitter.
constexpr const char* kEightObjectEffect = R"({"objects": [
  {"id": "root", "name": "Burst", "components": [{"type": "ParticleEmitter", "count": 8}]},
  {"name": "Part1", "parent": "#root", "components": [{"type": "ParticleEmitter", "count": 8}]},
  {"name": "Part2", "parent": "#root", "components": [{"type": "ParticleEmitter", "count": 8}]},
  {"name": "Part3", "parent": "#root", "components": [{"type": "ParticleEmitter", "count": 8}]},
  {"name": "Part4", "parent": "#root", "components": [{"type": "ParticleEmitter", "count": 8}]},
  {"name": "Part5", "parent": "#root", "components": [{"type": "ParticleEmitter", "count": 8}]},
  {"name": "Part6", "parent": "#root", "components": [{"type": "ParticleEmitter", "count": 8}]},
  {"name": "Part7", "parent": "#root", "components": [{"type": "ParticleEmitter", "count": 8}]}
]})";

struct Game {
  ComponentRegistry registry;
  std::unique_ptr<AssetDatabase> assets;
  Services services;
  std::unique_ptr<Scene> scene = std::make_unique<Scene>(services);
  FrameLoop loop{*scene};
  TemplateRef effect;

  // `objects` 1: the authored effect; otherwise the eight-object burst.
  explicit Game(std::int64_t objects) {
    RegisterGameComponents(registry);
    assets = std::make_unique<AssetDatabase>(TIEDOWN_ASSET_DIR, registry);
    RegisterGameAssetLoaders(*assets);
    scene->SetRegistry(&registry);
    effect = objects == 1 ? assets->Load<Template>("templates/effects/spark_burst.json").Value()
                          : Template::FromJson(Json::parse(kEightObjectEffect), "eight", *assets).Value();
    scene->CreateObject("EventManager").AddComponent<EventManager>();
    scene->CreateObject("GameManager").AddComponent<GameManager>();
    scene->CreateObject("PoolManager").AddComponent<PoolManager>();
    loop.Advance(kFrame);
  }
  ~Game() { scene->Quit(); }
};

void BM_PoolSpawnDespawn(benchmark::State& state) {
  Game game(state.range(0));
  PoolManager& pool = *PoolManager::Instance();
  pool.Despawn(*pool.Spawn(game.effect));  // the unit and its one instance exist from here on
  for (auto _ : state) {
    Ref<SceneObject> instance = pool.Spawn(game.effect, Vec3{1, 2, 3});
    pool.Despawn(*instance);
  }
}

void BM_InstantiateDestroy(benchmark::State& state) {
  Game game(state.range(0));
  for (auto _ : state) {
    Ref<SceneObject> instance = Instantiate(*game.scene, *game.effect);
    instance->GetTransform().SetPosition({1, 2, 3});
    game.scene->Destroy(*instance);
    game.scene->ProcessDestructions();  // where the frame loop carries destruction out
  }
}

// One name per template: the ratio report pairs benchmarks by name.
BENCHMARK(BM_PoolSpawnDespawn)->Name("BM_PoolSpawnDespawn1")->Arg(1);
BENCHMARK(BM_PoolSpawnDespawn)->Name("BM_PoolSpawnDespawn8")->Arg(8);
BENCHMARK(BM_InstantiateDestroy)->Name("BM_InstantiateDestroy1")->Arg(1);
BENCHMARK(BM_InstantiateDestroy)->Name("BM_InstantiateDestroy8")->Arg(8);

}  // namespace
}  // namespace tiedown

int main(int argc, char** argv) {
  return tiedown::bench::RunWithRatios(argc, argv,
                                       {{"BM_PoolSpawnDespawn1", "BM_InstantiateDestroy1", 0.1},
                                        {"BM_PoolSpawnDespawn8", "BM_InstantiateDestroy8", 0.1}});
}
