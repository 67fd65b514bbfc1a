#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "dsp/dynamics/ZDynamicsProcessor.h"
#include "dsp/dynamics/ZTransferCurveBuilder.h"
#include "tests/dsp/DspTestSignals.h"

// The dynamics block on a stereo pair at 48 kHz in host blocks of 512, in place: a 4:1
// compressor at -20 dB with a soft knee, half-linked. Rows: plain peak detection; RMS with
// automatic release, 64 samples of look-ahead and a K-weighted, high-passed side-chain; the
// three-phase rectifier on top; fully linked RMS with a decaying hold and linear attack and
// release, as the product's multiband dynamics run each band. Items are samples of one channel,
// so ns per item is the cost of one stereo sample frame.
namespace {

constexpr int kBlock = 512;
constexpr double kRate = 48000.0;

void BM_DynamicsProcessor(benchmark::State& state) {
  const int64_t variant = state.range(0);
  ZDynamicsProcessor processor(nullptr);
  processor.LinkChannels = 0.5;
  ZFollowerSettings s;
  s.SampleRate = kRate;
  s.Attack = 0.002;
  s.Release = 0.08;
  const ZCurveStage stage{std::pow(10.0, -1.0), 4.0, 0.5, 96.0, 1};
  BuildTransferCurve(&stage, 1, nullptr, s.TransferCurve, 0.0, true);
  if (variant == 3) {
    processor.LinkChannels = 1.0;
    s.RMSLength = 0.005;
    s.PeakHold = 0.001;
    s.TrueHold = false;
    s.AttackMode = kShapeFast;
    s.ReleaseMode = kShapeSlow;
  } else if (variant >= 1) {
    s.RMSLength = 0.005;
    s.ReleaseTimeMode = kReleaseAutomatic;
    processor.LookAheadDelay = 64;
    processor.SideChain.Enabled = true;
    processor.SideChain.MinFrequency = 80.0;
    processor.SideChain.LoudnessPrefilter = true;
    processor.SideChain.ThreePhaseFiltering = variant >= 2;
  }
  processor.SideChain.Prepare(kRate);
  processor.Configure(s);
  ZDynamicsChannel left, right;
  ZDynamicsChannel* states[] = {&left, &right};
  for (ZDynamicsChannel* c : states) {
    processor.ResetChannel(*c);
    processor.AttachChannel(*c);
  }
  std::vector<float> l = Noise(kBlock, 1), r = Noise(kBlock, 2);
  const std::vector<float> sourceL = l, sourceR = r;
  for (auto _ : state) {
    l = sourceL;
    r = sourceR;
    float* io[] = {l.data(), r.data()};
    processor.Process(io, io, nullptr, kBlock, 2, states, false);
    benchmark::DoNotOptimize(l.data());
    benchmark::DoNotOptimize(r.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
  static const char* const kLabels[] = {"peak", "rms+lookahead+sidechain", "+three-phase",
                                        "linked rms+hold, linear"};
  state.SetLabel(kLabels[variant]);
}

BENCHMARK(BM_DynamicsProcessor)->ArgName("variant")->DenseRange(0, 3);

}  // namespace
