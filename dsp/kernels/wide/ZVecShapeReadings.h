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
  ForEachLane(n, [=](auto L, int32_t i) {
    L.Store(out + i, op(L, L.Load(out + i), L.Load(x + i), ControlAt(L, ctl, i, shift)));
  });
}

// Per block: the second positions (second(positions, x, index, count)), the reading at x into
// out and the second reading into scratch, then out[i] = combine(w, v, p).
template <typename Second, typename Combine>
void ReadTwice(const float* const* tbl, float* out, const float* x, const float* ctl,
               int32_t shift, int32_t n, bool cubic, Second second, Combine combine) {
  alignas(64) float positions[kBlock];
  alignas(64) float reading[kBlock];
  for (int32_t done = 0; done < n; done += kBlock) {
    const int32_t count = Min(kBlock, n - done);
    second(positions, x + done, done, count);
    ReadTable(*tbl, out + done, x + done, count, cubic);
    ReadTable(*tbl, reading, positions, count, cubic);
    ForEachLane(count, [&](auto L, int32_t i) {
        L.Store(out + done + i, combine(L.Load(out + done + i), L.Load(reading + i),
                                      ControlAt(L, ctl, done + i, shift)));
    });
  }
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

// out·sin(2π·x·(1 + 15·p)), the argument as u·(15·p) + u with u = 2π·x. Reads x after writing
// out: out and x must differ.
void VecSineHarmonicMul(const float* const* tbl, float* out, const float* x, const float* ctl,
                        int32_t shift, int32_t n, bool cubic) {
  ReadThenApply(tbl, out, x, ctl, shift, n, cubic, [](auto L, auto y, auto v, auto p) {
    const auto u = v * 6.2831855f;
    if constexpr (kLanes<decltype(L)>) {
      return SinApprox(Fma(u, 15.0f * p, u)) * y;
    } else {
      return sinf(Fma(u, 15.0f * p, u)) * y;
    }
  });
}

void VecTableMorph(const float* const* tbl, float* out, const float* x, const float* ctl,
                   int32_t shift, int32_t n, bool cubic) {
  ReadTwice(tbl, out, x, ctl, shift, n, cubic, Reversed,
            [](auto w, auto v, auto p) { return Fma(v - w, p, w); });
}

// The sign toggled where x is above p or either is not a number. Reads x after writing out.
void VecSignFlipAbove(const float* const* tbl, float* out, const float* x, const float* ctl,
                      int32_t shift, int32_t n, bool cubic) {
  ReadThenApply(tbl, out, x, ctl, shift, n, cubic, [](auto, auto y, auto v, auto p) {
    return Select(v <= p, y, ToggleSign(y));
  });
}

// Readings from c = 2p - 1 up fold back down: the lanes as 1 - y + c, one at a time as 2p - y.
void VecFoldAbove(const float* const* tbl, float* out, const float* x, const float* ctl,
                  int32_t shift, int32_t n, bool cubic) {
  ReadThenApply(tbl, out, x, ctl, shift, n, cubic, [](auto L, auto y, auto, auto p) {
    const auto c = Fma(2.0f, p, -1.0f);
    if constexpr (kLanes<decltype(L)>) {
      return Select(y < c, y, (1.0f - y) + c);
    } else {
      return y < c ? y : 2.0f * p - y;
    }
  });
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

// The reading raised to e = 20^(2p - 1), keeping its sign; lanes as exp(e·log|y|) with
// e = exp(ln 20·(2p - 1)), one at a time with exp2f and powf.
void VecWarpSignedExp(const float* const* tbl, float* out, const float* x, const float* ctl,
                      int32_t shift, int32_t n, bool cubic) {
  ReadThenApply(tbl, out, x, ctl, shift, n, cubic, [](auto L, auto y, auto, auto p) {
    if constexpr (kLanes<decltype(L)>) {
      const auto power = PowApprox(Abs(y), ExpApprox(2.9957323f * Fma(2.0f, p, -1.0f)));
      return Select(y < 0.0f, ToggleSign(power), power);
    } else {
      const float e = exp2f(Fma(8.643856f, p, -4.321928f));
      return y < 0.0f ? -powf(-y, e) : powf(y, e);
    }
  });
}

// The reading times the reading at x + p.
void VecTableRingOffset(const float* const* tbl, float* out, const float* x, const float* ctl,
                        int32_t shift, int32_t n, bool cubic) {
  ReadTwice(
      tbl, out, x, ctl, shift, n, cubic,
      [=](float* positions, const float* from, int32_t index, int32_t count) {
        VecWarpSumStep(positions, from, ctl, index, shift, count);
      },
      [](auto w, auto v, auto) { return w * v; });
}

// w + (v·w - w)·p, as w - (w - v·w)·p with two fused steps.
void VecTableAmpMod(const float* const* tbl, float* out, const float* x, const float* ctl,
                    int32_t shift, int32_t n, bool cubic) {
  ReadTwice(tbl, out, x, ctl, shift, n, cubic, Reversed,
            [](auto w, auto v, auto p) { return Fnma(Fnma(v, w, w), p, w); });
}

void VecTableCrossfadeMod(const float* const* tbl, float* out, const float* x, const float* ctl,
                          int32_t shift, int32_t n, bool cubic) {
  CrossfadeFeedback(tbl, out, x, ctl, shift, n, cubic, 1);
}

void VecTableCrossfadeMod2(const float* const* tbl, float* out, const float* x, const float* ctl,
                           int32_t shift, int32_t n, bool cubic) {
  CrossfadeFeedback(tbl, out, x, ctl, shift, n, cubic, 2);
}

void VecDepthMap8(const float* const* tbl, float* out, const float* x, const float* ctl,
                  int32_t shift, int32_t n, bool cubic) {
  DepthMap(tbl, out, x, ctl, shift, n, cubic, 8.0f, 1);
}

void VecDepthMap2(const float* const* tbl, float* out, const float* x, const float* ctl,
                  int32_t shift, int32_t n, bool cubic) {
  DepthMap(tbl, out, x, ctl, shift, n, cubic, 2.0f, 2);
}
