#include "dsp/kernels/avx2/ZVecAvx2Kernels.h"
#include "dsp/kernels/avx2/ZVecAvx2Lanes.h"

namespace detail::vec_avx2 {

// From 16 elements on: four partial sums of four doubles each (sum k takes elements 4k to 4k + 3
// of every 16), combined as s3 + (s2 + (s1 + s0)) and folded as (l0 + l2) + (l1 + l3); then the
// remaining elements in order. Fewer than 16 are added in order.
double VecSumToDouble(const float* in, int32_t n) {
  double sum = 0.0;
  int32_t i = 0;
  if (n >= 16) {
    __m256d s[4] = {_mm256_setzero_pd(), _mm256_setzero_pd(), _mm256_setzero_pd(),
                    _mm256_setzero_pd()};
    for (; i + 16 <= n; i += 16) {
      for (int k = 0; k < 4; ++k) {
        s[k] = _mm256_add_pd(s[k], _mm256_cvtps_pd(_mm_loadu_ps(in + i + 4 * k)));
      }
    }
    const __m256d all = _mm256_add_pd(s[3], _mm256_add_pd(s[2], _mm256_add_pd(s[1], s[0])));
    alignas(32) double lanes[4];
    _mm256_store_pd(lanes, all);
    sum = (lanes[0] + lanes[2]) + (lanes[1] + lanes[3]);
  }
  for (; i < n; ++i) {
    sum += in[i];
  }
  return sum;
}

}  // namespace detail::vec_avx2
