#include "dsp/kernels/avx2/ZVecAvx2Kernels.h"
#include "dsp/kernels/avx2/ZVecAvx2Table.h"
#include "dsp/kernels/baseline/ZVecBaseline.h"

namespace detail::vec_avx2 {

#include "dsp/kernels/wide/ZVecPhases.h"

namespace {

// The phases p + d·k of eight lanes, and the step 8·d between groups.
__m256i PhaseLanes(uint32_t p, uint32_t d) {
  const __m256i k = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  return _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(p)),
                          _mm256_mullo_epi32(_mm256_set1_epi32(static_cast<int32_t>(d)), k));
}

// Eight unsigned phases as positions in single precision (the product in double).
F8 PositionLanes(__m256i phases) {
  const __m256i flipped = _mm256_xor_si256(phases, _mm256_set1_epi32(kSignBit));
  const __m256d offset = _mm256_set1_pd(2147483648.0);
  const __m256d scale = _mm256_set1_pd(kPhaseScale);
  const __m256d lo = _mm256_add_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(flipped)), offset);
  const __m256d hi =
      _mm256_add_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(flipped, 1)), offset);
  return ToFloat(D4(_mm256_mul_pd(lo, scale)), D4(_mm256_mul_pd(hi, scale)));
}

// Writes the positions of n phases from p into out, 32 per pass, then one at a time; returns the
// phase after the last.
uint32_t WritePositions(float* out, uint32_t p, uint32_t d, int32_t n) {
  int32_t i = 0;
  if (n >= 32) {
    __m256i lanes = PhaseLanes(p, d);
    const __m256i step = _mm256_set1_epi32(static_cast<int32_t>(8u * d));
    for (; i + 32 <= n; i += 32) {
      for (int32_t g = 0; g < 32; g += 8) {
        _mm256_storeu_ps(out + i + g, PositionLanes(lanes).v);
        lanes = _mm256_add_epi32(lanes, step);
      }
    }
    p += static_cast<uint32_t>(i) * d;
  }
  for (; i < n; ++i) {
    out[i] = static_cast<float>(PositionOf(p));
    p += d;
  }
  return p;
}

// The point index (upper 13 bits) and the fraction (lower 19 bits) of eight phases.
I8 IndexLanes(__m256i phases) { return {_mm256_srli_epi32(phases, 19)}; }
F8 FractionLanes(__m256i phases) {
  return _mm256_mul_ps(
      _mm256_cvtepi32_ps(_mm256_and_si256(phases, _mm256_set1_epi32(0x7FFFF))),
      _mm256_set1_ps(1.0f / 524288.0f));
}
// A looping oscillator: whole 8-lane groups with wrapped neighbours, then the last 1 to 7
// elements one at a time with the guard points. Returns the next phase in double.
template <typename Lanes, typename Single>
double Oscillator(float* out, double start, double increment, int32_t n, Lanes lanes,
                  Single single) {
  uint32_t p = ToPhase(start);
  const uint32_t d = ToPhase(increment);
  const int32_t m = WholeSteps(n, 8);
  if (m > 0) {
    __m256i phases = PhaseLanes(p, d);
    const __m256i step = _mm256_set1_epi32(static_cast<int32_t>(8u * d));
    for (int32_t i = 0; i < m; i += 8) {
      _mm256_storeu_ps(out + i, lanes(IndexLanes(phases), FractionLanes(phases)).v);
      phases = _mm256_add_epi32(phases, step);
    }
    p += static_cast<uint32_t>(m) * d;
  }
  for (int32_t i = m; i < n; ++i) {
    out[i] = single(IndexOf(p), FractionOf(p));
    p += d;
  }
  return PositionOf(p);
}

}  // namespace

#include "dsp/kernels/wide/ZVecTableReadings.h"

}  // namespace detail::vec_avx2
