#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tiedown::bench {

/// Runs the registered benchmarks with the console reporter, then prints one line per pair:
/// "ratio BM_Peer / BM_Floor = 1.07 (goal <= 1.25)". Use in place of BENCHMARK_MAIN.
struct RatioGoal {
  std::string measured;
  std::string floor;
  double goal;  // the measured one may cost at most this many floors; <= 0: no goal
};
int RunWithRatios(int argc, char** argv, const std::vector<RatioGoal>& pairs);

}  // namespace tiedown::bench
