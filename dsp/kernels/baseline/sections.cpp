#include "dsp/kernels/baseline/ZVecBaseline.h"
#include "dsp/kernels/baseline/ZVecSections.h"

namespace detail::vec_baseline {

// The recursions run one sample at a time in double precision; the states are read at the
// start and written back at the end, so blocks of any size give the same output as one call.

void VecBiquadDouble(ZFilter* section, ZFilterState* state, const double* in, double* out,
                     int32_t n) {
  ZFilterState s = *state;
  for (int32_t i = 0; i < n; ++i) {
    out[i] = SectionStep(*section, s, in[i]);
  }
  *state = s;
}

void VecBiquad(ZFilter* section, ZFilterState* state, const float* in, float* out, int32_t n) {
  ZFilterState s = *state;
  for (int32_t i = 0; i < n; ++i) {
    out[i] = static_cast<float>(SectionStep(*section, s, in[i]));
  }
  *state = s;
}

// The output is the plain section's; the history receives v = o + k·(S(o) - o), so k = 0 is
// the plain section and k = 1 feeds back fully saturated values.
void VecBiquadSoftClip2(ZFilter* section, ZFilterState* state, const float* in, float* out,
                        int32_t n, double k) {
  ZFilterState s = *state;
  const auto blend = [k](double o) { return o + k * (Saturate(o) - o); };
  for (int32_t i = 0; i < n; ++i) {
    out[i] = static_cast<float>(SectionStep(*section, s, in[i], blend));
  }
  *state = s;
}

namespace {

// The trapezoidal state-variable filter, per sample:
//   w3 = x - ic2 (optionally saturated), w1 = c1·ic1 + c2·w3, w2 = ic2 + c2·ic1 + c3·w3,
//   y = m0·x + m1·w1 + m2·w2, ic1 = 2·w1 - ic1, ic2 = 2·w2 - ic2.
template <typename Shape>
void StateVariable(const ZStateVariableFilter& f, ZStateVariableFilterState* state,
                   const float* in, float* out, int32_t n, Shape shape) {
  ZStateVariableFilterState s = *state;
  for (int32_t i = 0; i < n; ++i) {
    const double x = in[i];
    s.w3 = shape(x - s.ic2);
    s.w1 = f.a1 * s.ic1 + f.a2 * s.w3;
    s.w2 = s.ic2 + f.a2 * s.ic1 + f.a3 * s.w3;
    out[i] = static_cast<float>(shape(f.m0 * x + f.m1 * s.w1 + f.m2 * s.w2));
    s.ic1 = 2.0 * s.w1 - s.ic1;
    s.ic2 = 2.0 * s.w2 - s.ic2;
  }
  *state = s;
}

}  // namespace

void VecStateVariableFilter(const ZStateVariableFilter* filter, ZStateVariableFilterState* state,
                            const float* in, float* out, int32_t n) {
  StateVariable(*filter, state, in, out, n, [](double v) { return v; });
}

void VecStateVariableFilterSoftClip(const ZStateVariableFilter* filter,
                                    ZStateVariableFilterState* state, const float* in, float* out,
                                    int32_t n, double k) {
  StateVariable(*filter, state, in, out, n, [k](double v) { return v + k * (Saturate(v) - v); });
}

// y[i] = pole·y[i-1] + gain·in[i], starting from the given y; returns the last y.
double VecOnePole(float* out, const float* in, int32_t n, double gain, double pole, double y) {
  for (int32_t i = 0; i < n; ++i) {
    y = pole * y + gain * in[i];
    out[i] = static_cast<float>(y);
  }
  return y;
}

void VecFourthOrderSection(ZFilterPair* pair, ZFilterState4* state, double* data, int32_t n) {
  ZFilterState4 s = *state;
  for (int32_t i = 0; i < n; ++i) {
    data[i] = PairStep(*pair, s, data[i]);
  }
  *state = s;
}

}  // namespace detail::vec_baseline
