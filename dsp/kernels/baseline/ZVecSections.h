#pragma once

#include <algorithm>
#include <cmath>

#include "dsp/filters/ZFilter.h"
#include "dsp/filters/ZSoftClip.h"

// The per-sample steps of the recursive sections, shared by the section kernels and the
// cascades so that both compute every sample the same way.
namespace detail::vec_baseline {

// Outputs of the sections are held within ±kSectionLimit, so an unstable design saturates
// instead of overflowing.
inline constexpr double kSectionLimit = 100000.0;

// A NaN (from the input or the history) would otherwise stay in the recursion for good: it
// clears the history instead and the step outputs silence.
inline bool LimitOrReset(double& y) {
  if (std::isnan(y)) {
    return false;
  }
  y = std::min(std::max(y, -kSectionLimit), kSectionLimit);
  return true;
}

// y = b0·x + b1·x1 + b2·x2 + fb1·y1 + fb2·y2, limited. The history receives fed (y itself
// unless the caller blends it, as the saturating section does).
template <typename Feedback>
inline double SectionStep(const ZFilter& s, ZFilterState& st, double x, Feedback fed) {
  double y = s.b0 * x + s.b1 * st.x1 + s.b2 * st.x2 + s.fb1 * st.y1 + s.fb2 * st.y2;
  if (!LimitOrReset(y)) {
    st = ZFilterState{};
    return 0.0;
  }
  st.x2 = st.x1;
  st.x1 = x;
  st.y2 = st.y1;
  st.y1 = fed(y);
  return y;
}

inline double SectionStep(const ZFilter& s, ZFilterState& st, double x) {
  return SectionStep(s, st, x, [](double y) { return y; });
}

// y = Σ b_j·x[n-j] (j = 0..4) + Σ fb_j·y[n-j] (j = 1..4), limited like the second order.
inline double PairStep(const ZFilterPair& p, ZFilterState4& s, double x) {
  double y = p.b0 * x + p.b1 * s.x1 + p.b2 * s.x2 + p.b3 * s.x3 + p.b4 * s.x4 + p.fb1 * s.y1 +
             p.fb2 * s.y2 + p.fb3 * s.y3 + p.fb4 * s.y4;
  if (!LimitOrReset(y)) {
    s = ZFilterState4{};
    return 0.0;
  }
  s.x4 = s.x3, s.x3 = s.x2, s.x2 = s.x1, s.x1 = x;
  s.y4 = s.y3, s.y3 = s.y2, s.y2 = s.y1, s.y1 = y;
  return y;
}

// A pair's history lives in its two sections' states in a fixed arrangement:
// (x1, x2, x3, x4) = (a.x1, a.x2, b.x1, b.x2), (y1, y2, y3, y4) = (a.y1, a.y2, b.y1, b.y2).
inline ZFilterState4 PackPair(const ZFilterState& a, const ZFilterState& b) {
  return {a.x1, a.x2, b.x1, b.x2, a.y1, a.y2, b.y1, b.y2};
}
inline void UnpackPair(const ZFilterState4& s, ZFilterState& a, ZFilterState& b) {
  a = {s.y1, s.x1, s.y2, s.x2};
  b = {s.y3, s.x3, s.y4, s.x4};
}

// S(u) = sign(u)·P(|u|): a polynomial close to tanh up to 2.65, then a slow linear rise.
inline double Saturate(double u) { return ZSoftClip(u); }

}  // namespace detail::vec_baseline
