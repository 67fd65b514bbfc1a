#pragma once

// The shape operators that change the reading itself, blend it with a second reading, or feed
// it back into the position of another reading. The blended forms work in blocks of 256 with
// their scratch on the stack; the control index always counts from the start of the call.
// Written once over a wide build's lanes, loop schemes, table readings and vector math, and
// included inside that build's namespace by its source of the same family.

namespace {

constexpr int32_t kBlock = 256;

// Reads the table at x into out, then out[i] = op(L, out[i], x[i], p) in place.
template <typename Op>
void ReadThenApply(const float* const* tbl, float* out, const float* x, const float* ctl,
                   int32_t shift, int32_t n, bool cubic, Op op) {
  ReadTable(*tbl, out, x, n, cubic);
  ForEachLane(n, ApplyAt(out, x, ctl, 0, shift, op));
}

// The same with the kernel's inner loops: the block loop with a control shift, else the complete
// pass.
template <typename Step>
void ReadThenLoop(const float* const* tbl, float* out, const float* x, const float* ctl,
                  int32_t shift, int32_t n, bool cubic, ZVecCompletePass pass,
                  ZVecBlockLoop blocks, Step step) {
  ReadTable(*tbl, out, x, n, cubic);
  StepWithBlocks(blocks, out, x, ctl, 0, shift, n, step, [=] { pass(out, x, ctl, n); });
}

// Per block: the second positions (second(positions, x, index, count)), the reading at x into
// out and the second reading v into scratch, then combine(out, v, index, count) in place on out.
template <typename Second, typename Combine>
void ReadTwice(const float* const* tbl, float* out, const float* x, int32_t n, bool cubic,
               Second second, Combine combine) {
  alignas(64) float positions[kBlock];
  alignas(64) float reading[kBlock];
  for (int32_t done = 0; done < n; done += kBlock) {
    const int32_t count = Min(kBlock, n - done);
    second(positions, x + done, done, count);
    ReadTable(*tbl, out + done, x + done, count, cubic);
    ReadTable(*tbl, reading, positions, count, cubic);
    combine(out + done, reading, done, count);
  }
}

// A combination of the two readings by apply(L, w, v, p), in the kernel's block loop when there
// is a control shift.
template <typename Apply>
auto CombineWithBlocks(const float* ctl, int32_t shift, ZVecBlockLoop blocks, Apply apply) {
  return [=](float* out, const float* v, int32_t index, int32_t count) {
    const auto step = ApplyAt(out, v, ctl, index, shift, apply);
    StepWithBlocks(blocks, out, v, ctl, index, shift, count, step,
                   [&] { ForEachLane(count, step); });
  };
}

// max(1 - x, 0): a phase that is not a number gives 0.
void Reversed(float* positions, const float* x, int32_t, int32_t count) {
  ForEachLane<4>(count, [=](auto L, int32_t i) {
    L.Store(positions + i, Max(1.0f - L.Load(x + i), 0.0f));
  });
}

// The unipolar phase of a reading: min(max(0.5·y + 0.5, ...)): the minimum with 1 first, so a
// value that is not a number becomes 1.
void UnipolarPositions(float* positions, const float* from, int32_t count) {
  ForEachBlock<32>(count, [=](auto L, int32_t i) {
    L.Store(positions + i, Max(Min(Fma(0.5f, L.Load(from + i), 0.5f), 1.0f), 0.0f));
  });
}

// The reading into out for the whole call, then per block: `rounds` feedback readings at the
// unipolar phase of the previous reading, and out blended towards the last of them with p.
void CrossfadeFeedback(const float* const* tbl, float* out, const float* x, const float* ctl,
                       int32_t shift, int32_t n, bool cubic, int rounds) {
  ReadTable(*tbl, out, x, n, cubic);
  alignas(64) float positions[kBlock];
  alignas(64) float reading[kBlock];
  for (int32_t done = 0; done < n; done += kBlock) {
    const int32_t count = Min(kBlock, n - done);
    const float* from = out + done;
    for (int round = 0; round < rounds; ++round) {
      UnipolarPositions(positions, from, count);
      ReadTable(*tbl, reading, positions, count, cubic);
      from = reading;
    }
    ForEachBlock<8>(count, [&](auto L, int32_t i) {
        const auto y = L.Load(out + done + i);
      L.Store(out + done + i, Fma(L.Load(reading + i) - y, ControlAt(L, ctl, done + i, shift), y));
    });
  }
}

// The reading into out, then `rounds` times: the reading at (clamp(out, -1, 1) + 1)·g with
// g = depth·p² + 0.5, formed as g·c + g.
void DepthMap(const float* const* tbl, float* out, const float* x, const float* ctl,
              int32_t shift, int32_t n, bool cubic, float depth, int rounds) {
  ReadTable(*tbl, out, x, n, cubic);
  for (int round = 0; round < rounds; ++round) {
    ForEachBlock<8>(n, [=](auto L, int32_t i) {
        const auto p = ControlAt(L, ctl, i, shift);
      const auto g = Fma(depth, p * p, 0.5f);
      L.Store(out + i, Fma(g, Max(Min(L.Load(out + i), 1.0f), -1.0f), g));
    });
    ReadTable(*tbl, out, out, n, cubic);
  }
}

}  // namespace

// out·sin(2π·x·(1 + 15·p)). Reads x after writing out: out and x must differ.
void VecSineHarmonicMul(const float* const* tbl, float* out, const float* x, const float* ctl,
                        int32_t shift, int32_t n, bool cubic) {
  ReadThenLoop(tbl, out, x, ctl, shift, n, cubic, VecWarpSineLookupLoop, VecWarpSineLookupBlocks,
               ApplyAt(out, x, ctl, 0, shift, kSineMul));
}

void VecTableMorph(const float* const* tbl, float* out, const float* x, const float* ctl,
                   int32_t shift, int32_t n, bool cubic) {
  ReadTwice(tbl, out, x, n, cubic, Reversed,
            CombineWithBlocks(ctl, shift, VecTableMorphBlocks, kMorph));
}

// The sign toggled where x is above p or either is not a number. Reads x after writing out.
void VecSignFlipAbove(const float* const* tbl, float* out, const float* x, const float* ctl,
                      int32_t shift, int32_t n, bool cubic) {
  ReadThenApply(tbl, out, x, ctl, shift, n, cubic, [](auto, auto y, auto v, auto p) {
    return Select(v <= p, y, ToggleSign(y));
  });
}

void VecFoldAbove(const float* const* tbl, float* out, const float* x, const float* ctl,
                  int32_t shift, int32_t n, bool cubic) {
  ReadTable(*tbl, out, x, n, cubic);
  const auto step = ApplyInPlaceAt(out, x, ctl, 0, shift, kFoldAbove);
  StepWithBlocks(VecFoldAboveBlocks, out, x, ctl, 0, shift, n, step,
                 [=] { ForEachLane(n, step); });
}

void VecClipBelow(const float* const* tbl, float* out, const float* x, const float* ctl,
                  int32_t shift, int32_t n, bool cubic) {
  ReadThenApply(tbl, out, x, ctl, shift, n, cubic,
                [](auto, auto y, auto, auto p) { return Max(Fma(2.0f, p, -1.0f), y); });
}

// Readings whose magnitude is below p become 0 (and so does anything not a number).
void VecGateBelow(const float* const* tbl, float* out, const float* x, const float* ctl,
                  int32_t shift, int32_t n, bool cubic) {
  ReadThenApply(tbl, out, x, ctl, shift, n, cubic, [](auto, auto y, auto, auto p) {
    return Select(p <= Abs(y), y, decltype(y)(0.0f));
  });
}

void VecWarpSignedExp(const float* const* tbl, float* out, const float* x, const float* ctl,
                      int32_t shift, int32_t n, bool cubic) {
  ReadThenLoop(tbl, out, x, ctl, shift, n, cubic, VecWarpSignedExpLoop, VecWarpSignedExpBlocks,
               ApplyInPlaceAt(out, x, ctl, 0, shift, kSignedExp));
}

// The reading times the reading at x + p.
void VecTableRingOffset(const float* const* tbl, float* out, const float* x, const float* ctl,
                        int32_t shift, int32_t n, bool cubic) {
  ReadTwice(
      tbl, out, x, n, cubic,
      [=](float* positions, const float* from, int32_t index, int32_t count) {
        StepWithBlocks(VecAddControlBlocks, positions, from, ctl, index, shift, count,
                       WarpAt(positions, from, ctl, index, shift, kAddControl),
                       [=] { WarpStep<4>(positions, from, ctl, index, shift, count, kAddControl); });
      },
      [](float* w, const float* v, int32_t, int32_t count) {
        ForEachLane(count, [=](auto L, int32_t i) { L.Store(w + i, L.Load(w + i) * L.Load(v + i)); });
      });
}

void VecTableAmpMod(const float* const* tbl, float* out, const float* x, const float* ctl,
                    int32_t shift, int32_t n, bool cubic) {
  ReadTwice(tbl, out, x, n, cubic, Reversed,
            CombineWithBlocks(ctl, shift, VecTableAmpModBlocks, kAmpMod));
}

#include "dsp/kernels/common/ZVecCrossfadeKernels.h"
