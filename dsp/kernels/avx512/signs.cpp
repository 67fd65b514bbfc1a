#include "dsp/kernels/avx512/ZVecAvx512Kernels.h"
#include "dsp/kernels/avx512/ZVecAvx512Lanes.h"

namespace detail::vec_avx512 {

// Toggling the top bit negates every value exactly, zeros and values that are not numbers too.
void VecToggleTopBit(float* data, int32_t n) {
  ForEachVector(n, [=](auto L, int32_t i) { L.Store(data + i, ToggleSign(L.Load(data + i))); });
}

void VecToggleTopBitCopy(float* out, const float* in, int32_t n) {
  ForEachVector(n, [=](auto L, int32_t i) { L.Store(out + i, ToggleSign(L.Load(in + i))); });
}

// out = abs(in), flag = in <= -in (set for both zeros and for negatives). A value that is not a
// number keeps its bits and gets flag 0, so VecSelectSign after VecAbs restores every value
// except +0, which comes back as -0, as in the other builds.
void VecAbs(uint8_t* flags, float* out, const float* in, int32_t n) {
  ForEachVector(n, [=](auto L, int32_t i) {
    const F16 x = L.Load(in + i);
    const __mmask16 number = _mm512_cmp_ps_mask(x.v, x.v, _CMP_ORD_Q);
    L.Store(out + i, F16(_mm512_mask_abs_ps(x.v, number, x.v)));
    const __mmask16 negative = _mm512_cmp_ps_mask(x.v, ToggleSign(x).v, _CMP_LE_OQ);
    L.StoreBytes(flags + i, _mm_maskz_set1_epi8(negative, 1));
  });
}

void VecSelectSign(float* out, const float* in, const uint8_t* flags, int32_t n) {
  ForEachVector(n, [=](auto L, int32_t i) {
    const __m128i bytes = L.LoadBytes(flags + i);
    const F16 x = L.Load(in + i);
    L.Store(out + i, F16(_mm512_mask_mov_ps(x.v, _mm_test_epi8_mask(bytes, bytes), ToggleSign(x).v)));
  });
}

}  // namespace detail::vec_avx512
