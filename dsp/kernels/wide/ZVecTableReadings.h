#pragma once

// The table readings and oscillators, written once over a wide build's lanes: its tables source
// defines PhaseLanes (the 32-bit phases p + k·d of one lane group: Step, kWidth, Positions,
// Index, Fraction, Advance) and then includes this header inside its namespace.

namespace {

constexpr int32_t kBlock = 256;

// Writes the positions of n phases from p into out, whole lane groups first, then one at a time
// (the two give the same values); returns the phase after the last.
uint32_t WritePositions(float* out, uint32_t p, uint32_t d, int32_t n) {
  const int32_t m = WholeSteps(n, PhaseLanes::kWidth);
  if (m > 0) {
    PhaseLanes lanes(p, d);
    for (int32_t i = 0; i < m; i += PhaseLanes::kWidth) {
      PhaseLanes::Step::Store(out + i, lanes.Positions());
      lanes.Advance();
    }
    p += static_cast<uint32_t>(m) * d;
  }
  for (int32_t i = m; i < n; ++i) {
    out[i] = static_cast<float>(PositionOf(p));
    p += d;
  }
  return p;
}

// A looping oscillator: whole lane groups with wrapped neighbours, then the last elements one at
// a time with the guard points. Returns the next phase in double.
template <typename Lanes, typename Single>
double Oscillator(float* out, double start, double increment, int32_t n, Lanes lanes,
                  Single single) {
  uint32_t p = ToPhase(start);
  const uint32_t d = ToPhase(increment);
  const int32_t m = WholeSteps(n, PhaseLanes::kWidth);
  if (m > 0) {
    PhaseLanes phases(p, d);
    for (int32_t i = 0; i < m; i += PhaseLanes::kWidth) {
      PhaseLanes::Step::Store(out + i, lanes(phases.Index(), phases.Fraction()));
      phases.Advance();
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
      [=](auto k, auto f) {
        const auto a = Gather(table, k);
        return Fma(Gather(table, (k + 1) & kTableMask) - a, f, a);
      },
      [=](int32_t k, float f) { return Fma(table[k + 1] - table[k], f, table[k]); });
}

#include "dsp/kernels/common/ZVecOneShotKernels.h"

double VecTableOscCubic(const float* const* tbl, float* out, double start, double increment,
                        int32_t n) {
  const float* table = *tbl;
  return Oscillator(
      out, start, increment, n,
      [=](auto k, auto f) {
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
