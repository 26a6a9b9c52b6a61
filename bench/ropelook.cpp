// What a tied rope's look costs a frame: the taut line over the cargo it lies on, found from
// the simulated joints, and its straight tube, beside the floor of the tube drawn through the
// joints as they are. The joints are a chain of 15 pressed round the near face of one crate of
// three (the shape a ride leaves a rope in), so the line bends twice and the bends are pulled
// along the face on every call.
#include <benchmark/benchmark.h>

#include <vector>

#include "RatioReport.h"
#include "gameplay/RopeLook.h"
#include "platform/render/RopeTube.h"

namespace tiedown {
namespace {

constexpr float kRadius = 0.05f;

std::vector<Vec3> Joints() {
  std::vector<Vec3> route;
  for (int i = 0; i <= 15; ++i) {
    const float x = -2 + 4 * static_cast<float>(i) / 15;
    route.push_back({x, 0.5f - 0.4f * (1 - x * x / 4), i == 0 || i == 15 ? 0.0f : -0.45f});
  }
  return route;
}

std::vector<RopeLook::Box> Cargo() {
  std::vector<RopeLook::Box> boxes(3);
  const Vec3 at[] = {{0, 0.4f, 0}, {0, 0.4f, 1.5f}, {0, 0.4f, 3}};
  for (int i = 0; i < 3; ++i) {
    boxes[static_cast<std::size_t>(i)].pose.position = at[i];
    boxes[static_cast<std::size_t>(i)].size = {1.2f, 0.8f, 0.8f};
  }
  return boxes;
}

void BM_TautRopeLook(benchmark::State& state) {
  const std::vector<Vec3> joints = Joints();
  const std::vector<RopeLook::Box> cargo = Cargo();
  std::vector<Vec3> between, line;
  RopeTubeBuilder tubes;
  MeshData mesh;
  for (auto _ : state) {
    RopeLook::Taut(joints, cargo, kRadius * 0.5f, between);
    line.clear();
    line.push_back(joints.front());
    line.insert(line.end(), between.begin(), between.end());
    line.push_back(joints.back());
    mesh.Clear();
    tubes.Append(line, kRadius, mesh, RopeCurve::Straight);
    benchmark::DoNotOptimize(mesh.vertices.data());
  }
  state.counters["bends"] = static_cast<double>(between.size());
}

void BM_JointsTube(benchmark::State& state) {
  const std::vector<Vec3> joints = Joints();
  RopeTubeBuilder tubes;
  MeshData mesh;
  for (auto _ : state) {
    mesh.Clear();
    tubes.Append(joints, kRadius, mesh);
    benchmark::DoNotOptimize(mesh.vertices.data());
  }
}

BENCHMARK(BM_TautRopeLook)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JointsTube)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tiedown

int main(int argc, char** argv) {
  return tiedown::bench::RunWithRatios(argc, argv, {{"BM_TautRopeLook", "BM_JointsTube", 3.0}});
}
