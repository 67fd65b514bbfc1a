// Zero-latency partitioned convolution of a stereo 131072-tap impulse, block by block, against
// zita-convolver (built in when its library is found) at the same block sizes. One iteration is
// one block of both channels. CPU is the whole process's (the worker pools included), so it is
// the total cost of a block; the worst block's wall time is reported beside the mean, after a
// warm-up that has run every level at least once.
//
// Two rows per engine and block size. "burst" runs blocks back to back, far faster than real
// time: worker levels are then often late and the caller waits for them (zita-convolver in its
// synchronous mode, which it needs to keep up). "realtime" paces the blocks at 48 kHz as a host
// does, so that worker levels meet their deadlines and zita-convolver runs in its ordinary
// unsynchronised mode; its CPU column is what a real session pays per block. "overruns" counts
// blocks that took longer than their own audio; zita's "late_blocks" counts blocks it played
// without a late level, and a zita row that stopped convolving on lateness is an error. Our
// paced rows run each block under its deadline, as the plug-in's real-time blocks do (waits for
// workers end at ZBlockDeadline::kWaitShare of the period), and count the results left out at
// it ("late_results") and the input blocks left out ("dropped_blocks"); "overruns_10pc" counts
// blocks longer than their audio by more than a tenth.
// "Lowdrift/starved" paces blocks of 64 while every worker of the pool is held by another task:
// its "worst_over_period" is the worst block's time over its period.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <atomic>
#include <cmath>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/ZBlockDeadline.h"
#include "core/ZThreadPool.h"
#include "dsp/convolution/ZConvolutionChannelSet.h"
#include "platform/Thread.h"

#ifdef LOWDRIFT_HAVE_ZITA_CONVOLVER
#include <sched.h>
#include <unistd.h>
#include <zita-convolver.h>
#endif

namespace {

constexpr int kTaps = 131072;
constexpr int kChannels = 2;
constexpr double kRate = 48000.0;

// Decaying noise, a different one per channel, as a cabinet or room response.
std::vector<float> Impulse(unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
  std::vector<float> h(kTaps);
  for (int i = 0; i < kTaps; ++i)
    h[i] = uniform(rng) * static_cast<float>(std::exp(-6.9 * i / kTaps));
  return h;
}

std::vector<float> Signal(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
  std::vector<float> x(n);
  for (float& v : x) v = uniform(rng);
  return x;
}

// How long the paced rows run, in seconds of audio.
constexpr double kPacedSeconds = 3.0;

int64_t PacedBlocks(int block) { return static_cast<int64_t>(kPacedSeconds * kRate / block); }

// Times every block and reports the mean, the worst and the cost per sample. Paced, each block
// starts at its due time on the audio clock and the time between blocks is left out.
class BlockTimer {
 public:
  struct Result {
    double worstSeconds = 0.0;
  };

  template <class Block>
  Result Run(benchmark::State& state, int block, bool paced, Block&& process) {
    using Clock = std::chrono::steady_clock;
    const double periodSeconds = block / kRate;
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(periodSeconds));
    auto due = Clock::now();
    double total = 0.0;
    double worst = 0.0;
    int64_t overruns = 0;  // blocks longer than their own audio: a dropout in a host
    int64_t longOverruns = 0;  // longer by more than a tenth
    for (auto _ : state) {
      if (paced) {
        due += period;
        std::this_thread::sleep_until(due);
      }
      const auto start = Clock::now();
      process();
      const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
      if (paced) state.SetIterationTime(seconds);
      total += seconds;
      worst = std::max(worst, seconds);
      if (seconds > periodSeconds) ++overruns;
      if (seconds > 1.1 * periodSeconds) ++longOverruns;
    }
    const double blocks = static_cast<double>(state.iterations());
    state.counters["mean_us"] = 1e6 * total / blocks;
    state.counters["worst_us"] = 1e6 * worst;
    state.counters["overruns"] = static_cast<double>(overruns);
    state.counters["overruns_10pc"] = static_cast<double>(longOverruns);
    state.counters["wall_ns_per_sample"] = 1e9 * total / (blocks * block);
    state.counters["realtime_share"] = (total / blocks) / periodSeconds;
    state.SetItemsProcessed(state.iterations() * block * kChannels);
    return {worst};
  }
};

// Burst rows take wall time from the benchmark loop; paced rows time only the blocks.
template <class Function>
void Register(const char* name, Function function) {
  for (int block : {32, 64, 512})
    benchmark::RegisterBenchmark((std::string(name) + "/burst").c_str(), function, false)
        ->Arg(block)
        ->MeasureProcessCPUTime()
        ->UseRealTime();
  for (int block : {32, 64})
    benchmark::RegisterBenchmark((std::string(name) + "/realtime").c_str(), function, true)
        ->Arg(block)
        ->Iterations(PacedBlocks(block))
        ->MeasureProcessCPUTime()
        ->UseManualTime();
}

// Holds a worker of the pool until released, sleeping.
class Blocker final : public ZTask {
 public:
  explicit Blocker(const std::atomic<bool>& release) : release_(release) {}
  void Run(ZThreadPool*, ZThreadPoolWorker*) override {
    while (!release_.load(std::memory_order_acquire)) platform::SleepMs(1);
  }

 private:
  const std::atomic<bool>& release_;
};

void Lowdrift(benchmark::State& state, bool paced, bool starved) {
  const int block = static_cast<int>(state.range(0));
  ZConvolutionChannelSet set;
  set.SetChannelCount(kChannels);
  for (int c = 0; c < kChannels; ++c) {
    const std::vector<float> h = Impulse(1 + c);
    set.GetEngine(c).Initialize(h.data(), kTaps, true);
    set.GetEngine(c).InitializeState(set.GetState(c));
  }
  const std::vector<float> input = Signal(block, 7);
  std::vector<float> output(static_cast<size_t>(block) * kChannels);
  bool deadlines = false;
  auto process = [&] {
    std::optional<ZBlockDeadline> deadline;
    if (deadlines) deadline.emplace(ZBlockDeadline::kWaitShare * block / kRate);
    for (int c = 0; c < kChannels; ++c)
      set.GetEngine(c).Process(set.GetState(c), input.data(), output.data() + c * block, block);
    benchmark::DoNotOptimize(output.data());
  };
  for (int done = 0; done < 2 * kTaps; done += block) process();
  deadlines = paced;
  std::atomic<bool> release{false};
  std::vector<std::unique_ptr<Blocker>> blockers;
  if (starved) {
    ZThreadPool& pool = ZThreadPool::Started();
    for (int i = 0; i < pool.WorkerCount(); ++i) {
      blockers.push_back(std::make_unique<Blocker>(release));
      pool.AddTask(blockers.back().get(), 0, false);
    }
  }
  ZConvolution::Glitches before[kChannels];
  for (int c = 0; c < kChannels; ++c) before[c] = set.GetState(c).GetGlitches();
  const BlockTimer::Result result = BlockTimer().Run(state, block, paced, process);
  release.store(true, std::memory_order_release);
  for (const auto& blocker : blockers) blocker->SpinWait(false);
  double late = 0.0;
  double dropped = 0.0;
  for (int c = 0; c < kChannels; ++c) {
    const ZConvolution::Glitches after = set.GetState(c).GetGlitches();
    late += static_cast<double>(after.late - before[c].late);
    dropped += static_cast<double>(after.dropped - before[c].dropped);
  }
  state.counters["late_results"] = late;
  state.counters["dropped_blocks"] = dropped;
  if (starved) state.counters["worst_over_period"] = result.worstSeconds / (block / kRate);
}

#ifdef LOWDRIFT_HAVE_ZITA_CONVOLVER
// zita-convolver's smallest partition is 64 samples, which is also its latency; a block of 32
// is its quantum with 64-sample partitions. A loop that runs faster than real time finds its
// worker levels late, so burst blocks wait for the levels that are due, as our engine does;
// unsynchronised, zita would drop late levels and, after a few, stop convolving. Paced blocks
// run unsynchronised, as in a host.
void Zita(benchmark::State& state, bool paced) {
  const int block = static_cast<int>(state.range(0));
  Convproc convolver;
  // Measured FFTW plans, as our engine plans its transforms: estimated ones run 1.2-1.3x slower.
  convolver.set_options(Convproc::OPT_FFTW_MEASURE);
  const int minimumPartition = std::max<int>(block, Convproc::MINPART);
  if (convolver.configure(kChannels, kChannels, kTaps, block, minimumPartition, Convproc::MAXPART,
                          0.5f) != 0) {
    state.SkipWithError("configure failed");
    return;
  }
  for (int c = 0; c < kChannels; ++c) {
    std::vector<float> h = Impulse(1 + c);
    convolver.impdata_create(c, c, 1, h.data(), 0, kTaps);
  }
  if (convolver.start_process(0, SCHED_OTHER) != 0) {
    state.SkipWithError("start_process failed");
    return;
  }
  const std::vector<float> input = Signal(block, 7);
  float sink = 0.0f;
  bool synchronous = true;
  int64_t late = 0;
  auto process = [&] {
    for (int c = 0; c < kChannels; ++c) std::copy_n(input.data(), block, convolver.inpdata(c));
    // Unsynchronised, a late level leaves its part out of the block: counted, so that a row
    // that saved time that way shows it.
    if (convolver.process(synchronous) != 0) ++late;
    for (int c = 0; c < kChannels; ++c) sink += convolver.outdata(c)[block - 1];
    benchmark::DoNotOptimize(sink);
  };
  for (int done = 0; done < 2 * kTaps; done += block) process();
  synchronous = !paced;
  late = 0;
  BlockTimer().Run(state, block, paced, process);
  state.counters["late_blocks"] = static_cast<double>(late);
  // After a run of late blocks zita stops convolving, which would make the row cheap.
  if (convolver.state() != Convproc::ST_PROC) state.SkipWithError("stopped after late levels");
  convolver.stop_process();
  for (int i = 0; i < 5000 && !convolver.check_stop(); ++i) usleep(1000);
  convolver.cleanup();
}
#endif

[[maybe_unused]] const bool kRegistered = [] {
  Register("Lowdrift", [](benchmark::State& state, bool paced) { Lowdrift(state, paced, false); });
  benchmark::RegisterBenchmark("Lowdrift/starved",
                               [](benchmark::State& state) { Lowdrift(state, true, true); })
      ->Arg(64)
      ->Iterations(PacedBlocks(64))
      ->MeasureProcessCPUTime()
      ->UseManualTime();
#ifdef LOWDRIFT_HAVE_ZITA_CONVOLVER
  Register("Zita", Zita);
#endif
  return true;
}();

}  // namespace
