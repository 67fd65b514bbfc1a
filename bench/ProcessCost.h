#pragma once
// What the whole process spends while a benchmark looks on in real time: the CPU time of all
// its threads (ended ones included) and how often its threads were switched out, which for
// threads that sleep is how often they woke. Read from the kernel's accounting of the process.

#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include <benchmark/benchmark.h>

struct ProcessCost {
  double cpuSeconds = 0.0;
  int64_t switches = 0;

  static ProcessCost Now() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + 1e-6 * double(t.tv_usec); };
    return {seconds(usage.ru_utime) + seconds(usage.ru_stime),
            int64_t(usage.ru_nvcsw) + int64_t(usage.ru_nivcsw)};
  }
};

// Runs work (which paces itself by the clock, or only sleeps) and sets the counters
// "core_percent" (the process's CPU over the wall time, in percent of one core) and
// "wakeups_per_s" (switches of all its threads per second of wall time).
template <typename Work>
void MeasureProcessCost(benchmark::State& state, Work work) {
  const ProcessCost before = ProcessCost::Now();
  const auto start = std::chrono::steady_clock::now();
  work();
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
  const ProcessCost after = ProcessCost::Now();
  state.counters["core_percent"] = 100.0 * (after.cpuSeconds - before.cpuSeconds) / wall.count();
  state.counters["wakeups_per_s"] = double(after.switches - before.switches) / wall.count();
}
