#include <cmath>

#include "dsp/blocks/ZShaperCurves.h"
#include "dsp/blocks/ZWaveshaper.h"
#include "dsp/kernels/baseline/ZVecBaseline.h"
#include "dsp/kernels/baseline/ZVecShapers.h"
#include "dsp/kernels/baseline/ZVecSse2.h"

// First-order antiderivative anti-aliasing: the output is the mean of the curve over the line
// from the previous input to the current one, (F(u) - F(u_prev))/(u - u_prev) on the scaled
// input u = a·x, or the curve at the step's middle while the two inputs lie within 1e-10.
// Beyond |x| = 1 the antiderivative continues as a straight line whose slope is the curve's
// top value. One
// sample at a time in double precision; the state carries over exactly, so block boundaries do
// not change the output.
namespace detail::vec_baseline {

namespace {

using namespace detail::shaper_curves;

template <typename Curve>
void AntialiasedBlock(const ZWaveshaper* shaper, ZShaperAntialiasState* state, const float* in,
                      float* out, int32_t n) {
  const float m = shaper->mix;
  const float e = shaper->evenHarmonics;
  const float s = shaper->outputScale;
  double lastInput = state->lastInput;
  double lastIntegral = state->lastIntegral;
  double slope = state->lastOutput;
  for (int32_t i = 0; i < n; ++i) {
    const float x = in[i];
    slope = AntialiasedMean<Curve>(x, lastInput, lastIntegral);
    const float w = static_cast<float>(slope) * s;
    const float d = w - x;
    const float least = Min(std::fabs(w), std::fabs(d));
    out[i] = x + (d + e * (least * least)) * m;
  }
  state->lastInput = lastInput;
  state->lastIntegral = lastIntegral;
  state->lastOutput = slope;
}

constexpr ZShaperBlockKernel kRoutines[kShaperCurves] = {
    AntialiasedBlock<Soft1>, AntialiasedBlock<Soft2>, AntialiasedBlock<Soft3>,
    AntialiasedBlock<Soft4>, AntialiasedBlock<Clip1>, AntialiasedBlock<Clip2>,
    AntialiasedBlock<Clip3>};

}  // namespace

ZShaperBlockKernel AntialiasedShaper(int curve) { return kRoutines[curve]; }

}  // namespace detail::vec_baseline
