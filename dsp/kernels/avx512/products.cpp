#include "dsp/kernels/avx512/ZVecAvx512Kernels.h"
#include "dsp/kernels/avx512/ZVecAvx512Lanes.h"

namespace detail::vec_avx512 {

// n complex values x = (p, q) and y = (r, s), interleaved: x times the conjugate of y, the real
// part as s·q + (r·p) and the imaginary part as r·q - (s·p), each inner product rounded first.
// Eight pairs per vector: the parts are brought beside each other by swapping within each pair,
// so no pair crosses a lane boundary and the last pairs run under a mask like any element.
void VecComplexMulConj(float* out, const float* x, const float* y, int32_t n) {
  const int32_t floats = n > 0 ? 2 * n : 0;
  // Lanes (p, q) of x and (r, s) of y: re = s·q + r·p in the even lane, im = r·q - s·p in the odd.
  const __mmask16 odd = 0xAAAA;
  ForEachVector(floats, [=](auto L, int32_t i) {
    const __m512 xv = L.Load(x + i).v;
    const __m512 yv = L.Load(y + i).v;
    const __m512 xSwapped = _mm512_permute_ps(xv, _MM_SHUFFLE(2, 3, 0, 1));  // (q, p)
    const __m512 rr = _mm512_moveldup_ps(yv);                                // (r, r)
    const __m512 ss = _mm512_movehdup_ps(yv);                                // (s, s)
    // First products r·p (even) and s·p (odd, negated); then s·q (even) and r·q (odd) fused on.
    const __m512 first = _mm512_mask_blend_ps(odd, _mm512_mul_ps(rr, xv),
                                              ToggleSign(F16(_mm512_mul_ps(ss, xSwapped))).v);
    const __m512 second = _mm512_mask_blend_ps(odd, ss, rr);
    const __m512 q = _mm512_mask_blend_ps(odd, xSwapped, xv);
    L.Store(out + i, F16(_mm512_fmadd_ps(second, q, first)));
  });
}

void VecCube(float* out, const float* in, int32_t n) {
  ForEachVector(n, [=](auto L, int32_t i) {
    const F16 x = L.Load(in + i);
    L.Store(out + i, (x * x) * x);
  });
}

void VecPow4(float* out, const float* in, int32_t n) {
  ForEachVector(n, [=](auto L, int32_t i) {
    const F16 x = L.Load(in + i);
    L.Store(out + i, (x * x) * (x * x));
  });
}

}  // namespace detail::vec_avx512
