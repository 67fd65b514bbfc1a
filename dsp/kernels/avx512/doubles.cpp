#include "dsp/kernels/avx512/ZVecAvx512Kernels.h"
#include "dsp/kernels/avx512/ZVecAvx512Ramps.h"

namespace detail::vec_avx512 {

double VecRampD(double* out, int32_t n, double start, double step) {
  return RampDoubles(out, n, start, step);
}

void VecFracD(double* out, const double* in, int32_t n) {
  ForEachVectorD(n, [=](auto L, int32_t i) {
    const D8 x = L.Load(in + i);
    L.Store(out + i, x - Floor(x));
  });
}

// The upper limit first, the lower last: lo wins when lo > hi, and a value that is not a number
// becomes hi, as in the other builds.
void VecClampD(double* out, const double* in, int32_t n, double lo, double hi) {
  ForEachVectorD(n, [=](auto L, int32_t i) { L.Store(out + i, Max(Min(L.Load(in + i), hi), lo)); });
}

void VecOffsetScaleD(double* out, const double* in, int32_t n, double offset, double scale) {
  ForEachVectorD(n, [=](auto L, int32_t i) { L.Store(out + i, (L.Load(in + i) + offset) * scale); });
}

void VecScaleOffsetD(double* out, const double* in, int32_t n, double scale, double offset) {
  ForEachVectorD(n, [=](auto L, int32_t i) { L.Store(out + i, Fma(L.Load(in + i), scale, offset)); });
}

// Four pairs per vector, (x, y) in the even and odd lanes: each pair's scale
// 1/sqrt(max(y·y + x·x, 1e-10)), y·y fused onto the rounded x·x, is formed in its even lane
// (a full square root and division) and copied to the odd one.
int32_t VecNormalizePairs(double* out, const double* in, int32_t n) {
  ForEachVectorD(n > 0 ? 2 * n : 0, [=](auto L, int32_t i) {
    const D8 v = L.Load(in + i);
    const D8 swapped = _mm512_permute_pd(v.v, 0x55);
    const D8 scale = D8(1.0) / Sqrt(Max(Fma(swapped, swapped, v * v), D8(1e-10)));
    L.Store(out + i, v * D8(_mm512_movedup_pd(scale.v)));
  });
  return 2 * n;
}

// (x, y) -> (-y, x): the pair swapped and the sign bit of the even lane flipped.
int32_t VecRotatePairs(double* out, const double* in, int32_t n) {
  const __m512d sign = _mm512_setr_pd(-0.0, 0.0, -0.0, 0.0, -0.0, 0.0, -0.0, 0.0);
  ForEachVectorD(n > 0 ? 2 * n : 0, [=](auto L, int32_t i) {
    L.Store(out + i, D8(_mm512_xor_pd(_mm512_permute_pd(L.Load(in + i).v, 0x55), sign)));
  });
  return 2 * n;
}

void VecCubeD(double* out, const double* in, int32_t n) {
  ForEachVectorD(n, [=](auto L, int32_t i) {
    const D8 x = L.Load(in + i);
    L.Store(out + i, (x * x) * x);
  });
}

void VecPow4D(double* out, const double* in, int32_t n) {
  ForEachVectorD(n, [=](auto L, int32_t i) {
    const D8 x = L.Load(in + i);
    L.Store(out + i, (x * x) * (x * x));
  });
}

}  // namespace detail::vec_avx512
