#include "dsp/kernels/baseline/ZVecBaseline.h"
#include "dsp/kernels/baseline/ZVecFormulas.h"

namespace detail::vec_baseline {

// n complex values, interleaved (re, im). Four per step with the parts separated, then one at
// a time; both evaluate re = y_im·x_im + y_re·x_re and im = y_re·x_im - y_im·x_re.
void VecComplexMulConj(float* out, const float* x, const float* y, int32_t n) {
  const auto product = [](auto xr, auto xi, auto yr, auto yi, auto& re, auto& im) {
    re = yi * xi + yr * xr;
    im = yr * xi - yi * xr;
  };
  int32_t j = 0;
  for (; j + 4 <= n; j += 4) {
    const __m128 x0 = _mm_loadu_ps(x + 2 * j);
    const __m128 x1 = _mm_loadu_ps(x + 2 * j + 4);
    const __m128 y0 = _mm_loadu_ps(y + 2 * j);
    const __m128 y1 = _mm_loadu_ps(y + 2 * j + 4);
    F4 re;
    F4 im;
    product(F4(_mm_shuffle_ps(x0, x1, _MM_SHUFFLE(2, 0, 2, 0))),
            F4(_mm_shuffle_ps(x0, x1, _MM_SHUFFLE(3, 1, 3, 1))),
            F4(_mm_shuffle_ps(y0, y1, _MM_SHUFFLE(2, 0, 2, 0))),
            F4(_mm_shuffle_ps(y0, y1, _MM_SHUFFLE(3, 1, 3, 1))), re, im);
    _mm_storeu_ps(out + 2 * j, _mm_unpacklo_ps(re.v, im.v));
    _mm_storeu_ps(out + 2 * j + 4, _mm_unpackhi_ps(re.v, im.v));
  }
  for (; j < n; ++j) {
    float re;
    float im;
    product(x[2 * j], x[2 * j + 1], y[2 * j], y[2 * j + 1], re, im);
    out[2 * j] = re;
    out[2 * j + 1] = im;
  }
}

void VecCube(float* out, const float* in, int32_t n) { formulas::Cube(out, in, n); }

void VecPow4(float* out, const float* in, int32_t n) { formulas::Pow4(out, in, n); }

}  // namespace detail::vec_baseline
