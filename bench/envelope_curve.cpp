#include <benchmark/benchmark.h>

#include <vector>

#include "dsp/curves/ZEnvelope.h"
#include "dsp/curves/ZEnvelopeCurve.h"

// An envelope of eight points of one segment type, rendered over 512 samples (one 48 kHz block)
// across its whole x range: the block renderer's one fill per segment against Value called per
// sample through the cursor. The second argument adds corner smoothing at every point. Items are
// samples.
namespace {

constexpr int32_t kPoints = 8;

// The envelope and its built curve.
struct BenchCurve {
  BenchCurve(int64_t type, bool smoothed) {
    for (int32_t i = 0; i < kPoints; ++i) {
      auto point = std::make_unique<ZControlPoint>(i / (kPoints - 1.0), i % 2 == 0 ? 0.1 : 0.9,
                                                   i % 2 == 0 ? 0.4 : -0.4);
      point->type = static_cast<int32_t>(type);
      point->curvatureX = 0.3;
      if (smoothed) point->smoothX1 = 0.4;
      envelope.AppendPoint(std::move(point));
    }
    envelope.Update();
    // Revision 0 rebuilds at every call; a random start lands there after one bump half the
    // time, so the unchanged case is made explicit.
    if (envelope.GetRevision() == 0) envelope.BumpRevision();
    curve.Build(envelope, false, false);
  }
  ZEnvelope envelope;
  ZEnvelopeCurve curve;
};

template <class T>
void BM_EnvelopeRenderBlock(benchmark::State& state) {
  BenchCurve bench(state.range(0), state.range(1) != 0);
  const int32_t n = 512;
  std::vector<T> out(n);
  for (auto _ : state) {
    bench.curve.RenderBlock(out.data(), 0.0, 1.0 / n, n);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_EnvelopeValuePerSample(benchmark::State& state) {
  BenchCurve bench(state.range(0), state.range(1) != 0);
  const int32_t n = 512;
  std::vector<double> out(n);
  for (auto _ : state) {
    for (int32_t i = 0; i < n; ++i) out[static_cast<size_t>(i)] = bench.curve.Evaluate(i * (1.0 / n));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// Build with an unchanged revision: the cost every block pays before it renders.
void BM_EnvelopeBuildUnchanged(benchmark::State& state) {
  BenchCurve bench(ZControlPoint::kMode2, true);
  for (auto _ : state) benchmark::DoNotOptimize(bench.curve.Build(bench.envelope, false, false));
}

void Types(benchmark::internal::Benchmark* b) {
  b->ArgNames({"type", "smoothed"});
  for (int64_t type = 0; type < ZControlPoint::kTypeCount; ++type) b->Args({type, 0});
  for (const int64_t type : {1, 12}) b->Args({type, 1});
}

}  // namespace

BENCHMARK(BM_EnvelopeRenderBlock<float>)->Apply(Types);
BENCHMARK(BM_EnvelopeRenderBlock<double>)->Apply(Types);
BENCHMARK(BM_EnvelopeValuePerSample)->Apply(Types);
BENCHMARK(BM_EnvelopeBuildUnchanged);
