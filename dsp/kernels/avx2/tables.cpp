#include "dsp/kernels/avx2/ZVecAvx2Kernels.h"
#include "dsp/kernels/avx2/ZVecAvx2Table.h"
#include "dsp/kernels/baseline/ZVecBaseline.h"

namespace detail::vec_avx2 {

namespace {

constexpr int32_t kBlock = 256;

// A 32-bit phase: one period is the whole range. Only the fractional part of a phase in periods
// counts, truncated in double precision so that any magnitude converts; the low 32 bits of the
// 64-bit truncation of f·4294967295 wrap a negative fraction into the period.
uint32_t ToPhase(double s) {
  const double f = s - __builtin_trunc(s);
  return static_cast<uint32_t>(TruncToInt64(f * 4294967295.0));
}

// P·(2^-32 + 2^-64), that is P/4294967295, in double; and the single-precision form of P that
// the kernels return between blocks.
constexpr double kPhaseScale = 2.3283064370807974e-10;
double PositionOf(uint32_t p) { return p * kPhaseScale; }
double SingleForm(uint32_t p) { return static_cast<float>(p) * 2.3283064e-10f; }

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
int32_t IndexOf(uint32_t p) { return static_cast<int32_t>(p >> 19); }
float FractionOf(uint32_t p) { return static_cast<float>(p & 0x7FFFF) * (1.0f / 524288.0f); }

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

// Reads along the one-shot ramp: from the smaller of start and end, either standing still (a
// step below 1e-10 or not a number, or no room below end) or ramping by step until it stops at
// end. Positions are staged on the stack in blocks of 256 (the ramp is sequential, so blocks do
// not change it). Returns the position after the last element.
template <typename Out>
double OneShot(const float* table, Out* out, double start, double step, int32_t n, double end) {
  double at = end > start ? start : end;
  const bool still = !(__builtin_fabs(step) >= 1e-10) || at + 1e-10 >= end;
  float positions[kBlock];
  for (int32_t done = 0; done < n; done += kBlock) {
    const int32_t count = Min(kBlock, n - done);
    if (still) {
      ForEachBlock<32>(count, [&](auto L, int32_t i) {
        L.Store(positions + i, typename decltype(L)::F(static_cast<float>(at)));
      });
    } else {
      at = vec_baseline::VecRampToLimit(positions, count, at, step, end);
    }
    ReadTable(table, out + done, positions, count, false);
  }
  return at;
}

}  // namespace

void VecTableLookup(const float* const* tbl, float* out, const float* x, int32_t n) {
  ReadTable(*tbl, out, x, n, false);
}

void VecTableLookupToDouble(const float* const* tbl, double* out, const float* x, int32_t n) {
  ReadTable(*tbl, out, x, n, false);
}

void VecTableLookupCubic(const float* const* tbl, float* out, const float* x, int32_t n) {
  ReadTable(*tbl, out, x, n, true);
}

double VecPhaseRamp32(float* out, double start, double increment, int32_t n) {
  const uint32_t p = WritePositions(out, ToPhase(start), ToPhase(increment), n);
  return SingleForm(p);
}

double VecTableOscLinear(const float* const* tbl, float* out, double start, double increment,
                         int32_t n) {
  const float* table = *tbl;
  return Oscillator(
      out, start, increment, n,
      [=](I8 k, F8 f) {
        const F8 a = Gather(table, k);
        return Fma(Gather(table, (k + 1) & kTableMask) - a, f, a);
      },
      [=](int32_t k, float f) { return Fma(table[k + 1] - table[k], f, table[k]); });
}

double VecTableOneShot(const float* const* tbl, float* out, double start, double step,
                       int32_t n, double end) {
  return OneShot(*tbl, out, start, step, n, end);
}

double VecTableOneShotToDouble(const float* const* tbl, double* out, double start, double step,
                               int32_t n, double end) {
  return OneShot(*tbl, out, start, step, n, end);
}

double VecTableOscCubic(const float* const* tbl, float* out, double start, double increment,
                        int32_t n) {
  const float* table = *tbl;
  return Oscillator(
      out, start, increment, n,
      [=](I8 k, F8 f) {
        return CatmullRom(Gather(table, (k + -1) & kTableMask), Gather(table, k),
                          Gather(table, (k + 1) & kTableMask),
                          Gather(table, (k + 2) & kTableMask), f);
      },
      [=](int32_t k, float f) {
        return CatmullRom(table[k - 1], table[k], table[k + 1], table[k + 2], f);
      });
}

// Blocks of 256: the phase ramp into a 64-byte aligned block, then the table read at those
// positions. The phase passes through its single-precision form at each block boundary.
double VecTableOscToDouble(const float* const* tbl, double* out, double start, double increment,
                           int32_t n) {
  alignas(64) float positions[kBlock];
  const uint32_t d = ToPhase(increment);
  double s = start;
  for (int32_t done = 0; done < n; done += kBlock) {
    const int32_t count = Min(kBlock, n - done);
    s = SingleForm(WritePositions(positions, ToPhase(s), d, count));
    ReadTable(*tbl, out + done, positions, count, false);
  }
  return s;
}

}  // namespace detail::vec_avx2
