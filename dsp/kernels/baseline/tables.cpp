#include <algorithm>
#include <cmath>

#include "dsp/kernels/baseline/ZVecBaseline.h"
#include "dsp/kernels/baseline/ZVecTableRead.h"

namespace detail::vec_baseline {

namespace {

// A 32-bit phase: one period is the whole range.
struct Phase {
  uint32_t p;
  uint32_t d;
};

// Only the fractional part of a phase in periods counts: f = s - trunc(s), then the low 32 bits
// of the 64-bit truncation of f·4294967295, so a negative s wraps to the same phase.
uint32_t ToPhase(double s) {
  const double f = s - TruncToInt32(s);
  return static_cast<uint32_t>(TruncToInt64(f * 4294967295.0));
}

Phase ToPhase(double start, double increment) { return {ToPhase(start), ToPhase(increment)}; }

// P·(2^-32 + 2^-64), that is P/4294967295, in double.
double PositionOf(uint32_t p) { return p * 2.3283064370807974e-10; }
// P rounded to float and scaled by 2^-32 in float: the form callers store between blocks.
double SingleForm(uint32_t p) { return static_cast<float>(p) * 2.3283064e-10f; }

int32_t IndexOf(uint32_t p) { return static_cast<int32_t>(p >> 19); }
float FractionOf(uint32_t p) { return static_cast<float>(p & 0x7FFFF) * (1.0f / 524288.0f); }

// Reads along the one-shot ramp: from the smaller of start and end, either standing still (a
// step below 1e-10 or not a number, or no room below end) or ramping by step until it stops at
// end. A negative step falls without bound and the readers wrap it into the table. Positions are
// staged on the stack in blocks; the ramp is sequential, so blocks do not change it. Returns the
// position after the last element.
template <typename Out>
double OneShot(const float* table, Out* out, double start, double step, int32_t n, double end) {
  constexpr int32_t kBlock = 256;
  double at = end > start ? start : end;
  const bool still = !(std::fabs(step) >= 1e-10) || at + 1e-10 >= end;
  float pos[kBlock];
  for (int32_t done = 0; done < n; done += kBlock) {
    const int32_t count = std::min(kBlock, n - done);
    if (still) {
      std::fill(pos, pos + count, static_cast<float>(at));
    } else {
      at = VecRampToLimit(pos, count, at, step, end);
    }
    ReadPositions(out + done, pos, count, [=](float x) { return ReadLinearGrouped(table, x); },
                  [=](float x) { return ReadLinearOne(table, x); });
  }
  return at;
}

}  // namespace

void VecTableLookup(const float* const* tbl, float* out, const float* x, int32_t n) {
  const float* table = *tbl;
  ReadPositions(out, x, n, [=](float v) { return ReadLinearGrouped(table, v); },
                [=](float v) { return ReadLinearOne(table, v); });
}

// Computed in single precision, stored as double.
void VecTableLookupToDouble(const float* const* tbl, double* out, const float* x, int32_t n) {
  const float* table = *tbl;
  ReadPositions(out, x, n, [=](float v) { return ReadLinearGrouped(table, v); },
                [=](float v) { return ReadLinearOne(table, v); });
}

void VecTableLookupCubic(const float* const* tbl, float* out, const float* x, int32_t n) {
  const float* table = *tbl;
  ReadPositions(out, x, n, [=](float v) { return ReadCubicGrouped(table, v); },
                [=](float v) { return ReadCubicOne(table, v); });
}

double VecPhaseRamp32(float* out, double start, double increment, int32_t n) {
  Phase ph = ToPhase(start, increment);
  for (int32_t i = 0; i < n; ++i) {
    out[i] = static_cast<float>(PositionOf(ph.p));
    ph.p += ph.d;
  }
  return SingleForm(ph.p);
}

// One element at a time: point P >> 19 and the next (guard point 8192 after point 8191).
double VecTableOscLinear(const float* const* tbl, float* out, double start, double increment,
                         int32_t n) {
  const float* table = *tbl;
  Phase ph = ToPhase(start, increment);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t k = IndexOf(ph.p);
    out[i] = Lerp(table[k], table[k + 1], FractionOf(ph.p));
    ph.p += ph.d;
  }
  return PositionOf(ph.p);
}

#include "dsp/kernels/common/ZVecOneShotKernels.h"

// Groups wrap the four point indices modulo 8192; the remainder reads the guard points.
double VecTableOscCubic(const float* const* tbl, float* out, double start, double increment,
                        int32_t n) {
  const float* table = *tbl;
  Phase ph = ToPhase(start, increment);
  const int32_t m = n > 0 ? WholeSteps(n, 4) : 0;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t k = IndexOf(ph.p);
    const float t = FractionOf(ph.p);
    out[i] = i < m ? CatmullRom(table[Wrap(k, ~0u)], table[k], table[Wrap(k, 1)],
                                table[Wrap(k, 2)], t)
                   : CatmullRom(table[k - 1], table[k], table[k + 1], table[k + 2], t);
    ph.p += ph.d;
  }
  return PositionOf(ph.p);
}

// Blocks of 256: the phase ramp into a scratch array, then the table read at those positions.
// The phase passes through its single-precision form at each block boundary.
double VecTableOscToDouble(const float* const* tbl, double* out, double start, double increment,
                           int32_t n) {
  constexpr int32_t kBlock = 256;
  float positions[kBlock];
  double s = start;
  for (int32_t done = 0; done < n; done += kBlock) {
    const int32_t count = std::min(kBlock, n - done);
    s = VecPhaseRamp32(positions, s, increment, count);
    VecTableLookupToDouble(tbl, out + done, positions, count);
  }
  return s;
}

}  // namespace detail::vec_baseline
