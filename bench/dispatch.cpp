// One message dispatched to 15 subscribers through the bus, beside the floor (a plain vector
// walk calling the same virtual Reaction) and a vector of std::function, with heap
// allocations per dispatch counted.
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "AllocationCounter.inc"
#include "DispatchFloor.h"
#include "RatioReport.h"
#include "core/EventManager.h"
#include "platform/scene/FrameLoop.h"
#include "platform/scene/Scene.h"
#include "platform/services/Services.h"

namespace tiedown {
namespace {

constexpr int kSubscribers = 15;

// The subscriber shared by all three benchmarks, so that they differ only in how Reaction is
// reached.
struct Counter : ManagedBehaviour, ISubscriber {
  long long received = 0;
  void OnCreate() override { SubscribeToBus(*this); }
  void Reaction(Message message, const MessageParameters& parameters) override {
    // Uses both arguments, giving each call a small result that has to be stored.
    received += static_cast<int>(message) + static_cast<long long>(parameters.Count());
  }
};

// Each benchmark builds its own world, with the bus added ahead of the counters that subscribe to
// it.
struct World {
  Services services;
  Scene scene{services};
  std::vector<Counter*> counters;
  World() {
    scene.CreateObject("EventManager").AddComponent<EventManager>();
    for (int i = 0; i < kSubscribers; ++i) counters.push_back(&scene.CreateObject("Counter").AddComponent<Counter>());
    scene.Start();
  }
  ~World() { scene.Quit(); }
};

// Averages over the iterations: 2000 allocations in 1000 dispatches report 2. It must be called
// after the loop, when the iteration count is final.
void ReportAllocations(benchmark::State& state, std::size_t before) {
  state.counters["allocs/dispatch"] =
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations());
}

void BM_BusDispatch(benchmark::State& state) {
  World world;
  EventManager& bus = EventManager::Instance().Get();
  // Read after the set-up, so that building the world is not charged to the dispatches.
  std::size_t before = bench::AllocationCount();
  for (auto _ : state) {
    bus.Event(Message::Home);
    // Makes the compiler treat memory as read here, so the counters' writes cannot be merged
    // across iterations.
    benchmark::ClobberMemory();
  }
  ReportAllocations(state, before);
}

void BM_FloorVirtualWalk(benchmark::State& state) {
  World world;
  // Converting to ISubscriber pointers happens once here, outside the timed loop.
  std::vector<ISubscriber*> plain(world.counters.begin(), world.counters.end());
  const MessageParameters& empty = MessageParameters::Empty();
  std::size_t before = bench::AllocationCount();
  for (auto _ : state) {
    bench::FloorWalk(plain, Message::Home, empty);
    benchmark::ClobberMemory();
  }
  ReportAllocations(state, before);
}

void BM_StdFunctionList(benchmark::State& state) {
  World world;
  std::vector<std::function<void(Message, const MessageParameters&)>> functions;
  // Each function captures a single pointer to a counter owned by the world, which outlives the
  // list.
  for (Counter* c : world.counters)
    functions.emplace_back([c](Message m, const MessageParameters& p) { c->Reaction(m, p); });
  const MessageParameters& empty = MessageParameters::Empty();
  std::size_t before = bench::AllocationCount();
  for (auto _ : state) {
    for (auto& f : functions) f(Message::Home, empty);
    benchmark::ClobberMemory();
  }
  ReportAllocations(state, before);
}

BENCHMARK(BM_FloorVirtualWalk);
BENCHMARK(BM_BusDispatch);
BENCHMARK(BM_StdFunctionList);

}  // namespace
}  // namespace tiedown

// With a floor of 100 ns the bus may take up to 125 ns; the std::function ratio has goal 0, so it
// is printed without a verdict.
int main(int argc, char** argv) {
  return tiedown::bench::RunWithRatios(argc, argv,
                                       {{"BM_BusDispatch", "BM_FloorVirtualWalk", 1.25},
                                        {"BM_StdFunctionList", "BM_FloorVirtualWalk", 0}});
}
