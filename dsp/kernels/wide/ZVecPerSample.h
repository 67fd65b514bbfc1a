#pragma once

// The recursions that cannot be unrolled into groups of four, because a soft clipper sits in the
// feedback or the state-variable integrators feed each other every sample. They run one sample
// at a time with fused multiply-adds, two samples per loop pass.
// Written once for the wide builds and included inside a build's namespace by its source of the
// same family.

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

// One sample of the section:
//   y = b0·x + ((fb1·y1 + fb2·y2) + (b1·x1 + b2·x2)),
// the pairwise sums as written and the b0 term fused, limited to ±100000. A NaN clears the
// history and outputs silence, as in every build. The history receives feed(y).
template <typename Feed>
double PerSampleSectionStep(const ZFilter& f, ZFilterState& st, double x, Feed feed) {
  const double fed = f.fb1 * st.y1 + f.fb2 * st.y2;
  const double forward = f.b1 * st.x1 + f.b2 * st.x2;
  const double y = std::fma(f.b0, x, fed + forward);
  if (std::isnan(y)) {
    st = ZFilterState{};
    return 0.0;
  }
  const double limited = std::clamp(y, -100000.0, 100000.0);
  st = {feed(limited), x, st.y1, st.x1};
  return limited;
}

// The trapezoidal state-variable filter, per sample:
//   d = x − s2 (optionally clipped), (bp, lp) = (a2·d + a1·s1, a3·d + (a2·s1 + s2)),
//   out = (m0·x + m1·bp) + m2·lp (optionally clipped), (s1, s2) = 2·(bp, lp) − (s1, s2),
// every a·b + c fused. The two outputs are independent fused steps, so the integrators wait on
// a subtraction and two fused steps per sample.
template <bool Clip>
void PerSampleStateVariable(const ZStateVariableFilter& f, ZStateVariableFilterState* state,
                            const float* in, float* out, int32_t n, double k) {
  if (n <= 0) {
    return;
  }
  ZStateVariableFilterState s = *state;
  const auto step = [&](float sample) {
    const double x = sample;
    s.w3 = x - s.ic2;
    if constexpr (Clip) {
      s.w3 = PerSampleBlend(s.w3, k);
    }
    s.w1 = std::fma(f.a2, s.w3, f.a1 * s.ic1);
    s.w2 = std::fma(f.a3, s.w3, std::fma(f.a2, s.ic1, s.ic2));
    s.ic1 = std::fma(2.0, s.w1, -s.ic1);
    s.ic2 = std::fma(2.0, s.w2, -s.ic2);
    const double o = std::fma(f.m2, s.w2, std::fma(f.m1, s.w1, f.m0 * x));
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
  *state = s;
}

}  // namespace

// The written output is the limited linear value; the soft clipper acts on the value fed back.
void VecBiquadSoftClip2(ZFilter* section, ZFilterState* state, const float* in, float* out,
                        int32_t n, double k) {
  if (n <= 0) {
    return;
  }
  ZFilterState s = *state;
  const auto feed = [k](double y) { return PerSampleBlend(y, k); };
  int32_t i = 0;
  for (; i + 2 <= n; i += 2) {
    out[i] = static_cast<float>(PerSampleSectionStep(*section, s, in[i], feed));
    out[i + 1] = static_cast<float>(PerSampleSectionStep(*section, s, in[i + 1], feed));
  }
  if (i < n) {
    out[i] = static_cast<float>(PerSampleSectionStep(*section, s, in[i], feed));
  }
  *state = s;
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
