#pragma once

// The table readings and oscillators, written once over a wide build's lanes: its tables source
// defines WritePositions (a block of positions from a phase ramp) and Oscillator (the looping
// reading with wrapped neighbours in whole lane groups and the guard points after them) and then
// includes this header inside its namespace.

namespace {

constexpr int32_t kBlock = 256;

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
