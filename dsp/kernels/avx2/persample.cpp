#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "dsp/filters/ZFilter.h"
#include "dsp/kernels/avx2/ZVecAvx2.h"
#include "dsp/kernels/avx2/ZVecAvx2Kernels.h"

// The recursions that cannot be unrolled into groups of four, because a soft clipper sits in the
// feedback or the state-variable integrators feed each other every sample. They run one sample
// at a time; the lanes and fused multiply-adds work inside the sample.
namespace detail::vec_avx2 {

namespace {

// S(u) = sign(u)·P(|u|): close to tanh below 2.65, then a slow linear rise. P is evaluated as
// t²·(t²·(t²·c6 + (c4 − c5·t)) + (c2 − c3·t)) + c1·t, every step fused.
double PerSampleSoftClip(double u) {
  const double t = std::fabs(u);
  double p;
  if (t < 2.65) {
    const double t2 = t * t;
    const double high =
        std::fma(t2, 0.006991251452063807, std::fma(-0.07531478194505326, t, 0.3059115174837643));
    const double mid =
        std::fma(t2, high, std::fma(-0.5168815521901706, t, 0.04239076087833382));
    p = std::fma(t2, mid, 0.9987566805102688 * t);
  } else {
    p = std::fma(0.016643047382363805, t, 0.9461024711289657);
  }
  return std::copysign(p, u);
}

// v + k·(S(v) − v): k = 0 keeps v, k = 1 gives the clipped value.
double PerSampleBlend(double v, double k) {
  return std::fma(k, PerSampleSoftClip(v) - v, v);
}

// The section's history as two lane pairs, (y1, x1) and (y2, x2), in the order of the record's
// weights (fb1, b1) and (fb2, b2); one sample is
//   y = b0·x + ((fb1·y1 + fb2·y2) + (b1·x1 + b2·x2)),
// limited to ±100000. A NaN clears the history and outputs silence, as in every build.
struct PerSampleSection {
  explicit PerSampleSection(const ZFilter& s, const ZFilterState& st)
      : b0(s.b0), weights1(_mm_set_pd(s.b1, s.fb1)), weights2(_mm_set_pd(s.b2, s.fb2)),
        recent(_mm_set_pd(st.x1, st.y1)), older(_mm_set_pd(st.x2, st.y2)) {}

  // Returns the limited output; the history receives fed instead of it.
  template <typename Feed>
  double Step(double x, Feed feed) {
    const __m128d sums = _mm_add_pd(_mm_mul_pd(weights1, recent), _mm_mul_pd(weights2, older));
    double y = std::fma(b0, x, _mm_cvtsd_f64(sums) + _mm_cvtsd_f64(_mm_unpackhi_pd(sums, sums)));
    if (std::isnan(y)) {
      recent = older = _mm_setzero_pd();
      return 0.0;
    }
    y = std::clamp(y, -100000.0, 100000.0);
    older = recent;
    recent = _mm_set_pd(x, feed(y));
    return y;
  }

  ZFilterState State() const {
    alignas(16) double r[2], o[2];
    _mm_store_pd(r, recent);
    _mm_store_pd(o, older);
    return {r[0], r[1], o[0], o[1]};
  }

  double b0;
  __m128d weights1, weights2;
  __m128d recent, older;
};

// The trapezoidal state-variable filter, per sample, with the integrators (s1, s2) in one lane
// pair:
//   d = x − s2 (optionally clipped), (bp, lp) = (a2, a3)·d + (a1·s1, a2·s1 + s2),
//   out = (m0·x + m1·bp) + m2·lp (optionally clipped), (s1, s2) = 2·(bp, lp) − (s1, s2).
template <bool Clip>
void PerSampleStateVariable(const ZStateVariableFilter& f, ZStateVariableFilterState* state,
                            const float* in, float* out, int32_t n, double k) {
  if (n <= 0) {
    return;
  }
  const __m128d ofD = _mm_set_pd(f.a3, f.a2), ofS1 = _mm_set_pd(f.a2, f.a1);
  const __m128d two = _mm_set1_pd(2.0);
  __m128d s = _mm_set_pd(state->ic2, state->ic1);
  __m128d outputs = _mm_setzero_pd();
  double d = state->w3;
  const auto step = [&](float sample) {
    const double x = sample;
    d = x - _mm_cvtsd_f64(_mm_unpackhi_pd(s, s));
    if constexpr (Clip) {
      d = PerSampleBlend(d, k);
    }
    const __m128d history =
        _mm_fmadd_pd(ofS1, _mm_movedup_pd(s), _mm_unpackhi_pd(_mm_setzero_pd(), s));
    outputs = _mm_fmadd_pd(ofD, _mm_set1_pd(d), history);
    s = _mm_fmsub_pd(two, outputs, s);
    const double bp = _mm_cvtsd_f64(outputs);
    const double lp = _mm_cvtsd_f64(_mm_unpackhi_pd(outputs, outputs));
    const double o = std::fma(f.m2, lp, std::fma(f.m1, bp, f.m0 * x));
    if constexpr (Clip) {
      return static_cast<float>(PerSampleBlend(o, k));
    } else {
      return static_cast<float>(o);
    }
  };
  int32_t i = 0;
  for (; i + 2 <= n; i += 2) {
    out[i] = step(in[i]);
    out[i + 1] = step(in[i + 1]);
  }
  if (i < n) {
    out[i] = step(in[i]);
  }
  alignas(16) double lanes[4];
  _mm_store_pd(lanes, outputs);
  _mm_store_pd(lanes + 2, s);
  *state = {lanes[0], lanes[1], d, lanes[2], lanes[3]};
}

}  // namespace

// The written output is the limited linear value; the soft clipper acts on the value fed back.
void VecBiquadSoftClip2(ZFilter* section, ZFilterState* state, const float* in, float* out,
                        int32_t n, double k) {
  if (n <= 0) {
    return;
  }
  PerSampleSection s(*section, *state);
  const auto feed = [k](double y) { return PerSampleBlend(y, k); };
  int32_t i = 0;
  for (; i + 2 <= n; i += 2) {
    out[i] = static_cast<float>(s.Step(in[i], feed));
    out[i + 1] = static_cast<float>(s.Step(in[i + 1], feed));
  }
  if (i < n) {
    out[i] = static_cast<float>(s.Step(in[i], feed));
  }
  *state = s.State();
}

void VecStateVariableFilter(const ZStateVariableFilter* filter, ZStateVariableFilterState* state,
                            const float* in, float* out, int32_t n) {
  PerSampleStateVariable<false>(*filter, state, in, out, n, 0.0);
}

void VecStateVariableFilterSoftClip(const ZStateVariableFilter* filter,
                                    ZStateVariableFilterState* state, const float* in, float* out,
                                    int32_t n, double k) {
  PerSampleStateVariable<true>(*filter, state, in, out, n, k);
}

}  // namespace detail::vec_avx2
