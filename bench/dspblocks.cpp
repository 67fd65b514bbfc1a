#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "dsp/blocks/ZSignalMerger.h"
#include "dsp/blocks/ZWaveshaper.h"
#include "dsp/filters/ZInterpolatedDelay.h"
#include "tests/dsp/DspTestSignals.h"

// Host blocks of 512 samples at 48 kHz; items are samples, so the time per item is ns/sample.
namespace {

constexpr int kBlock = 512;
constexpr double kRate = 48000.0;

void Report(benchmark::State& state, int64_t samples) {
  state.SetItemsProcessed(state.iterations() * samples);
}

// A modulated read position sweeping the ring at fractional positions, as a chorus does.
std::vector<double> Positions() {
  std::vector<double> p(kBlock);
  for (int i = 0; i < kBlock; ++i) p[i] = 1000.0 + 300.0 * std::sin(0.01 * i) + 0.37 * i;
  return p;
}

void Fill(ZInterpolatedDelay& ring) {
  ring.SetLength(4096);
  for (float v : Noise(4096, 1)) ring.Write(v);
}

void BM_DelayReadSinc(benchmark::State& state) {
  ZInterpolatedDelay ring;
  Fill(ring);
  const std::vector<double> p = Positions();
  std::vector<float> y(kBlock);
  for (auto _ : state) {
    for (int i = 0; i < kBlock; ++i) {
      const double whole = std::floor(p[i]);
      y[i] = ring.ReadSinc(static_cast<int32_t>(whole), p[i] - whole);
    }
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
  Report(state, kBlock);
}

void BM_DelayReadLinear(benchmark::State& state) {
  ZInterpolatedDelay ring;
  Fill(ring);
  const std::vector<double> p = Positions();
  std::vector<float> y(kBlock);
  const float* b = ring.GetBuffer();
  const int32_t mask = ring.GetLength() - 1;
  for (auto _ : state) {
    for (int i = 0; i < kBlock; ++i) {
      const double whole = std::floor(p[i]);
      const auto k = static_cast<int32_t>(whole);
      const auto t = static_cast<float>(p[i] - whole);
      const float a = b[k & mask];
      y[i] = a + (b[(k + 1) & mask] - a) * t;
    }
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
  Report(state, kBlock);
}

// One channel through the waveshaper's block kernel; range(0) is the type, range(1) the
// anti-aliasing switch.
void BM_ShaperType(benchmark::State& state) {
  ZWaveshaper w;
  w.SetType(static_cast<int32_t>(state.range(0)), 0.0, true, state.range(1) != 0);
  std::vector<float> x = Noise(kBlock, 2);
  std::vector<float> y(kBlock);
  ZShaperAntialiasState states[1];
  const float* in[] = {x.data()};
  float* out[] = {y.data()};
  for (auto _ : state) {
    w.Process(states, in, out, kBlock, 1, false, 1.0, 0.0, 1.0, 0.0, 0.0, 0.0);
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
  Report(state, kBlock);
}

template <float (*kFunction)(float)>
void BM_StdLoop(benchmark::State& state) {
  std::vector<float> x = Noise(kBlock, 2);
  std::vector<float> y(kBlock);
  for (auto _ : state) {
    for (int i = 0; i < kBlock; ++i) y[i] = kFunction(x[i]);
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
  Report(state, kBlock);
}

float StdTanh(float x) { return std::tanh(x); }
float StdSin(float x) { return std::sin(x); }

// Mode 6 ("Convolution"), stereo, depth 1: a window of 218 samples at 48 kHz.
void BM_MergerConvolution(benchmark::State& state) {
  ZSignalMerger merger;
  merger.Setup(2, kRate, ZSignalMerger::Convolution, ZSignalMerger::MaxDelaySamples(kRate),
               false);
  std::vector<float> x0 = Noise(kBlock, 3), x1 = Noise(kBlock, 4);
  const std::vector<float> dry0 = Noise(kBlock, 5), dry1 = Noise(kBlock, 6);
  std::vector<float> m0(kBlock), m1(kBlock);
  float* in[] = {x0.data(), x1.data()};
  float* mix[] = {m0.data(), m1.data()};
  for (auto _ : state) {
    // A fresh mix each block, so that the merged signal cannot feed back and grow.
    std::copy(dry0.begin(), dry0.end(), m0.begin());
    std::copy(dry1.begin(), dry1.end(), m1.begin());
    merger.Merge(in, mix, kBlock, 0.5, 0.0, false, 1.0, 0.0, false);
    benchmark::DoNotOptimize(m0.data());
    benchmark::ClobberMemory();
  }
  Report(state, 2 * kBlock);
}

}  // namespace

BENCHMARK(BM_DelayReadSinc);
BENCHMARK(BM_DelayReadLinear);
BENCHMARK(BM_ShaperType)
    ->ArgNames({"type", "aa"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 1}});
BENCHMARK(BM_StdLoop<StdTanh>)->Name("BM_StdTanhLoop");
BENCHMARK(BM_StdLoop<StdSin>)->Name("BM_StdSinLoop");
BENCHMARK(BM_MergerConvolution);
