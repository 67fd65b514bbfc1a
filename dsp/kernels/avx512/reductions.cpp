#include "dsp/kernels/avx512/ZVecAvx512Kernels.h"
#include "dsp/kernels/avx512/ZVecAvx512Lanes.h"

namespace detail::vec_avx512 {

// Four partial sums of eight doubles over blocks of 32 elements (sum k takes elements 8k to
// 8k + 7 of every 32), combined pairwise and folded lane by lane; then the remaining elements in
// order. Fewer than 32 are added in order.
double VecSumToDouble(const float* in, int32_t n) {
  double sum = 0.0;
  int32_t i = 0;
  if (n >= 32) {
    __m512d s[4] = {_mm512_setzero_pd(), _mm512_setzero_pd(), _mm512_setzero_pd(),
                    _mm512_setzero_pd()};
    for (; i + 32 <= n; i += 32) {
      for (int k = 0; k < 4; ++k) {
        s[k] = _mm512_add_pd(s[k], _mm512_cvtps_pd(_mm256_loadu_ps(in + i + 8 * k)));
      }
    }
    sum = _mm512_reduce_add_pd(_mm512_add_pd(_mm512_add_pd(s[0], s[1]), _mm512_add_pd(s[2], s[3])));
  }
  for (; i < n; ++i) {
    sum += in[i];
  }
  return sum;
}

}  // namespace detail::vec_avx512
