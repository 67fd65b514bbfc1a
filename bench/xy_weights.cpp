// The XY pad's point weights, which the multiparameter blending computes on every parameter
// change: one call for 8 points, walking over a million positions, against a plain scalar form
// (general pow, hypot, one division per point).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "plugin/multiparameters/ZXYPadPoints.h"

namespace {

constexpr int32_t kPoints = 8;
constexpr int32_t kSide = 1000;  // 1e6 positions

const std::vector<ZXYPadPoint>& Positions() {
  static const std::vector<ZXYPadPoint> positions = [] {
    std::vector<ZXYPadPoint> out;
    out.reserve(static_cast<size_t>(kSide) * kSide);
    for (int32_t i = 0; i < kSide; ++i)
      for (int32_t j = 0; j < kSide; ++j) out.push_back({(i + 0.5) / kSide, (j + 0.5) / kSide});
    return out;
  }();
  return positions;
}

void PlainWeights(int32_t n, ZXYPadPoint p, double* weights, double exponent) {
  double sum = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    const double a = 2.0 * std::numbers::pi * i / n;
    const double d = std::hypot(p.x - (std::cos(a) + 1.0) * 0.5, p.y - (std::sin(a) + 1.0) * 0.5);
    weights[i] = 1.0 / std::max(std::pow(d, exponent), 1e-10);
    sum += weights[i];
  }
  for (int32_t i = 0; i < n; ++i) weights[i] /= std::max(sum, 1e-10);
}

template <class Compute>
void Run(benchmark::State& state, Compute&& compute) {
  const std::vector<ZXYPadPoint>& positions = Positions();
  const double exponent = static_cast<double>(state.range(0));
  double weights[kPoints];
  size_t k = 0;
  for (auto _ : state) {
    compute(positions[k], weights, exponent);
    benchmark::DoNotOptimize(weights);
    if (++k == positions.size()) k = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ComputePointWeights(benchmark::State& state) {
  Run(state, [](ZXYPadPoint p, double* w, double e) {
    ZXYPadPoints::ComputePointWeights(kPoints, p, w, nullptr, e);
  });
}

void BM_PlainScalarWeights(benchmark::State& state) {
  Run(state, [](ZXYPadPoint p, double* w, double e) { PlainWeights(kPoints, p, w, e); });
}

}  // namespace

// Exponent 2 (exact) and 3 (the multiparameter's default, exact as well).
BENCHMARK(BM_ComputePointWeights)->Arg(2)->Arg(3)->Iterations(1000000);
BENCHMARK(BM_PlainScalarWeights)->Arg(2)->Arg(3)->Iterations(1000000);
