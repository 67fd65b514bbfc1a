#pragma once

// The arguments of the ramp forms of the segment kernels: start + i·step written into out, or
// start everywhere when the step is below 1e-10. Included inside a wide build's namespace by the
// kernel headers that evaluate curves in place.

namespace {

void CurveArguments(float* out, int32_t n, double start, double step) {
  if (std::fabs(step) >= 1e-10) {
    VecLinearRamp(out, n, start, step);
  } else {
    const float x = static_cast<float>(start);
    ForEachBlock<32>(n, [=](auto L, int32_t i) { L.Store(out + i, decltype(L.Load(out))(x)); });
  }
}

void CurveArguments(double* out, int32_t n, double start, double step) {
  if (std::fabs(step) >= 1e-10) {
    VecRampD(out, n, start, step);
  } else {
    ForEachVectorD(n, [=](auto L, int32_t i) { L.Store(out + i, decltype(L.Load(out))(start)); });
  }
}

}  // namespace
