#include "dsp/kernels/avx512/ZVecAvx512Kernels.h"
#include "dsp/kernels/avx512/ZVecAvx512Table.h"
#include "dsp/kernels/baseline/ZVecBaseline.h"

namespace detail::vec_avx512 {

#include "dsp/kernels/wide/ZVecPhases.h"

namespace {

// The phases p + d·k of sixteen lanes.
__m512i PhaseLanes(uint32_t p, uint32_t d) {
  const __m512i k = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  return _mm512_add_epi32(_mm512_set1_epi32(static_cast<int32_t>(p)),
                          _mm512_mullo_epi32(_mm512_set1_epi32(static_cast<int32_t>(d)), k));
}

// Sixteen unsigned phases as positions in single precision (the product in double).
F16 PositionLanes(__m512i phases) {
  const __m512d scale = _mm512_set1_pd(kPhaseScale);
  const __m512d lo = _mm512_cvtepu32_pd(_mm512_castsi512_si256(phases));
  const __m512d hi = _mm512_cvtepu32_pd(_mm512_extracti64x4_epi64(phases, 1));
  return ToFloat(D8(_mm512_mul_pd(lo, scale)), D8(_mm512_mul_pd(hi, scale)));
}

// Writes the positions of n phases from p into out, sixteen per step (the last step masked);
// returns the phase after the last.
uint32_t WritePositions(float* out, uint32_t p, uint32_t d, int32_t n) {
  if (n <= 0) {
    return p;
  }
  __m512i lanes = PhaseLanes(p, d);
  const __m512i step = _mm512_set1_epi32(static_cast<int32_t>(16u * d));
  ForEachVector<1>(n, [&](auto L, int32_t i) {
    L.Store(out + i, PositionLanes(lanes));
    lanes = _mm512_add_epi32(lanes, step);
  });
  return p + static_cast<uint32_t>(n) * d;
}

// The point index (upper 13 bits) and the fraction (lower 19 bits) of sixteen phases.
I16 IndexLanes(__m512i phases) { return {_mm512_srli_epi32(phases, 19)}; }
F16 FractionLanes(__m512i phases) {
  return _mm512_mul_ps(_mm512_cvtepi32_ps(_mm512_and_si512(phases, _mm512_set1_epi32(0x7FFFF))),
                       _mm512_set1_ps(1.0f / 524288.0f));
}

// A looping oscillator: whole 16-lane groups with wrapped neighbours, then the last 1 to 15
// elements one at a time with the guard points. Returns the next phase in double.
template <typename Lanes, typename Single>
double Oscillator(float* out, double start, double increment, int32_t n, Lanes lanes,
                  Single single) {
  uint32_t p = ToPhase(start);
  const uint32_t d = ToPhase(increment);
  const int32_t m = WholeSteps(n, 16);
  if (m > 0) {
    __m512i phases = PhaseLanes(p, d);
    const __m512i step = _mm512_set1_epi32(static_cast<int32_t>(16u * d));
    for (int32_t i = 0; i < m; i += 16) {
      Whole::Store(out + i, lanes(IndexLanes(phases), FractionLanes(phases)));
      phases = _mm512_add_epi32(phases, step);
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

}  // namespace detail::vec_avx512
