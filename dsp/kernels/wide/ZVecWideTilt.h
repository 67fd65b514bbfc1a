#pragma once

// The frequency tilt's gain blocks, written once over a wide build's lanes and vector math and
// included inside that build's namespace by its tilts.cpp.

namespace {

// The lanes take the logarithm and exponential by their polynomials, the remaining elements by
// the C library.
void TiltBlock(float b, float* out, const float* in, const float* ratio, int32_t count) {
  ForEachLane(count, [&](auto step, int32_t k) {
    using L = decltype(step);
    using V = typename L::F;
    const V g = Max(step.Load(ratio + k), V(1.0f));
    V gain;
    if constexpr (kLanes<L>) {
      gain = ExpApprox(V(b) * LogApprox(g));
    } else {
      gain = std::exp(b * std::log(g));
    }
    step.Store(out + k, step.Load(in + k) * gain);
  });
}

}  // namespace

void VecExpGainRamp(float* out, const float* in, int32_t n, double x, double a) {
  vec_baseline::StagedTilt(out, in, n, x, a, TiltBlock);
}
