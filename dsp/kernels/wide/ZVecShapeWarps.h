#pragma once

// The shape operators that warp the position before the reading: each writes the warped
// position into out, reads the table at out in place and, for the windowed forms, multiplies by a
// window of the unwarped position (so those must not be given out == x). With a control shift the
// warp runs in the kernel's block loop; with one control value per element in the kernel's
// complete pass where it has one, else here.
// Written once over a wide build's lanes, loop schemes, table readings and vector math, and
// included inside that build's namespace by its source of the same family, after the formulas.

namespace {

template <int32_t kPerPass, typename Warp>
void WarpThenRead(const float* const* tbl, float* out, const float* x, const float* ctl,
                  int32_t shift, int32_t n, bool cubic, ZVecBlockLoop blocks, Warp warp) {
  StepWithBlocks(blocks, out, x, ctl, 0, shift, n, WarpAt(out, x, ctl, 0, shift, warp),
                 [=] { WarpStep<kPerPass>(out, x, ctl, 0, shift, n, warp); });
  ReadTable(*tbl, out, out, n, cubic);
}

template <typename Warp>
void WarpThenRead(const float* const* tbl, float* out, const float* x, const float* ctl,
                  int32_t shift, int32_t n, bool cubic, ZVecCompletePass pass,
                  ZVecBlockLoop blocks, Warp warp) {
  StepWithBlocks(blocks, out, x, ctl, 0, shift, n, WarpAt(out, x, ctl, 0, shift, warp),
                 [=] { pass(out, x, ctl, n); });
  ReadTable(*tbl, out, out, n, cubic);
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
  WarpThenRead<2>(tbl, out, x, ctl, shift, n, cubic, VecWarpSkewLookupBlocks, kSkew);
}

void VecWarpExpLookup(const float* const* tbl, float* out, const float* x, const float* ctl,
                      int32_t shift, int32_t n, bool cubic) {
  WarpThenRead(tbl, out, x, ctl, shift, n, cubic, VecWarpExpLookupLoop, VecWarpExpLookupBlocks,
               kExpBend);
}

void VecWarpSqueezeLookup(const float* const* tbl, float* out, const float* x, const float* ctl,
                          int32_t shift, int32_t n, bool cubic) {
  WarpThenRead<2>(tbl, out, x, ctl, shift, n, cubic, VecTableLookupModBlocks, kSqueeze);
}

void VecDepthScale15(const float* const* tbl, float* out, const float* x, const float* ctl,
                     int32_t shift, int32_t n, bool cubic) {
  WarpThenRead<4>(tbl, out, x, ctl, shift, n, cubic, VecDepthScale15Blocks, kScale);
}

void VecEdgeFadeMul(const float* const* tbl, float* out, const float* x, const float* ctl,
                    int32_t shift, int32_t n, bool cubic) {
  WarpThenRead<4>(tbl, out, x, ctl, shift, n, cubic, VecDepthScale15Blocks, kScale);
  MultiplyByWindow(out, x, n, kEdge);
}

void VecRaisedCosineMul(const float* const* tbl, float* out, const float* x, const float* ctl,
                        int32_t shift, int32_t n, bool cubic) {
  WarpThenRead<4>(tbl, out, x, ctl, shift, n, cubic, VecDepthScale15Blocks, kScale);
  MultiplyByWindow(out, x, n, kFull);
}

void VecWarpSquare15(const float* const* tbl, float* out, const float* x, const float* ctl,
                     int32_t shift, int32_t n, bool cubic) {
  WarpThenRead<4>(tbl, out, x, ctl, shift, n, cubic, VecWarpSquare15Blocks, kBend);
}

void VecEdgeFadeMul2(const float* const* tbl, float* out, const float* x, const float* ctl,
                     int32_t shift, int32_t n, bool cubic) {
  WarpThenRead<4>(tbl, out, x, ctl, shift, n, cubic, VecWarpSquare15Blocks, kBend);
  MultiplyByWindow(out, x, n, kEdge);
}

void VecRaisedCosineMul2(const float* const* tbl, float* out, const float* x, const float* ctl,
                         int32_t shift, int32_t n, bool cubic) {
  WarpThenRead<4>(tbl, out, x, ctl, shift, n, cubic, VecWarpSquare15Blocks, kBend);
  MultiplyByWindow(out, x, n, kFull);
}

void VecWarpPowLookup(const float* const* tbl, float* out, const float* x, const float* ctl,
                      int32_t shift, int32_t n, bool cubic) {
  WarpThenRead(tbl, out, x, ctl, shift, n, cubic, VecWarpPowLookupLoop, VecWarpPowLookupBlocks,
               kPowerBend);
}

void VecWarpSumLookup(const float* const* tbl, float* out, const float* x, const float* ctl,
                      int32_t shift, int32_t n, bool cubic) {
  WarpThenRead<4>(tbl, out, x, ctl, shift, n, cubic, VecAddControlBlocks, kAddControl);
}

void VecWarpDoubleCycleLookup(const float* const* tbl, float* out, const float* x,
                              const float* ctl, int32_t shift, int32_t n, bool cubic) {
  WarpThenRead<2>(tbl, out, x, ctl, shift, n, cubic, VecTableLookupMod2Blocks, kDoubleCycle);
}

void VecWarpMirrorSkewLookup(const float* const* tbl, float* out, const float* x,
                             const float* ctl, int32_t shift, int32_t n, bool cubic) {
  WarpThenRead<2>(tbl, out, x, ctl, shift, n, cubic, VecWarpMirrorSkewLookupBlocks, kMirrorSkew);
}

void VecWarpExpLookup2(const float* const* tbl, float* out, const float* x, const float* ctl,
                       int32_t shift, int32_t n, bool cubic) {
  WarpThenRead(tbl, out, x, ctl, shift, n, cubic, VecWarpExpLookup2Loop, VecWarpExpLookup2Blocks,
               kMirrorExpBend);
}

void VecWarpReverseAfterLookup(const float* const* tbl, float* out, const float* x,
                               const float* ctl, int32_t shift, int32_t n, bool cubic) {
  WarpThenRead<4>(tbl, out, x, ctl, shift, n, cubic, VecTableLookupMod3Blocks, kReverseAfter);
}

void VecWarpQuantize(const float* const* tbl, float* out, const float* x, const float* ctl,
                     int32_t shift, int32_t n, bool cubic) {
  WarpThenRead<4>(tbl, out, x, ctl, shift, n, cubic, VecWarpQuantizeBlocks, kQuantize);
}
