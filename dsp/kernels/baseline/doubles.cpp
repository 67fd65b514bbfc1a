#include "dsp/kernels/baseline/ZVecBaseline.h"
#include "dsp/kernels/baseline/ZVecFormulas.h"
#include "dsp/kernels/baseline/ZVecRampLanes.h"

namespace detail::vec_baseline {

double VecRampD(double* out, int32_t n, double start, double step) {
  return ForEachRampLane<1>(n, start, step,
                            [=](auto L, int32_t i, auto v) { L.Store(out + i, v); });
}

void VecFracD(double* out, const double* in, int32_t n) { formulas::Frac(out, in, n); }

void VecClampD(double* out, const double* in, int32_t n, double lo, double hi) {
  formulas::Clamp(out, in, n, lo, hi);
}

void VecOffsetScaleD(double* out, const double* in, int32_t n, double offset, double scale) {
  formulas::OffsetScale(out, in, n, offset, scale);
}

void VecScaleOffsetD(double* out, const double* in, int32_t n, double scale, double offset) {
  formulas::ScaleOffset(out, in, n, scale, offset);
}

// n interleaved (re, im) pairs scaled to unit length; the floor under the squared magnitude
// keeps a zero pair at zero. Each pair is read before it is written, so out may be in.
int32_t VecNormalizePairs(double* out, const double* in, int32_t n) {
  for (int32_t j = 0; j < n; ++j) {
    const double re = in[2 * j];
    const double im = in[2 * j + 1];
    const double f = 1.0 / Sqrt(Max(im * im + re * re, 1e-10));
    out[2 * j] = re * f;
    out[2 * j + 1] = im * f;
  }
  return 2 * n;
}

// A quarter turn of each pair: (re, im) -> (-im, re).
int32_t VecRotatePairs(double* out, const double* in, int32_t n) {
  for (int32_t j = 0; j < n; ++j) {
    const double re = in[2 * j];
    const double im = in[2 * j + 1];
    out[2 * j] = -im;
    out[2 * j + 1] = re;
  }
  return 2 * n;
}

void VecCubeD(double* out, const double* in, int32_t n) { formulas::Cube(out, in, n); }

void VecPow4D(double* out, const double* in, int32_t n) { formulas::Pow4(out, in, n); }

}  // namespace detail::vec_baseline
