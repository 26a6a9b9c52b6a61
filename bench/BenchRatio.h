#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace tiedown::bench {

/// A measured benchmark beside the one it is compared with; after the run each pair prints
/// as "measured / baseline = ratio (goal)".
struct Ratio {
  std::string measured;
  std::string baseline;
  const char* goal;
};

/// The console report, keeping each benchmark's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
  }
  void PrintRatios(const std::vector<Ratio>& ratios) const {
    std::printf("\n");
    for (const Ratio& r : ratios) {
      auto m = times_.find(r.measured);
      auto b = times_.find(r.baseline);
      if (m == times_.end() || b == times_.end() || b->second <= 0) continue;
      std::printf("%s / %s = %.2f  (goal: %s)\n", r.measured.c_str(), r.baseline.c_str(), m->second / b->second,
                  r.goal);
    }
  }

 private:
  std::map<std::string, double> times_;
};

/// Runs the registered benchmarks, then prints the ratios of those that ran.
inline int RunWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios(ratios);
  benchmark::Shutdown();
  return 0;
}

}  // namespace tiedown::bench
