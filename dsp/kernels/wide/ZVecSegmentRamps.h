#pragma once

// The ramp forms of the segment kernels that evaluate a formula in double precision, included
// inside a wide build's namespace by its segment loops, over the build's ramp vectors (RampSteps,
// DoubleIota) and its ForEachSegmentVector<kWidth>(m, body), which runs body over the first m
// elements in vectors of kWidth lanes. They evaluate at start + i·step: the first lanes
// start + k·step (one fused step each), each following vector adds its width times step, so
// rounding accumulates; the elements from m = kBlock·floor(n/kBlock) on start again at
// start + m·step and add step per element. Float output rounds only the formula's result.

// The one-at-a-time end: the elements from m on.
template <typename Out, typename Formula>
void RampRemainder(Out* out, double start, double step, int32_t m, int32_t n, Formula f) {
  double x = Fma(static_cast<double>(m), step, start);
  for (int32_t i = m; i < n; ++i) {
    out[i] = static_cast<Out>(f(x));
    x += step;
  }
}

// The lanes over the first m elements. Float output: each float vector from two double vectors.
template <typename Formula>
void SegmentLanes(float* out, double start, double step, int32_t m, Formula f) {
  using D = RampSteps::Doubles;
  D lo = Fma(DoubleIota(0.0), step, start);
  D hi = Fma(DoubleIota(RampSteps::kDoubleLanes), step, start);
  const D advance = RampSteps::kFloatLanes * step;
  ForEachSegmentVector<RampSteps::kFloatLanes>(m, [&](auto L, int32_t i) {
    L.Store(out + i, ToFloat(f(lo), f(hi)));
    lo = lo + advance;
    hi = hi + advance;
  });
}

// Double output.
template <typename Formula>
void SegmentLanes(double* out, double start, double step, int32_t m, Formula f) {
  using D = RampSteps::Doubles;
  D x = Fma(DoubleIota(0.0), step, start);
  const D advance = RampSteps::kDoubleLanes * step;
  ForEachSegmentVector<RampSteps::kDoubleLanes>(m, [&](auto L, int32_t i) {
    L.Store(out + i, f(x));
    x = x + advance;
  });
}

template <int32_t kBlock, typename Out, typename Formula>
void RampSegment(Out* out, double start, double step, int32_t n, Formula f) {
  if (n <= 0) {
    return;
  }
  const int32_t m = WholeSteps(n, kBlock);
  SegmentLanes(out, start, step, m, f);
  RampRemainder(out, start, step, m, n, f);
}
