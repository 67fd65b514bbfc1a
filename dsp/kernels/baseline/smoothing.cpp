#include <algorithm>
#include <cmath>

#include "dsp/kernels/baseline/ZVecBaseline.h"
#include "dsp/kernels/baseline/ZVecTilt.h"
#include "dsp/kernels/baseline/ZVecSse2.h"

namespace detail::vec_baseline {

// Centred moving average over w elements: element i averages in[i - h] .. in[i + g - 1] with
// h = w / 2 and g = (w + 1) / 2, positions outside the array counting as zeros and the divisor
// always w. Two running sums in double, L behind i and R from i on, keep it O(n) for any w.
// out and in must be different arrays: the sums read input behind the output position.
void VecMovingAverage(float* out, const float* in, int32_t n, int32_t w, bool clampNegative) {
  if (n <= 0) {
    return;
  }
  const int32_t h = w / 2;
  const int32_t g = (w + 1) / 2;
  float right = 0.0f;
  for (int32_t i = 0; i < std::min(g, n); ++i) {
    right += in[i];
  }
  double sumL = 0.0;
  double sumR = right;
  for (int32_t i = 0; i < n; ++i) {
    out[i] = static_cast<float>(sumL + sumR);
    sumL += in[i];
    if (i - h >= 0) {
      sumL -= in[i - h];
    }
    sumR -= in[i];
    if (i + g < n) {
      sumR += in[i + g];
    }
  }
  const float scale = static_cast<float>(1.0 / w);
  ForEachLane(n, [=](auto L, int32_t i) {
    const auto v = L.Load(out + i) * scale;
    L.Store(out + i, clampNegative ? Select(v < 0.0f, 0.0f, v) : v);
  });
}

// Spectrum tilt of x dB per octave above 20 Hz: bin k of a spectrum of n bins (from a transform
// of 2n points at sample rate a) is at k·a/(2n) Hz, so g_k = k·a/(40n) is its frequency over
// 20 Hz and its gain exp(b·ln(max(g_k, 1))) with b = x·log2(10)/20. The g values are staged
// 1024 at a time on the stack.
void StagedTilt(float* out, const float* in, int32_t n, double x, double a, ZTiltBlock tilt) {
  constexpr int32_t kBlock = 1024;
  const float b = static_cast<float>(x * 0.16609640474436813);
  const double perBin = 40.0 * n;
  float ratio[kBlock];
  for (int32_t start = 0; start < n; start += kBlock) {
    const int32_t count = std::min(kBlock, n - start);
    for (int32_t k = 0; k < count; ++k) {
      ratio[k] = static_cast<float>((start + k) * a / perBin);
    }
    tilt(b, out + start, in + start, ratio, count);
  }
}

void VecExpGainRamp(float* out, const float* in, int32_t n, double x, double a) {
  StagedTilt(out, in, n, x, a,
             [](float b, float* o, const float* i, const float* ratio, int32_t count) {
               for (int32_t k = 0; k < count; ++k) {
                 const float g = ratio[k] > 1.0f ? ratio[k] : 1.0f;
                 o[k] = i[k] * std::exp(b * std::log(g));
               }
             });
}

void VecExp(float* out, const float* in, int32_t n) {
  for (int32_t k = 0; k < n; ++k) out[k] = std::exp(in[k]);
}

void VecLog(float* out, const float* in, int32_t n) {
  for (int32_t k = 0; k < n; ++k) out[k] = std::log(in[k]);
}

}  // namespace detail::vec_baseline
