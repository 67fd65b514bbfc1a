#include <cmath>

#include "dsp/kernels/avx2/ZVecAvx2Kernels.h"
#include "dsp/kernels/avx2/ZVecAvx2Lanes.h"
#include "dsp/kernels/avx2/ZVecAvx2Math.h"

namespace detail::vec_avx2 {

// Spectrum tilt of x dB per octave above the pivot: element k is scaled by
// exp(b·ln(max(k·a/(40n), 1))) with b = x·log2(10)/20. The ratios are staged 1024 at a time on
// the stack; the lanes take the logarithm and exponential by their polynomials, the remaining
// elements by the C library.
void VecExpGainRamp(float* out, const float* in, int32_t n, double x, double a) {
  constexpr int32_t kTiltBlock = 1024;
  const float b = static_cast<float>(x * 0.16609640474436813);
  const double perBin = 40.0 * n;
  float ratio[kTiltBlock];
  for (int32_t start = 0; start < n; start += kTiltBlock) {
    const int32_t count = Min(kTiltBlock, n - start);
    for (int32_t k = 0; k < count; ++k) {
      ratio[k] = static_cast<float>((start + k) * a / perBin);
    }
    ForEachLane(count, [&](auto step, int32_t k) {
      using L = decltype(step);
      using V = typename L::F;
      const V g = Max(L::Load(ratio + k), V(1.0f));
      V gain;
      if constexpr (kLanes<L>) {
        gain = ExpApprox(V(b) * LogApprox(g));
      } else {
        gain = std::exp(b * std::log(g));
      }
      L::Store(out + start + k, L::Load(in + start + k) * gain);
    });
  }
}

}  // namespace detail::vec_avx2
