#include <cstring>

#include "dsp/kernels/baseline/ZVecBaseline.h"
#include "dsp/kernels/baseline/ZVecSse2.h"

namespace detail::vec_baseline {

namespace {

// Four flag bytes widened to a lane mask that is all ones where the byte is non-zero.
__m128 FlagMask(const uint8_t* flags) {
  int32_t bytes;
  std::memcpy(&bytes, flags, sizeof bytes);
  const __m128i zero = _mm_setzero_si128();
  __m128i lanes = _mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), zero);
  lanes = _mm_unpacklo_epi16(lanes, zero);
  return _mm_castsi128_ps(_mm_xor_si128(_mm_cmpeq_epi32(lanes, zero), _mm_set1_epi32(-1)));
}

// Four lane masks narrowed to flag bytes 1 and 0.
void StoreFlags(uint8_t* flags, __m128 mask) {
  const __m128i words = _mm_packs_epi32(_mm_castps_si128(mask), _mm_setzero_si128());
  const __m128i bytes = _mm_and_si128(_mm_packs_epi16(words, words), _mm_set1_epi8(1));
  const int32_t packed = _mm_cvtsi128_si32(bytes);
  std::memcpy(flags, &packed, sizeof packed);
}

}  // namespace

// Toggling the top bit negates every value exactly, zeros and values that are not numbers too.
void VecToggleTopBit(float* data, int32_t n) {
  ForEachLane(n, [=](auto L, int32_t i) { L.Store(data + i, ToggleSign(L.Load(data + i))); });
}

void VecToggleTopBitCopy(float* out, const float* in, int32_t n) {
  ForEachLane(n, [=](auto L, int32_t i) { L.Store(out + i, ToggleSign(L.Load(in + i))); });
}

// out = abs(in), flag = in <= -in (set for both zeros and for negatives). A value that is not a
// number keeps its bits and gets flag 0, so VecSelectSign after VecAbs restores every value
// except +0, which comes back as -0.
void VecAbs(uint8_t* flags, float* out, const float* in, int32_t n) {
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const F4 x = Group::Load(in + i);
    const __m128 number = _mm_cmpord_ps(x.v, x.v);
    const __m128 flag = _mm_cmple_ps(x.v, (-x).v);
    Group::Store(out + i, Select({number}, Abs(x), x));
    StoreFlags(flags + i, flag);
  }
  for (; i < n; ++i) {
    const float x = in[i];
    out[i] = std::isnan(x) ? x : std::fabs(x);
    flags[i] = x <= -x ? 1 : 0;
  }
}

void VecSelectSign(float* out, const float* in, const uint8_t* flags, int32_t n) {
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128 sign = _mm_and_ps(FlagMask(flags + i), _mm_set1_ps(-0.0f));
    _mm_storeu_ps(out + i, _mm_xor_ps(_mm_loadu_ps(in + i), sign));
  }
  for (; i < n; ++i) {
    out[i] = flags[i] != 0 ? ToggleSign(in[i]) : in[i];
  }
}

}  // namespace detail::vec_baseline
