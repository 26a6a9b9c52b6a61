/*
 * Runs the registered benchmarks and judges them by their fastest repetitions. BenchArguments
 * builds the flags, RepetitionReporter gathers times and chosen counters by name while the library
 * runs, and RunWithRatios then reads that map to print spreads, ratios and time goals. The
 * counters wanted must be listed before the run starts, since they are picked up as each report
 * arrives.
 */
#include "RatioReport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace tiedown::bench {
namespace {

constexpr const char* kDefaults[] = {"--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true"};
constexpr const char* kSmoke[] = {"--benchmark_repetitions=1", "--benchmark_min_time=0.01"};

}  // namespace

void RepetitionReporter::ReportRuns(const std::vector<Run>& runs) {
  std::vector<Run> shown;
  for (const Run& run : runs) {
    // Sticky: one failed run makes the whole program return 1, whatever follows.
    failed = failed || run.error_occurred;
    // Aggregates are left out, or the library's own mean and median would count as repetitions.
    if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
      RepetitionTimes& entry = times[run.run_name.function_name];
      entry.times.push_back(run.GetAdjustedRealTime());
      entry.unit = benchmark::GetTimeUnitString(run.time_unit);
      for (const std::string& name : counters) {
        // "BM_A:bullet_us" splits into benchmark BM_A and counter bullet_us; the part before the
        // colon must equal the function name in full.
        const std::size_t colon = name.find(':');
        if (name.compare(0, colon, run.run_name.function_name) != 0) continue;
        auto counter = run.counters.find(name.substr(colon + 1));
        if (counter == run.counters.end()) continue;
        times[name].times.push_back(counter->second.value);
        // The counter's value is stored as it is under the benchmark's unit, so the benchmark must
        // record it in that unit.
        times[name].unit = entry.unit;
      }
    }
    if (run.run_type == Run::RT_Aggregate || run.repetitions <= 1 || run.error_occurred) shown.push_back(run);
  }
  if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
}

BenchArguments::BenchArguments(int argc, char** argv) {
  if (argc > 0) strings_.emplace_back(argv[0]);
  // For a repeated flag the last one counts, so the order is defaults, caller's flags, then the
  // smoke settings, which override both.
  for (const char* d : kDefaults) strings_.emplace_back(d);
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--smoke") {
      smoke_ = true;
      continue;
    }
    strings_.emplace_back(argv[i]);
  }
  if (smoke_)
    for (const char* s : kSmoke) strings_.emplace_back(s);
  // Taken only once strings_ is complete: a later push could move the strings and leave these
  // pointers dangling.
  for (std::string& s : strings_) pointers_.push_back(s.data());
  // Counted before the closing null is added, as argv's convention has it.
  argc_ = static_cast<int>(pointers_.size());
  pointers_.push_back(nullptr);
}

double RepetitionTimes::Min() const { return times.empty() ? 0 : *std::min_element(times.begin(), times.end()); }
double RepetitionTimes::Max() const { return times.empty() ? 0 : *std::max_element(times.begin(), times.end()); }
// An even count averages the two middle values: 1, 2, 4, 8 gives 3.
double RepetitionTimes::Median() const {
  if (times.empty()) return 0;
  std::vector<double> sorted = times;
  std::sort(sorted.begin(), sorted.end());
  const std::size_t half = sorted.size() / 2;
  return sorted.size() % 2 ? sorted[half] : (sorted[half - 1] + sorted[half]) / 2;
}

int RunWithRatios(BenchArguments& arguments, const std::vector<RatioGoal>& pairs,
                  const std::vector<TimeGoal>& timeGoals) {
  // Initialize removes the flags it knows from the argument list, so whatever is left is an error.
  benchmark::Initialize(&arguments.Argc(), arguments.Argv());
  if (benchmark::ReportUnrecognizedArguments(arguments.Argc(), arguments.Argv())) return 1;
  RepetitionReporter collector;
  for (const RatioGoal& p : pairs)
    for (const std::string* name : {&p.measured, &p.floor})
      if (name->find(':') != std::string::npos) collector.counters.push_back(*name);
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();
  for (const auto& [name, t] : collector.times)
    std::printf("%s: min %.4g, median %.4g, max %.4g %s over %zu repetitions\n", name.c_str(), t.Min(), t.Median(),
                t.Max(), t.unit.c_str(), t.times.size());
  for (const RatioGoal& p : pairs) {
    auto m = collector.times.find(p.measured);
    auto f = collector.times.find(p.floor);
    // A pair is skipped when a filter left one side out, and a floor of zero is never divided by.
    if (m == collector.times.end() || f == collector.times.end() || f->second.Min() <= 0) continue;
    const double ratio = m->second.Min() / f->second.Min();
    std::printf("ratio %s / %s = %.3f (of the minimums", p.measured.c_str(), p.floor.c_str(), ratio);
    if (p.goal > 0) std::printf("; goal <= %.2f: %s", p.goal, ratio <= p.goal ? "met" : "NOT met");
    std::printf(")\n");
  }
  for (const TimeGoal& g : timeGoals) {
    auto t = collector.times.find(g.benchmark);
    if (t == collector.times.end()) continue;
    // Times are in the benchmark's unit; the goal is in milliseconds.
    const std::string& unit = t->second.unit;
    // 250 us becomes 0.25 ms; the last case is nanoseconds.
    const double scale = unit == "s" ? 1e3 : unit == "ms" ? 1 : unit == "us" ? 1e-3 : 1e-6;
    const double fastest = t->second.Min() * scale;
    std::printf("%s: %s in %.2f ms at best, %.2f ms median (goal: within %.1f ms: %s)\n", g.benchmark.c_str(),
                g.what.c_str(), fastest, t->second.Median() * scale, g.maxMilliseconds,
                fastest <= g.maxMilliseconds ? "met" : "NOT met");
  }
  return collector.failed ? 1 : 0;
}

int RunWithRatios(int argc, char** argv, const std::vector<RatioGoal>& pairs) {
  BenchArguments arguments(argc, argv);
  return RunWithRatios(arguments, pairs);
}

}  // namespace tiedown::bench
