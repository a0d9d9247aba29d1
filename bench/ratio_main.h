// The main of a benchmark program that compares its benchmarks with one of
// them: it runs them all and then prints the CPU time per iteration of
// `base` and of each other one and their ratio.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace tavrin::bench {

struct RatioSide {
  const char* benchmark;  // the registered name, e.g. "BM_FrameWithoutActors"
  const char* label;      // how the printed line names it
};

// Keeps each benchmark's CPU time per iteration.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration) cpu[run.benchmark_name()] = run.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> cpu;
};

// Runs them all, then prints one line for each of `others` against `base`.
inline int runWithRatios(int argc, char** argv, RatioSide base, const std::vector<RatioSide>& others) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto a = reporter.cpu.find(base.benchmark);
  for (const RatioSide& other : others) {
    const auto b = reporter.cpu.find(other.benchmark);
    if (a != reporter.cpu.end() && b != reporter.cpu.end() && a->second > 0) {
      std::printf("%s: %.1f us CPU, %s: %.1f us CPU, ratio %.2f\n", base.label, a->second, other.label, b->second,
                  b->second / a->second);
    }
  }
  benchmark::Shutdown();
  return 0;
}

inline int runWithRatio(int argc, char** argv, RatioSide base, RatioSide other) {
  return runWithRatios(argc, argv, base, {other});
}

}  // namespace tavrin::bench
