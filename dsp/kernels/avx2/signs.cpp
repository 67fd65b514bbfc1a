#include <cstring>

#include "dsp/kernels/avx2/ZVecAvx2Kernels.h"
#include "dsp/kernels/avx2/ZVecAvx2Lanes.h"

namespace detail::vec_avx2 {

namespace {

// Eight flag bytes widened to a lane mask that is all ones where the byte is non-zero.
__m256 FlagMask(const uint8_t* flags) {
  int64_t bytes;
  std::memcpy(&bytes, flags, sizeof bytes);
  const __m256i lanes = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(bytes));
  return _mm256_castsi256_ps(_mm256_xor_si256(_mm256_cmpeq_epi32(lanes, _mm256_setzero_si256()),
                                              _mm256_set1_epi32(-1)));
}

// Eight lane masks narrowed to flag bytes 1 and 0.
void StoreFlags(uint8_t* flags, __m256 mask) {
  const __m256i m = _mm256_castps_si256(mask);
  const __m128i words = _mm_packs_epi32(_mm256_castsi256_si128(m), _mm256_extracti128_si256(m, 1));
  const __m128i bytes = _mm_and_si128(_mm_packs_epi16(words, words), _mm_set1_epi8(1));
  const int64_t packed = _mm_cvtsi128_si64(bytes);
  std::memcpy(flags, &packed, sizeof packed);
}

}  // namespace

// Toggling the top bit negates every value exactly, zeros and values that are not numbers too.
void VecToggleTopBit(float* data, int32_t n) {
  ForEachBlock<32>(n, [=](auto L, int32_t i) { L.Store(data + i, ToggleSign(L.Load(data + i))); });
}

void VecToggleTopBitCopy(float* out, const float* in, int32_t n) {
  ForEachBlock<32>(n, [=](auto L, int32_t i) { L.Store(out + i, ToggleSign(L.Load(in + i))); });
}

// out = abs(in), flag = in <= -in (set for both zeros and for negatives). A value that is not a
// number keeps its bits and gets flag 0, so VecSelectSign after VecAbs restores every value
// except +0, which comes back as -0.
void VecAbs(uint8_t* flags, float* out, const float* in, int32_t n) {
  int32_t i = 0;
  for (; i + 32 <= n; i += 32) {
    for (int32_t g = i; g < i + 32; g += 8) {
      const __m256 x = _mm256_loadu_ps(in + g);
      const __m256 number = _mm256_cmp_ps(x, x, _CMP_ORD_Q);
      _mm256_storeu_ps(out + g, _mm256_blendv_ps(x, Abs(F8(x)).v, number));
      StoreFlags(flags + g, _mm256_cmp_ps(x, ToggleSign(F8(x)).v, _CMP_LE_OQ));
    }
  }
  for (; i < n; ++i) {
    const float x = in[i];
    out[i] = x != x ? x : Abs(x);
    flags[i] = x <= -x ? 1 : 0;
  }
}

void VecSelectSign(float* out, const float* in, const uint8_t* flags, int32_t n) {
  int32_t i = 0;
  for (; i + 32 <= n; i += 32) {
    for (int32_t g = i; g < i + 32; g += 8) {
      const __m256 sign = _mm256_and_ps(FlagMask(flags + g), _mm256_set1_ps(-0.0f));
      _mm256_storeu_ps(out + g, _mm256_xor_ps(_mm256_loadu_ps(in + g), sign));
    }
  }
  for (; i < n; ++i) {
    out[i] = flags[i] != 0 ? ToggleSign(in[i]) : in[i];
  }
}

}  // namespace detail::vec_avx2
