#include "dsp/kernels/avx512/ZVecAvx512Kernels.h"
#include "dsp/kernels/avx512/ZVecAvx512Table.h"
#include "dsp/kernels/baseline/ZVecBaseline.h"

namespace detail::vec_avx512 {

#include "dsp/kernels/wide/ZVecPhases.h"

namespace {

// The 32-bit phases p + k·d of sixteen lanes, advanced by 16·d.
class PhaseLanes {
 public:
  using Step = Whole;
  static constexpr int32_t kWidth = 16;
  PhaseLanes(uint32_t p, uint32_t d)
      : phases_(_mm512_add_epi32(
            _mm512_set1_epi32(static_cast<int32_t>(p)),
            _mm512_mullo_epi32(_mm512_set1_epi32(static_cast<int32_t>(d)),
                               _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15)))),
        step_(_mm512_set1_epi32(static_cast<int32_t>(16u * d))) {}
  void Advance() { phases_ = _mm512_add_epi32(phases_, step_); }

  // The phases as positions in single precision (the product in double).
  F16 Positions() const {
    const __m512d scale = _mm512_set1_pd(kPhaseScale);
    const __m512d lo = _mm512_cvtepu32_pd(_mm512_castsi512_si256(phases_));
    const __m512d hi = _mm512_cvtepu32_pd(_mm512_extracti64x4_epi64(phases_, 1));
    return ToFloat(D8(_mm512_mul_pd(lo, scale)), D8(_mm512_mul_pd(hi, scale)));
  }
  // The point index (upper 13 bits) and the fraction (lower 19 bits).
  I16 Index() const { return {_mm512_srli_epi32(phases_, 19)}; }
  F16 Fraction() const {
    return _mm512_mul_ps(_mm512_cvtepi32_ps(_mm512_and_si512(phases_, _mm512_set1_epi32(0x7FFFF))),
                         _mm512_set1_ps(1.0f / 524288.0f));
  }

 private:
  __m512i phases_;
  __m512i step_;
};

}  // namespace

#include "dsp/kernels/wide/ZVecTableReadings.h"

}  // namespace detail::vec_avx512
