#pragma once

// The shape operators that warp the position before the reading: each writes the warped
// position into out, reads the table at out in place and, for the windowed forms, multiplies by a
// window of the unwarped position (so those must not be given out == x). Each warp is one generic
// formula for the lanes and the remainder; where the two differ (division, the power curves,
// the windows) the remainder's form is the scalar branch.
// Written once over a wide build's lanes, loop schemes, table readings and vector math, and
// included inside that build's namespace by its source of the same family.

namespace {

template <int32_t kPerPass, typename Warp>
void WarpThenRead(const float* const* tbl, float* out, const float* x, const float* ctl,
                  int32_t shift, int32_t n, bool cubic, Warp warp) {
  WarpStep<kPerPass>(out, x, ctl, 0, shift, n, warp);
  ReadTable(*tbl, out, out, n, cubic);
}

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
    if (p < 0.5f) {
      return Max(1.0f - powf(1.0f - h, exp2f(Fnma(6.0f, p, 3.0f))), 0.0f);
    }
    return powf(h, exp2f(Fma(6.0f, p, -3.0f)));
  }
}

// A power bend around 0.5 with e = exp(8p - 4): 0.5·(2x)^e up to 0.5, else
// min(1 - 0.5·(2 - 2x)^e, 1).
template <typename L, typename V>
V PowerBend(V x, V p) {
  if constexpr (kLanes<L>) {
    const auto low = x <= 0.5f;
    const V power = PowApprox(Select(low, 2.0f * x, 2.0f - 2.0f * x), ExpApprox(Fma(8.0f, p, -4.0f)));
    return Select(low, 0.5f * power, Min(Fnma(0.5f, power, 1.0f), 1.0f));
  } else {
    const float e = expf(Fma(8.0f, p, -4.0f));
    return x <= 0.5f ? 0.5f * powf(2.0f * x, e) : Min(Fnma(0.5f, powf(2.0f - 2.0f * x, e), 1.0f), 1.0f);
  }
}

template <typename V>
V Mirror(V x) {
  return Abs(Fma(2.0f, x, -1.0f));
}

// The edge window: a raised-cosine fade over the first and the last quarter of the period, 1
// between them. Lanes: the single-precision cosine of g·4π (g = x below 0.5, else x - 0.5);
// one at a time the double-precision library cosine.
template <typename L, typename V>
V EdgeWindow(V x) {
  if constexpr (kLanes<L>) {
    const V angle = Select(x < 0.5f, x, x - 0.5f) * 12.566371f;
    return Select(Abs(x - 0.5f) <= 0.25f, 1.0f, Fnma(0.5f, CosApprox(angle), 0.5f));
  } else {
    if (x >= 0.25f && x <= 0.75f) {
      return 1.0f;
    }
    const double v = x;
    const double c = x < 0.25f ? cos(v * 12.566370614359172)
                               : cos(Fma(v, 12.566370614359172, -6.283185307179586));
    return static_cast<float>(Fma(-0.5, c, 0.5));
  }
}

// 0.5 - 0.5·cos(2π·x), with the same split of precision.
template <typename L, typename V>
V FullWindow(V x) {
  if constexpr (kLanes<L>) {
    return Fnma(0.5f, CosApprox(x * 6.2831855f), 0.5f);
  } else {
    return static_cast<float>(Fma(-0.5, cos(static_cast<double>(x) * 6.283185307179586), 0.5));
  }
}

template <typename Window>
void MultiplyByWindow(float* out, const float* x, int32_t n, Window window) {
  ForEachLane(n, [=](auto L, int32_t i) {
    L.Store(out + i, window(L, L.Load(x + i)) * L.Load(out + i));
  });
}

const auto kEdge = [](auto L, auto x) { return EdgeWindow<decltype(L)>(x); };
const auto kFull = [](auto L, auto x) { return FullWindow<decltype(L)>(x); };

}  // namespace

void VecWarpSkewLookup(const float* const* tbl, float* out, const float* x, const float* ctl,
                       int32_t shift, int32_t n, bool cubic) {
  WarpThenRead<2>(tbl, out, x, ctl, shift, n, cubic, kSkew);
}

void VecWarpExpLookup(const float* const* tbl, float* out, const float* x, const float* ctl,
                      int32_t shift, int32_t n, bool cubic) {
  WarpThenRead<1>(tbl, out, x, ctl, shift, n, cubic,
                  [](auto L, auto v, auto p) { return ExpBend<decltype(L)>(v, p); });
}

// The whole shape in the first s = 0.99·p + 0.01 of the period, point 0 after it.
void VecWarpSqueezeLookup(const float* const* tbl, float* out, const float* x, const float* ctl,
                          int32_t shift, int32_t n, bool cubic) {
  WarpThenRead<2>(tbl, out, x, ctl, shift, n, cubic, [](auto, auto v, auto p) {
    const auto s = Fma(0.99f, p, 0.01f);
    return Select(v <= s, Quotient(v, s), decltype(v)(0.0f));
  });
}

void VecDepthScale15(const float* const* tbl, float* out, const float* x, const float* ctl,
                     int32_t shift, int32_t n, bool cubic) {
  WarpThenRead<4>(tbl, out, x, ctl, shift, n, cubic, kScale);
}

void VecEdgeFadeMul(const float* const* tbl, float* out, const float* x, const float* ctl,
                    int32_t shift, int32_t n, bool cubic) {
  WarpThenRead<4>(tbl, out, x, ctl, shift, n, cubic, kScale);
  MultiplyByWindow(out, x, n, kEdge);
}

void VecRaisedCosineMul(const float* const* tbl, float* out, const float* x, const float* ctl,
                        int32_t shift, int32_t n, bool cubic) {
  WarpThenRead<4>(tbl, out, x, ctl, shift, n, cubic, kScale);
  MultiplyByWindow(out, x, n, kFull);
}

void VecWarpSquare15(const float* const* tbl, float* out, const float* x, const float* ctl,
                     int32_t shift, int32_t n, bool cubic) {
  WarpThenRead<4>(tbl, out, x, ctl, shift, n, cubic, kBend);
}

void VecEdgeFadeMul2(const float* const* tbl, float* out, const float* x, const float* ctl,
                     int32_t shift, int32_t n, bool cubic) {
  WarpThenRead<4>(tbl, out, x, ctl, shift, n, cubic, kBend);
  MultiplyByWindow(out, x, n, kEdge);
}

void VecRaisedCosineMul2(const float* const* tbl, float* out, const float* x, const float* ctl,
                         int32_t shift, int32_t n, bool cubic) {
  WarpThenRead<4>(tbl, out, x, ctl, shift, n, cubic, kBend);
  MultiplyByWindow(out, x, n, kFull);
}

void VecWarpPowLookup(const float* const* tbl, float* out, const float* x, const float* ctl,
                      int32_t shift, int32_t n, bool cubic) {
  WarpThenRead<1>(tbl, out, x, ctl, shift, n, cubic,
                  [](auto L, auto v, auto p) { return PowerBend<decltype(L)>(v, p); });
}

// Negative sums (negative control values) wrap like positions beyond 1.
void VecWarpSumLookup(const float* const* tbl, float* out, const float* x, const float* ctl,
                      int32_t shift, int32_t n, bool cubic) {
  VecWarpSumStep(out, x, ctl, 0, shift, n);
  ReadTable(*tbl, out, out, n, cubic);
}

// Two cycles per period: 0..c and c..1 both map onto 0..1, c = 0.98·p + 0.01 and 1 - c formed as
// 0.99 - 0.98·p.
void VecWarpDoubleCycleLookup(const float* const* tbl, float* out, const float* x,
                              const float* ctl, int32_t shift, int32_t n, bool cubic) {
  WarpThenRead<2>(tbl, out, x, ctl, shift, n, cubic, [](auto, auto v, auto p) {
    const auto c = Fma(0.98f, p, 0.01f);
    return Select(v < c, Quotient(v, c), 1.0f + Quotient(v - 1.0f, Fnma(0.98f, p, 0.99f)));
  });
}

void VecWarpMirrorSkewLookup(const float* const* tbl, float* out, const float* x,
                             const float* ctl, int32_t shift, int32_t n, bool cubic) {
  WarpThenRead<2>(tbl, out, x, ctl, shift, n, cubic,
                  [](auto L, auto v, auto p) { return kSkew(L, Mirror(v), p); });
}

// The exponential bend of the mirrored position, limited to 1 above and 0 below.
void VecWarpExpLookup2(const float* const* tbl, float* out, const float* x, const float* ctl,
                       int32_t shift, int32_t n, bool cubic) {
  WarpThenRead<1>(tbl, out, x, ctl, shift, n, cubic, [](auto L, auto v, auto p) {
    const auto bent = ExpBend<decltype(L)>(Mirror(v), p);
    return Select(p >= 0.5f, Min(bent, 1.0f), bent);
  });
}

// Forwards up to p, backwards after it.
void VecWarpReverseAfterLookup(const float* const* tbl, float* out, const float* x,
                               const float* ctl, int32_t shift, int32_t n, bool cubic) {
  WarpThenRead<4>(tbl, out, x, ctl, shift, n, cubic,
                  [](auto, auto v, auto p) { return Select(v < p, v, Max(1.0f - v, 0.0f)); });
}

// floor(q·x)/q on a grid of q = 100·p² + 2 steps per period.
void VecWarpQuantize(const float* const* tbl, float* out, const float* x, const float* ctl,
                     int32_t shift, int32_t n, bool cubic) {
  WarpThenRead<4>(tbl, out, x, ctl, shift, n, cubic, [](auto, auto v, auto p) {
    const auto q = Fma(100.0f, p * p, 2.0f);
    return Quotient(Floor(q * v), q);
  });
}
