// Zero-latency partitioned convolution of a stereo 131072-tap impulse, block by block, against
// zita-convolver (built in when its library is found) at the same block sizes. One iteration is
// one block of both channels. CPU is the whole process's (the worker pools included), so it is
// the total cost of a block; the worst block's wall time is reported beside the mean, after a
// warm-up that has run every level at least once.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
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

// Times every block and reports the mean, the worst and the cost per sample.
class BlockTimer {
 public:
  template <class Block>
  void Run(benchmark::State& state, int block, Block&& process) {
    double total = 0.0;
    double worst = 0.0;
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      process();
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      total += seconds;
      worst = std::max(worst, seconds);
    }
    const double blocks = static_cast<double>(state.iterations());
    state.counters["mean_us"] = 1e6 * total / blocks;
    state.counters["worst_us"] = 1e6 * worst;
    state.counters["wall_ns_per_sample"] = 1e9 * total / (blocks * block);
    state.counters["realtime_share"] = (total / blocks) / (block / kRate);
    state.SetItemsProcessed(state.iterations() * block * kChannels);
  }
};

void Lowdrift(benchmark::State& state) {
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
  BlockTimer().Run(state, block, process);
}
BENCHMARK(Lowdrift)->Arg(32)->Arg(64)->Arg(512)->MeasureProcessCPUTime()->UseRealTime();

#ifdef LOWDRIFT_HAVE_ZITA_CONVOLVER
// zita-convolver's smallest partition is 64 samples, which is also its latency; a block of 32
// is its quantum with 64-sample partitions. A loop that runs faster than real time finds its
// worker levels late, so each block waits for the levels that are due, as our engine does;
// unsynchronised, zita would drop late levels and, after a few, stop convolving.
void Zita(benchmark::State& state) {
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
  auto process = [&] {
    for (int c = 0; c < kChannels; ++c) std::copy_n(input.data(), block, convolver.inpdata(c));
    convolver.process(true);
    for (int c = 0; c < kChannels; ++c) sink += convolver.outdata(c)[block - 1];
    benchmark::DoNotOptimize(sink);
  };
  for (int done = 0; done < 2 * kTaps; done += block) process();
  BlockTimer().Run(state, block, process);
  convolver.stop_process();
  for (int i = 0; i < 5000 && !convolver.check_stop(); ++i) usleep(1000);
  convolver.cleanup();
}
BENCHMARK(Zita)->Arg(32)->Arg(64)->Arg(512)->MeasureProcessCPUTime()->UseRealTime();
#endif

}  // namespace
