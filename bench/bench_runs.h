#pragma once
// How a benchmark's runs are timed and reported: each run's milliseconds, their median
// and 95th percentile as counters (median_ms, p95_ms); and a PostgreSQL case skipped
// when no server is named.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/bench_database.h"

namespace bench {

// Marks a run on PostgreSQL skipped, and says why, when PHARMACY_BENCH_PG names no
// server; true then.
inline bool SkipWithoutPostgres(benchmark::State& state, bool postgres) {
  if (!postgres || PostgresGiven()) return false;
  state.SkipWithError("PHARMACY_BENCH_PG not set");
  return true;
}

// Milliseconds since t0.
inline double Since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Sorts the runs' milliseconds and sets their median and 95th percentile.
inline void Report(benchmark::State& state, std::vector<double>& ms) {
  std::sort(ms.begin(), ms.end());
  if (ms.empty()) return;
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
}

// Runs body once per iteration, each run timed, and reports as Report does.
template <typename F>
void Timed(benchmark::State& state, F&& body) {
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    body();
    ms.push_back(Since(t0));
  }
  Report(state, ms);
}

// A benchmark program's main: the benchmarks the command line names, run under a Qt
// application (without widgets).
inline int Main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
