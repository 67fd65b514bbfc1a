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
// without a late level, and a zita row that stopped convolving on lateness is an error.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "dsp/convolution/ZConvolutionChannelSet.h"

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
  template <class Block>
  void Run(benchmark::State& state, int block, bool paced, Block&& process) {
    using Clock = std::chrono::steady_clock;
    const double periodSeconds = block / kRate;
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(periodSeconds));
    auto due = Clock::now();
    double total = 0.0;
    double worst = 0.0;
    int64_t overruns = 0;  // blocks longer than their own audio: a dropout in a host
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
    }
    const double blocks = static_cast<double>(state.iterations());
    state.counters["mean_us"] = 1e6 * total / blocks;
    state.counters["worst_us"] = 1e6 * worst;
    state.counters["overruns"] = static_cast<double>(overruns);
    state.counters["wall_ns_per_sample"] = 1e9 * total / (blocks * block);
    state.counters["realtime_share"] = (total / blocks) / periodSeconds;
    state.SetItemsProcessed(state.iterations() * block * kChannels);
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

void Lowdrift(benchmark::State& state, bool paced) {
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
  auto process = [&] {
    for (int c = 0; c < kChannels; ++c)
      set.GetEngine(c).Process(set.GetState(c), input.data(), output.data() + c * block, block);
    benchmark::DoNotOptimize(output.data());
  };
  for (int done = 0; done < 2 * kTaps; done += block) process();
  BlockTimer().Run(state, block, paced, process);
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
  Register("Lowdrift", Lowdrift);
#ifdef LOWDRIFT_HAVE_ZITA_CONVOLVER
  Register("Zita", Zita);
#endif
  return true;
}();

}  // namespace
