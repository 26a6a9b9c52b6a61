#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace tiedown::bench {

/// The command line a benchmark program hands to the library: its own defaults first (five
/// repetitions of every benchmark, run in a random interleaved order so that a spell of load
/// falls on both sides of a ratio), then the
/// caller's flags, which win. `--smoke` is taken out and becomes one short repetition: a check
/// that the program still runs, not a measurement.
class BenchArguments {
 public:
  BenchArguments(int argc, char** argv);
  BenchArguments(const BenchArguments&) = delete;
  BenchArguments& operator=(const BenchArguments&) = delete;

  bool Smoke() const { return smoke_; }
  int& Argc() { return argc_; }
  char** Argv() { return pointers_.data(); }

 private:
  bool smoke_ = false;
  std::vector<std::string> strings_;
  std::vector<char*> pointers_;
  int argc_ = 0;
};

/// Wall times of a benchmark's repetitions, per repetition, with the figures the reports give.
struct RepetitionTimes {
  std::vector<double> times;  // in the benchmark's unit, one per repetition
  std::string unit;
  double Min() const;
  double Median() const;
  double Max() const;
};

/// The console reporter, showing a repeated benchmark's aggregates only (a single run as it
/// is), that keeps every repetition's wall time per benchmark (by its function name), and the
/// values of the counters named in `counters` ("BM_Name:counter") under those names.
class RepetitionReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;
  std::map<std::string, RepetitionTimes> times;
  std::vector<std::string> counters;
  /// A run ended with an error (SkipWithError): the program exits with 1.
  bool failed = false;
};

/// A ratio the program reports: the measured benchmark's fastest repetition over the floor's
/// fastest. Either may be a counter of a benchmark, "BM_Name:counter", in the benchmark's
/// time unit: a time measured inside the same runs. The minimum is what the machine gives when nothing else is in the way, which is
/// what a ratio of two such figures can compare; a mean takes in whatever load each side met.
struct RatioGoal {
  std::string measured;
  std::string floor;
  double goal;  // the measured one may cost at most this many floors; <= 0: no goal
};

/// A bound on a benchmark's own time per iteration, in milliseconds (a frame's budget).
struct TimeGoal {
  std::string benchmark;
  double maxMilliseconds;
  std::string what;  // printed with the goal: "a whole frame"
};

/// Runs the registered benchmarks with the console reporter, then prints, for each benchmark,
/// the min / median / max of its repetitions' wall times, and one line per pair:
/// "ratio BM_Peer / BM_Floor = 1.07 (of the minimums; goal <= 1.25: met)", and one per time
/// goal. Use in place of BENCHMARK_MAIN, with the arguments made from main's; 1 when a run
/// failed.
int RunWithRatios(BenchArguments& arguments, const std::vector<RatioGoal>& pairs,
                  const std::vector<TimeGoal>& timeGoals = {});
int RunWithRatios(int argc, char** argv, const std::vector<RatioGoal>& pairs);

}  // namespace tiedown::bench
