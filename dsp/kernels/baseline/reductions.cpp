#include <algorithm>
#include <bit>
#include <cmath>

#include "dsp/kernels/baseline/ZVecBaseline.h"
#include "dsp/kernels/baseline/ZVecSse2.h"

namespace detail::vec_baseline {

// One element at a time, stopping at the first hit; a value that is not a number never hits.
bool VecAnyAbove(const float* in, int32_t n, float threshold) {
  for (int32_t i = 0; i < n; ++i) {
    if (std::fabs(in[i]) >= threshold) {
      return true;
    }
  }
  return false;
}

// Four partial sums in double (element 4k + l goes to sum l), combined as (s1 + s3) + (s0 + s2),
// then the remaining elements in order.
double VecSumToDouble(const float* in, int32_t n) {
  __m128d s02 = _mm_setzero_pd();
  __m128d s13 = _mm_setzero_pd();
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128 v = _mm_loadu_ps(in + i);
    const __m128 odd = _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 1, 3, 1));
    s02 = _mm_add_pd(s02, _mm_cvtps_pd(_mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 0, 2, 0))));
    s13 = _mm_add_pd(s13, _mm_cvtps_pd(odd));
  }
  double sum = 0.0;
  if (i > 0) {
    alignas(16) double s[4];
    _mm_store_pd(s, s02);
    _mm_store_pd(s + 2, s13);
    sum = (s[2] + s[3]) + (s[0] + s[1]);
  }
  for (; i < n; ++i) {
    sum += in[i];
  }
  return sum;
}

// A maximum over the magnitude bits, NaNs (above the infinity's bits) taken as 0: the integer
// maximum vectorises, where a float maximum, bound to its NaN rules, runs element by element.
float VecPeakMagnitude(const float* const* in, int32_t channels, int32_t n) {
  int32_t peak = 0;
  for (int32_t c = 0; c < channels; ++c) {
    if (in[c] == nullptr) continue;
    for (int32_t i = 0; i < n; ++i) {
      const int32_t magnitude = std::bit_cast<int32_t>(in[c][i]) & 0x7FFFFFFF;
      peak = std::max(peak, magnitude > 0x7F800000 ? 0 : magnitude);
    }
  }
  return std::bit_cast<float>(peak);
}

// Element by element as std::max_element: a later element replaces the largest only when it is
// greater, so a NaN counts only when it comes first.
float VecLargest(const float* in, int32_t n) {
  if (n <= 0) return 0.0f;
  float largest = in[0];
  for (int32_t i = 1; i < n; ++i) largest = in[i] > largest ? in[i] : largest;
  return largest;
}

}  // namespace detail::vec_baseline
