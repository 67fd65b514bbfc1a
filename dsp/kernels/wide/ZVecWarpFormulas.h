#pragma once

// The element formulas of the phase-warp and table-modulation kernels and the frame of their
// inner loops. A warp formula is warp(L, x, c) of the position x and the control value c; an
// apply formula is apply(L, w, x, c) of the value w already in out. Each is one generic formula
// for the lanes and the one-at-a-time elements; where the two differ (division, the power curves,
// the sine) the one-at-a-time form is the scalar branch.
// Written once over a wide build's lanes, loop schemes, table readings and vector math, and
// included inside that build's namespace by its inner loops and the kernel bodies that call them.

namespace {

// The skew around the pivot b = 0.98·p + 0.01: 0.5·x/b up to b, else 0.5 + 0.5·(x - b)/(1 - b),
// 1 - b formed as 0.99 - 0.98·p, which does not cancel when b nears 1.
const auto kSkew = [](auto L, auto x, auto p) {
  if constexpr (kLanes<decltype(L)>) {
    const auto b = Fma(0.98f, p, 0.01f);
    return Select(x <= b, Quotient(0.5f * x, b),
                  Quotient((x - b) * 0.5f, Fnma(0.98f, p, 0.99f)) + 0.5f);
  } else {
    const float a = 0.98f * p;
    const float b = a + 0.01f;
    return x <= b ? x * 0.5f / b : (x - b) * 0.5f / (0.99f - a) + 0.5f;
  }
};

// x·(1 + 15·p) as x·(15·p) + x; positions beyond 1 wrap, so the shape repeats up to 16 times.
const auto kScale = [](auto, auto x, auto p) { return Fma(x, 15.0f * p, x); };

// x + 15·p·x².
const auto kBend = [](auto L, auto x, auto p) {
  if constexpr (kLanes<decltype(L)>) {
    return Fma((x * 15.0f) * p, x, x);
  } else {
    return Fma(15.0f * p, x * x, x);
  }
};

// The power curve with exponent k = 2^(3·|2p - 1|) of h: x^k at p ≥ 0.5, else
// max(1 - (1 - x)^k, 0). Lanes: k = exp(3·ln 2·|2p - 1|) and h^k = exp(k·log h) without calls.
template <typename L, typename V>
V ExpBend(V h, V p) {
  if constexpr (kLanes<L>) {
    const auto up = p >= 0.5f;
    const V k = ExpApprox(2.0794415f * Abs(Fma(2.0f, p, -1.0f)));
    const V power = PowApprox(Select(up, h, 1.0f - h), k);
    return Select(up, power, Max(1.0f - power, 0.0f));
  } else {
    // 6·p rounded before the 3, as the baseline (these sources never contract a product).
    if (p < 0.5f) {
      return Max(1.0f - powf(1.0f - h, exp2f(3.0f - 6.0f * p)), 0.0f);
    }
    return powf(h, exp2f(6.0f * p - 3.0f));
  }
}

const auto kExpBend = [](auto L, auto x, auto p) { return ExpBend<decltype(L)>(x, p); };

// A power bend around 0.5 with e = exp(8p - 4): 0.5·(2x)^e up to 0.5, else
// min(1 - 0.5·(2 - 2x)^e, 1).
const auto kPowerBend = [](auto L, auto x, auto p) {
  if constexpr (kLanes<decltype(L)>) {
    const auto low = x <= 0.5f;
    const auto power =
        PowApprox(Select(low, 2.0f * x, 2.0f - 2.0f * x), ExpApprox(Fma(8.0f, p, -4.0f)));
    return Select(low, 0.5f * power, Min(Fnma(0.5f, power, 1.0f), 1.0f));
  } else {
    const float e = expf(Fma(8.0f, p, -4.0f));
    return x <= 0.5f ? 0.5f * powf(2.0f * x, e)
                     : Min(Fnma(0.5f, powf(2.0f - 2.0f * x, e), 1.0f), 1.0f);
  }
};

template <typename V>
V Mirror(V x) {
  return Abs(Fma(2.0f, x, -1.0f));
}

const auto kMirrorSkew = [](auto L, auto x, auto p) { return kSkew(L, Mirror(x), p); };

// The exponential bend of the mirrored position, limited to 1 above and 0 below.
const auto kMirrorExpBend = [](auto L, auto x, auto p) {
  const auto bent = ExpBend<decltype(L)>(Mirror(x), p);
  return Select(p >= 0.5f, Min(bent, 1.0f), bent);
};

// The whole shape in the first s = 0.99·p + 0.01 of the period, point 0 after it.
const auto kSqueeze = [](auto, auto x, auto p) {
  const auto s = Fma(0.99f, p, 0.01f);
  return Select(x <= s, Quotient(x, s), decltype(x)(0.0f));
};

// Two cycles per period: 0..c and c..1 both map onto 0..1, c = 0.98·p + 0.01 and 1 - c formed as
// 0.99 - 0.98·p.
const auto kDoubleCycle = [](auto, auto x, auto p) {
  const auto c = Fma(0.98f, p, 0.01f);
  return Select(x < c, Quotient(x, c), 1.0f + Quotient(x - 1.0f, Fnma(0.98f, p, 0.99f)));
};

// Forwards up to p, backwards after it.
const auto kReverseAfter = [](auto, auto x, auto p) {
  return Select(x < p, x, Max(1.0f - x, 0.0f));
};

// floor(q·x)/q on a grid of q = 100·p² + 2 steps per period.
const auto kQuantize = [](auto, auto x, auto p) {
  const auto q = Fma(100.0f, p * p, 2.0f);
  return Quotient(Floor(q * x), q);
};

// x + p, unwrapped (the reading wraps it); negative sums wrap like positions beyond 1.
const auto kAddControl = [](auto, auto x, auto p) { return x + p; };

// w·sin(2π·x·(1 + 15·p)), the argument as u·(15·p) + u with u = 2π·x.
const auto kSineMul = [](auto L, auto w, auto x, auto p) {
  const auto u = x * 6.2831855f;
  if constexpr (kLanes<decltype(L)>) {
    return SinApprox(Fma(u, 15.0f * p, u)) * w;
  } else {
    return sinf(Fma(u, 15.0f * p, u)) * w;
  }
};

// w moved towards x by p.
const auto kMorph = [](auto, auto w, auto x, auto p) { return Fma(x - w, p, w); };

// w + (x·w - w)·p, as w - (w - x·w)·p with two fused steps.
const auto kAmpMod = [](auto, auto w, auto x, auto p) { return Fnma(Fnma(x, w, w), p, w); };

// Readings from c = 2p - 1 up fold back down: the lanes as 1 - w + c, one at a time as 2p - w.
const auto kFoldAbove = [](auto L, auto w, auto p) {
  const auto c = Fma(2.0f, p, -1.0f);
  if constexpr (kLanes<decltype(L)>) {
    return Select(w < c, w, (1.0f - w) + c);
  } else {
    return w < c ? w : 2.0f * p - w;
  }
};

// The reading raised to e = 20^(2p - 1), keeping its sign; lanes as exp(e·log|w|) with
// e = exp(ln 20·(2p - 1)), one at a time with exp2f and powf.
const auto kSignedExp = [](auto L, auto w, auto p) {
  if constexpr (kLanes<decltype(L)>) {
    const auto power = PowApprox(Abs(w), ExpApprox(2.9957323f * Fma(2.0f, p, -1.0f)));
    return Select(w < 0.0f, ToggleSign(power), power);
  } else {
    const float e = exp2f(Fma(8.643856f, p, -4.321928f));
    return w < 0.0f ? -powf(-w, e) : powf(w, e);
  }
};

// The steps of the three formula kinds at position j: out[j] from in[j], from out[j] and in[j],
// or from out[j] alone, with the control value of position offset + j.
template <typename Warp>
auto WarpAt(float* out, const float* in, const float* ctl, int32_t offset, int32_t shift,
            Warp warp) {
  return [=](auto L, int32_t j) {
    L.Store(out + j, warp(L, L.Load(in + j), ControlAt(L, ctl, offset + j, shift)));
  };
}

template <typename Apply>
auto ApplyAt(float* out, const float* in, const float* ctl, int32_t offset, int32_t shift,
             Apply apply) {
  return [=](auto L, int32_t j) {
    L.Store(out + j,
            apply(L, L.Load(out + j), L.Load(in + j), ControlAt(L, ctl, offset + j, shift)));
  };
}

// `in` is not read: it only gives the three kinds one signature.
template <typename Apply>
auto ApplyInPlaceAt(float* out, const float*, const float* ctl, int32_t offset, int32_t shift,
                    Apply apply) {
  return [=](auto L, int32_t j) {
    L.Store(out + j, apply(L, L.Load(out + j), ControlAt(L, ctl, offset + j, shift)));
  };
}

// The block schedule of a block loop (see ZVecInnerLoops.h); end - p in wrapping 32-bit.
template <typename Step>
void BlockSchedule(int32_t* progress, int32_t end, Step step) {
  int32_t p = *progress;
  const auto left = [&] { return static_cast<int32_t>(static_cast<uint32_t>(end) - p); };
  if (left() >= 16) {
    do {
      RunBlock<16>(p, step);
      p += 16;
    } while (left() >= 16);
    *progress = p;
  }
  if (left() >= 8) {
    RunBlock<8>(p, step);
    p += 8;
    *progress = p;
  }
  if (left() >= 4) {
    RunBlock<4>(p, step);
    *progress = p + 4;
  }
}

// Positions from .. end - 1 one at a time: what a block loop leaves to its caller.
template <typename Step>
void FinishOneByOne(int32_t from, int32_t end, Step step) {
  for (int32_t j = from; j < end; ++j) step(One{}, j);
}

// A complete pass: the blocks from 0, then the last 0 to 3 positions one at a time.
template <typename Step>
void CompletePass(int32_t count, Step step) {
  int32_t progress = 0;
  BlockSchedule(&progress, count, step);
  FinishOneByOne(progress, count, step);
}

// A kernel body's step over n positions: with a control shift (its low five bits not 0) the
// kernel's block loop and then the 0 to 3 positions it leaves; otherwise `whole`, one control
// value per element.
template <typename Step, typename Whole>
void StepWithBlocks(ZVecBlockLoop blocks, float* out, const float* in, const float* ctl,
                    int32_t offset, int32_t shift, int32_t n, Step step, Whole whole) {
  if ((static_cast<uint32_t>(shift) & 31u) == 0) {
    whole();
    return;
  }
  int32_t progress = 0;
  blocks(out, in, ctl, offset, shift, &progress, n);
  FinishOneByOne(progress, n, step);
}

}  // namespace
