#include "dsp/kernels/avx2/ZVecAvx2Kernels.h"
#include "dsp/kernels/avx2/ZVecAvx2Lanes.h"

namespace detail::vec_avx2 {

// n complex values x = (p, q) and y = (r, s), interleaved: x times the conjugate of y, the real
// part as s·q + (r·p) and the imaginary part as r·q - (s·p), each inner product rounded first.
// Eight pairs per step with the parts separated and interleaved back, then one at a time.
void VecComplexMulConj(float* out, const float* x, const float* y, int32_t n) {
  const auto product = [](auto p, auto q, auto r, auto s, auto& re, auto& im) {
    re = Fma(s, q, r * p);
    im = Fma(r, q, ToggleSign(s * p));
  };
  int32_t j = 0;
  for (; j + 8 <= n; j += 8) {
    const __m256 x0 = _mm256_loadu_ps(x + 2 * j);
    const __m256 x1 = _mm256_loadu_ps(x + 2 * j + 8);
    const __m256 y0 = _mm256_loadu_ps(y + 2 * j);
    const __m256 y1 = _mm256_loadu_ps(y + 2 * j + 8);
    F8 re;
    F8 im;
    // Real parts in the order of pairs 0, 1, 4, 5 | 2, 3, 6, 7, which the unpacks undo.
    product(F8(_mm256_shuffle_ps(x0, x1, _MM_SHUFFLE(2, 0, 2, 0))),
            F8(_mm256_shuffle_ps(x0, x1, _MM_SHUFFLE(3, 1, 3, 1))),
            F8(_mm256_shuffle_ps(y0, y1, _MM_SHUFFLE(2, 0, 2, 0))),
            F8(_mm256_shuffle_ps(y0, y1, _MM_SHUFFLE(3, 1, 3, 1))), re, im);
    _mm256_storeu_ps(out + 2 * j, _mm256_unpacklo_ps(re.v, im.v));
    _mm256_storeu_ps(out + 2 * j + 8, _mm256_unpackhi_ps(re.v, im.v));
  }
  for (; j < n; ++j) {
    float re;
    float im;
    product(x[2 * j], x[2 * j + 1], y[2 * j], y[2 * j + 1], re, im);
    out[2 * j] = re;
    out[2 * j + 1] = im;
  }
}

void VecCube(float* out, const float* in, int32_t n) {
  ForEachBlock<32>(n, [=](auto L, int32_t i) {
    const auto x = L.Load(in + i);
    L.Store(out + i, (x * x) * x);
  });
}

void VecPow4(float* out, const float* in, int32_t n) {
  ForEachBlock<32>(n, [=](auto L, int32_t i) {
    const auto x = L.Load(in + i);
    L.Store(out + i, (x * x) * (x * x));
  });
}

}  // namespace detail::vec_avx2
