#include <cmath>

#include "dsp/kernels/baseline/ZVecBaseline.h"
#include "dsp/kernels/baseline/ZVecWarps.h"

// The shape operators that warp the position before the reading: each writes the warped
// position w into out, reads the table at out in place and, for the windowed forms, multiplies
// by a window of the unwarped position (so those must not be given out == x).
namespace detail::vec_baseline {

namespace {

template <typename Formula>
void WarpThenRead(const float* const* tbl, float* out, const float* x, const float* ctl,
                  int32_t shift, int32_t n, bool cubic, Formula warp) {
  WarpStep(out, x, ctl, 0, shift, n, warp);
  ReadTable(*tbl, out, out, n, cubic);
}

// A raised-cosine fade over the first and the last quarter of the period, 1 between them. The
// groups compute the angle in float with the single-precision cosine, the remainder in double.
float EdgeFade(float x, bool grouped) {
  if (x >= 0.25f && x <= 0.75f) {
    return 1.0f;
  }
  if (grouped) {
    const float angle = x < 0.25f ? x * 12.566371f : (x - 0.5f) * 12.566371f;
    return 0.5f - 0.5f * std::cos(angle);
  }
  const double v = x;
  const double angle = x < 0.25f ? 12.566370614359172 * v : 12.566370614359172 * v -
                                                                6.283185307179586;
  return static_cast<float>(0.5 - 0.5 * std::cos(angle));
}

// 0.5 - 0.5·cos(2π·x), with the same split of precision as EdgeFade.
float RaisedCosine(float x, bool grouped) {
  if (grouped) {
    return 0.5f - 0.5f * std::cos(6.2831855f * x);
  }
  return static_cast<float>(0.5 - 0.5 * std::cos(6.283185307179586 * static_cast<double>(x)));
}

template <typename Window>
void MultiplyByWindow(float* out, const float* x, int32_t n, Window window) {
  ForEachElement(n, [&](int32_t i, bool grouped) { out[i] *= window(x[i], grouped); });
}

float Repeat15(float x, float p, bool) { return x * (15.0f * p + 1.0f); }
float Square15(float x, float p, bool) { return x + 15.0f * p * (x * x); }

}  // namespace

void VecWarpSkewLookup(const float* const* tbl, float* out, const float* x, const float* ctl,
                       int32_t shift, int32_t n, bool cubic) {
  WarpThenRead(tbl, out, x, ctl, shift, n, cubic, SkewOf);
}

void VecWarpExpLookup(const float* const* tbl, float* out, const float* x, const float* ctl,
                      int32_t shift, int32_t n, bool cubic) {
  WarpThenRead(tbl, out, x, ctl, shift, n, cubic,
               [](float v, float p, bool) { return ExpBendOf(v, p); });
}

// The whole shape in the first s = 0.99·p + 0.01 of the period, point 0 after it.
void VecWarpSqueezeLookup(const float* const* tbl, float* out, const float* x, const float* ctl,
                          int32_t shift, int32_t n, bool cubic) {
  WarpThenRead(tbl, out, x, ctl, shift, n, cubic, [](float v, float p, bool grouped) {
    const float s = 0.99f * p + 0.01f;
    return v <= s ? Divide(v, s, grouped) : 0.0f;
  });
}

// Positions beyond 1 wrap, so 15·p + 1 repeats the shape up to 16 times per period.
void VecDepthScale15(const float* const* tbl, float* out, const float* x, const float* ctl,
                     int32_t shift, int32_t n, bool cubic) {
  WarpThenRead(tbl, out, x, ctl, shift, n, cubic, Repeat15);
}

void VecEdgeFadeMul(const float* const* tbl, float* out, const float* x, const float* ctl,
                    int32_t shift, int32_t n, bool cubic) {
  WarpThenRead(tbl, out, x, ctl, shift, n, cubic, Repeat15);
  MultiplyByWindow(out, x, n, EdgeFade);
}

void VecRaisedCosineMul(const float* const* tbl, float* out, const float* x, const float* ctl,
                        int32_t shift, int32_t n, bool cubic) {
  WarpThenRead(tbl, out, x, ctl, shift, n, cubic, Repeat15);
  MultiplyByWindow(out, x, n, RaisedCosine);
}

void VecWarpSquare15(const float* const* tbl, float* out, const float* x, const float* ctl,
                     int32_t shift, int32_t n, bool cubic) {
  WarpThenRead(tbl, out, x, ctl, shift, n, cubic, Square15);
}

void VecEdgeFadeMul2(const float* const* tbl, float* out, const float* x, const float* ctl,
                     int32_t shift, int32_t n, bool cubic) {
  WarpThenRead(tbl, out, x, ctl, shift, n, cubic, Square15);
  MultiplyByWindow(out, x, n, EdgeFade);
}

void VecRaisedCosineMul2(const float* const* tbl, float* out, const float* x, const float* ctl,
                         int32_t shift, int32_t n, bool cubic) {
  WarpThenRead(tbl, out, x, ctl, shift, n, cubic, Square15);
  MultiplyByWindow(out, x, n, RaisedCosine);
}

void VecWarpPowLookup(const float* const* tbl, float* out, const float* x, const float* ctl,
                      int32_t shift, int32_t n, bool cubic) {
  WarpThenRead(tbl, out, x, ctl, shift, n, cubic,
               [](float v, float p, bool) { return PowerBendOf(v, p); });
}

// Negative sums (negative control values) wrap like positions beyond 1.
void VecWarpSumLookup(const float* const* tbl, float* out, const float* x, const float* ctl,
                      int32_t shift, int32_t n, bool cubic) {
  WarpSum(out, x, ctl, 0, shift, n);
  ReadTable(*tbl, out, out, n, cubic);
}

// Two cycles per period: 0..s and s..1 both map onto 0..1.
void VecWarpDoubleCycleLookup(const float* const* tbl, float* out, const float* x,
                              const float* ctl, int32_t shift, int32_t n, bool cubic) {
  WarpThenRead(tbl, out, x, ctl, shift, n, cubic, [](float v, float p, bool grouped) {
    const float s = 0.98f * p + 0.01f;
    return v < s ? Divide(v, s, grouped) : Divide(v - 1.0f, 0.99f - 0.98f * p, grouped) + 1.0f;
  });
}

void VecWarpMirrorSkewLookup(const float* const* tbl, float* out, const float* x,
                             const float* ctl, int32_t shift, int32_t n, bool cubic) {
  WarpThenRead(tbl, out, x, ctl, shift, n, cubic,
               [](float v, float p, bool grouped) { return SkewOf(MirrorOf(v), p, grouped); });
}

void VecWarpExpLookup2(const float* const* tbl, float* out, const float* x, const float* ctl,
                       int32_t shift, int32_t n, bool cubic) {
  WarpThenRead(tbl, out, x, ctl, shift, n, cubic,
               [](float v, float p, bool) { return MirrorExpBendOf(v, p); });
}

// Forwards up to p, backwards after it.
void VecWarpReverseAfterLookup(const float* const* tbl, float* out, const float* x,
                               const float* ctl, int32_t shift, int32_t n, bool cubic) {
  WarpThenRead(tbl, out, x, ctl, shift, n, cubic,
               [](float v, float p, bool) { return v < p ? v : Max(1.0f - v, 0.0f); });
}

void VecWarpQuantize(const float* const* tbl, float* out, const float* x, const float* ctl,
                     int32_t shift, int32_t n, bool cubic) {
  WarpThenRead(tbl, out, x, ctl, shift, n, cubic, QuantizeOf);
}

}  // namespace detail::vec_baseline
