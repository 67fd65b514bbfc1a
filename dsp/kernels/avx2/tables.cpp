#include "dsp/kernels/avx2/ZVecAvx2Kernels.h"
#include "dsp/kernels/avx2/ZVecAvx2Table.h"
#include "dsp/kernels/baseline/ZVecBaseline.h"

namespace detail::vec_avx2 {

#include "dsp/kernels/wide/ZVecPhases.h"

namespace {

// The 32-bit phases p + k·d of eight lanes, advanced by 8·d.
class PhaseLanes {
 public:
  using Step = Wide;
  static constexpr int32_t kWidth = 8;
  PhaseLanes(uint32_t p, uint32_t d)
      : phases_(_mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(p)),
                                 _mm256_mullo_epi32(_mm256_set1_epi32(static_cast<int32_t>(d)),
                                                    _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)))),
        step_(_mm256_set1_epi32(static_cast<int32_t>(8u * d))) {}
  void Advance() { phases_ = _mm256_add_epi32(phases_, step_); }

  // The phases as positions in single precision (the product in double).
  F8 Positions() const {
    const __m256i flipped = _mm256_xor_si256(phases_, _mm256_set1_epi32(kSignBit));
    const __m256d offset = _mm256_set1_pd(2147483648.0);
    const __m256d scale = _mm256_set1_pd(kPhaseScale);
    const __m256d lo = _mm256_add_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(flipped)), offset);
    const __m256d hi =
        _mm256_add_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(flipped, 1)), offset);
    return ToFloat(D4(_mm256_mul_pd(lo, scale)), D4(_mm256_mul_pd(hi, scale)));
  }
  // The point index (upper 13 bits) and the fraction (lower 19 bits).
  I8 Index() const { return {_mm256_srli_epi32(phases_, 19)}; }
  F8 Fraction() const {
    return _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_and_si256(phases_, _mm256_set1_epi32(0x7FFFF))),
                         _mm256_set1_ps(1.0f / 524288.0f));
  }

 private:
  __m256i phases_;
  __m256i step_;
};

}  // namespace

#include "dsp/kernels/wide/ZVecTableReadings.h"

}  // namespace detail::vec_avx2
