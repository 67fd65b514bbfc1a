#include "dsp/kernels/avx2/ZVecAvx2Kernels.h"
#include "dsp/kernels/avx2/ZVecAvx2Ramps.h"

namespace detail::vec_avx2 {

double VecRampD(double* out, int32_t n, double start, double step) {
  return RampDoubles(out, n, start, step);
}

void VecFracD(double* out, const double* in, int32_t n) {
  ForEachBlockD<16>(n, [=](auto L, int32_t i) {
    const auto x = L.Load(in + i);
    L.Store(out + i, x - Floor(x));
  });
}

// The upper limit first, the lower last: lo wins when lo > hi, and a value that is not a number
// becomes hi.
void VecClampD(double* out, const double* in, int32_t n, double lo, double hi) {
  ForEachBlockD<16>(n, [=](auto L, int32_t i) { L.Store(out + i, Max(Min(L.Load(in + i), hi), lo)); });
}

void VecOffsetScaleD(double* out, const double* in, int32_t n, double offset, double scale) {
  ForEachBlockD<16>(n, [=](auto L, int32_t i) { L.Store(out + i, (L.Load(in + i) + offset) * scale); });
}

void VecScaleOffsetD(double* out, const double* in, int32_t n, double scale, double offset) {
  ForEachBlockD<16>(n, [=](auto L, int32_t i) { L.Store(out + i, Fma(L.Load(in + i), scale, offset)); });
}

// (x, y)·1/sqrt(max(y·y + x·x, 1e-10)), y·y fused onto the rounded x·x, a full square root and
// division; four pairs per step are split into an x and a y vector and interleaved back.
int32_t VecNormalizePairs(double* out, const double* in, int32_t n) {
  const auto scaleOf = [](auto x, auto y) {
    using D = decltype(x);
    return D(1.0) / Sqrt(Max(Fma(y, y, x * x), D(1e-10)));
  };
  int32_t j = 0;
  if (n >= 4) {
    for (; j + 4 <= n; j += 4) {
      const __m256d a = _mm256_loadu_pd(in + 2 * j);
      const __m256d b = _mm256_loadu_pd(in + 2 * j + 4);
      const D4 x = _mm256_unpacklo_pd(a, b);
      const D4 y = _mm256_unpackhi_pd(a, b);
      const D4 r = scaleOf(x, y);
      const D4 xr = x * r;
      const D4 yr = y * r;
      _mm256_storeu_pd(out + 2 * j, _mm256_unpacklo_pd(xr.v, yr.v));
      _mm256_storeu_pd(out + 2 * j + 4, _mm256_unpackhi_pd(xr.v, yr.v));
    }
  }
  for (; j < n; ++j) {
    const double x = in[2 * j];
    const double y = in[2 * j + 1];
    const double r = scaleOf(x, y);
    out[2 * j] = x * r;
    out[2 * j + 1] = y * r;
  }
  return 2 * n;
}

// (x, y) -> (-y, x), the sign flipped as a bit; eight pairs per pass.
int32_t VecRotatePairs(double* out, const double* in, int32_t n) {
  int32_t j = 0;
  if (n >= 8) {
    const __m256d sign = _mm256_setr_pd(-0.0, 0.0, -0.0, 0.0);
    for (; j + 8 <= n; j += 8) {
      for (int32_t g = 0; g < 16; g += 4) {
        const __m256d v = _mm256_loadu_pd(in + 2 * j + g);
        _mm256_storeu_pd(out + 2 * j + g, _mm256_xor_pd(_mm256_permute_pd(v, 0b0101), sign));
      }
    }
  }
  for (; j < n; ++j) {
    const double x = in[2 * j];
    out[2 * j] = -in[2 * j + 1];
    out[2 * j + 1] = x;
  }
  return 2 * n;
}

void VecCubeD(double* out, const double* in, int32_t n) {
  ForEachBlockD<16>(n, [=](auto L, int32_t i) {
    const auto x = L.Load(in + i);
    L.Store(out + i, (x * x) * x);
  });
}

void VecPow4D(double* out, const double* in, int32_t n) {
  ForEachBlockD<16>(n, [=](auto L, int32_t i) {
    const auto x = L.Load(in + i);
    L.Store(out + i, (x * x) * (x * x));
  });
}

}  // namespace detail::vec_avx2
