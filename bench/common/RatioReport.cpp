#include "RatioReport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace tiedown::bench {
namespace {

// Keeps the mean (or single) real time per benchmark while the console reporter prints.
class Collector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "mean") continue;
      times[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int RunWithRatios(int argc, char** argv, const std::vector<RatioGoal>& pairs) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();
  for (const RatioGoal& p : pairs) {
    auto m = collector.times.find(p.measured);
    auto f = collector.times.find(p.floor);
    if (m == collector.times.end() || f == collector.times.end() || f->second <= 0) continue;
    double ratio = m->second / f->second;
    std::printf("ratio %s / %s = %.2f", p.measured.c_str(), p.floor.c_str(), ratio);
    if (p.goal > 0) std::printf(" (goal <= %.2f: %s)", p.goal, ratio <= p.goal ? "met" : "NOT met");
    std::printf("\n");
  }
  return 0;
}

}  // namespace tiedown::bench
