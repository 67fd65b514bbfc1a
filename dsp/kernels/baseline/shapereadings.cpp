#include <algorithm>
#include <cmath>

#include "dsp/kernels/baseline/ZVecBaseline.h"
#include "dsp/kernels/baseline/ZVecWarps.h"

// The shape operators that change the reading itself, blend it with a second reading, or feed
// it back into the position of another reading. The blended forms work in blocks of 256 with
// their scratch on the stack; the control index always counts from the start of the call.
namespace detail::vec_baseline {

namespace {

constexpr int32_t kBlock = 256;

// Reads y at x into out, then out[i] = op(out[i], x[i], p, grouped) in place.
template <typename Op>
void ReadThenApply(const float* const* tbl, float* out, const float* x, const float* ctl,
                   int32_t shift, int32_t n, bool cubic, Op op) {
  ReadTable(*tbl, out, x, n, cubic);
  ForEachElement(n, [&](int32_t i, bool grouped) {
    out[i] = op(out[i], x[i], ControlAt(ctl, i, shift), grouped);
  });
}

// Per block: the second positions from x (second(pos, x, index, count)), y at x into out and the
// second reading into scratch, then out[i] = combine(y, r, p).
template <typename Second, typename Combine>
void ReadTwice(const float* const* tbl, float* out, const float* x, const float* ctl,
               int32_t shift, int32_t n, bool cubic, Second second, Combine combine) {
  float positions[kBlock];
  float reading[kBlock];
  for (int32_t done = 0; done < n; done += kBlock) {
    const int32_t count = std::min(kBlock, n - done);
    second(positions, x + done, done, count);
    ReadTable(*tbl, out + done, x + done, count, cubic);
    ReadTable(*tbl, reading, positions, count, cubic);
    for (int32_t i = 0; i < count; ++i) {
      out[done + i] = combine(out[done + i], reading[i], ControlAt(ctl, done + i, shift));
    }
  }
}

void Reversed(float* positions, const float* x, int32_t, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    positions[i] = Max(1.0f - x[i], 0.0f);
  }
}

// max(min(v, b), a): the minimum first, so a value that is not a number becomes b.
float Clamp(float v, float a, float b) { return Max(Min(v, b), a); }

float Unipolar(float y) { return Clamp(0.5f * y + 0.5f, 0.0f, 1.0f); }

// y into out for the whole call, then per block: `rounds` feedback readings at the unipolar
// value of the previous reading, and out blended towards the last of them with p.
void CrossfadeFeedback(const float* const* tbl, float* out, const float* x, const float* ctl,
                       int32_t shift, int32_t n, bool cubic, int rounds) {
  ReadTable(*tbl, out, x, n, cubic);
  float positions[kBlock];
  float reading[kBlock];
  for (int32_t done = 0; done < n; done += kBlock) {
    const int32_t count = std::min(kBlock, n - done);
    const float* from = out + done;
    for (int round = 0; round < rounds; ++round) {
      for (int32_t i = 0; i < count; ++i) {
        positions[i] = Unipolar(from[i]);
      }
      ReadTable(*tbl, reading, positions, count, cubic);
      from = reading;
    }
    for (int32_t i = 0; i < count; ++i) {
      const float y = out[done + i];
      out[done + i] = y + (reading[i] - y) * ControlAt(ctl, done + i, shift);
    }
  }
}

// y into out, then `rounds` times: the reading at (clamp(out, -1, 1) + 1)·(depth·p² + 0.5).
void DepthMap(const float* const* tbl, float* out, const float* x, const float* ctl,
              int32_t shift, int32_t n, bool cubic, float depth, int rounds) {
  ReadTable(*tbl, out, x, n, cubic);
  for (int round = 0; round < rounds; ++round) {
    ForEachElement(n, [&](int32_t i, bool) {
      const float p = ControlAt(ctl, i, shift);
      out[i] = (Clamp(out[i], -1.0f, 1.0f) + 1.0f) * (depth * (p * p) + 0.5f);
    });
    ReadTable(*tbl, out, out, n, cubic);
  }
}

}  // namespace

// Reads x after writing out: out and x must differ.
void VecSineHarmonicMul(const float* const* tbl, float* out, const float* x, const float* ctl,
                        int32_t shift, int32_t n, bool cubic) {
  ReadThenApply(tbl, out, x, ctl, shift, n, cubic, [](float y, float v, float p, bool) {
    return y * std::sin(v * 6.2831855f * (15.0f * p + 1.0f));
  });
}

void VecTableMorph(const float* const* tbl, float* out, const float* x, const float* ctl,
                   int32_t shift, int32_t n, bool cubic) {
  ReadTwice(tbl, out, x, ctl, shift, n, cubic, Reversed,
            [](float y, float r, float p) { return y + (r - y) * p; });
}

// The sign bit toggled where x is above p or either is not a number. Reads x after writing out.
void VecSignFlipAbove(const float* const* tbl, float* out, const float* x, const float* ctl,
                      int32_t shift, int32_t n, bool cubic) {
  ReadThenApply(tbl, out, x, ctl, shift, n, cubic, [](float y, float v, float p, bool) {
    return v <= p ? y : ToggleSign(y);
  });
}

// Readings from 2p - 1 up fold back down; the groups compute the fold as 1 - y + (2p - 1).
void VecFoldAbove(const float* const* tbl, float* out, const float* x, const float* ctl,
                  int32_t shift, int32_t n, bool cubic) {
  ReadThenApply(tbl, out, x, ctl, shift, n, cubic, [](float y, float, float p, bool grouped) {
    const float limit = 2.0f * p - 1.0f;
    if (y < limit) {
      return y;
    }
    return grouped ? (1.0f - y) + limit : 2.0f * p - y;
  });
}

void VecClipBelow(const float* const* tbl, float* out, const float* x, const float* ctl,
                  int32_t shift, int32_t n, bool cubic) {
  ReadThenApply(tbl, out, x, ctl, shift, n, cubic, [](float y, float, float p, bool) {
    const float floor = 2.0f * p - 1.0f;
    return floor > y ? floor : y;
  });
}

// Readings whose magnitude is below p become 0 (and so does anything not a number).
void VecGateBelow(const float* const* tbl, float* out, const float* x, const float* ctl,
                  int32_t shift, int32_t n, bool cubic) {
  ReadThenApply(tbl, out, x, ctl, shift, n, cubic,
                [](float y, float, float p, bool) { return p <= std::fabs(y) ? y : 0.0f; });
}

void VecWarpSignedExp(const float* const* tbl, float* out, const float* x, const float* ctl,
                      int32_t shift, int32_t n, bool cubic) {
  ReadThenApply(tbl, out, x, ctl, shift, n, cubic,
                [](float y, float, float p, bool) { return SignedPowerOf(y, p); });
}

// The reading times the reading at x + p.
void VecTableRingOffset(const float* const* tbl, float* out, const float* x, const float* ctl,
                        int32_t shift, int32_t n, bool cubic) {
  ReadTwice(
      tbl, out, x, ctl, shift, n, cubic,
      [=](float* positions, const float* from, int32_t index, int32_t count) {
        WarpSum(positions, from, ctl, index, shift, count);
      },
      [](float y, float r, float) { return y * r; });
}

void VecTableAmpMod(const float* const* tbl, float* out, const float* x, const float* ctl,
                    int32_t shift, int32_t n, bool cubic) {
  ReadTwice(tbl, out, x, ctl, shift, n, cubic, Reversed,
            [](float y, float r, float p) { return y + (r * y - y) * p; });
}

#include "dsp/kernels/common/ZVecCrossfadeKernels.h"

}  // namespace detail::vec_baseline
