#pragma once

// First-order antiderivative anti-aliasing: the output is the mean of the curve over the line
// from the previous input to the current one, (F(u) - F(u_prev))/(u - u_prev) on the scaled
// input u = a·x, or the curve at the step's middle while the two inputs lie within 1e-10.
// Beyond |x| = 1 the antiderivative continues as a straight line whose slope is the curve's
// top value. In double precision; the state carries over exactly, so block boundaries do not
// change the output. Each sample depends on its predecessor's input only, so a piece goes
// through in passes (antiderivatives, quotients, the rare short steps, the blend) that a build
// runs in its widest lanes. Written once, and included inside a build's namespace by its source
// of the shapers.

namespace {

constexpr int32_t kAntialiasedPiece = 128;

template <typename Curve>
void AntialiasedBlock(const ZWaveshaper* shaper, ZShaperAntialiasState* state, const float* in,
                      float* out, int32_t n) {
  using namespace detail::shaper_curves;
  const float m = shaper->mix;
  const float e = shaper->evenHarmonics;
  const float s = shaper->outputScale;
  double u[kAntialiasedPiece + 1], f[kAntialiasedPiece + 1], mean[kAntialiasedPiece];
  u[0] = state->lastInput;
  f[0] = state->lastIntegral;
  double slope = state->lastOutput;
  for (int32_t start = 0; start < n; start += kAntialiasedPiece) {
    const int32_t count = n - start < kAntialiasedPiece ? n - start : kAntialiasedPiece;
    const float* x = in + start;
    for (int32_t i = 0; i < count; ++i) {
      const double v = Curve::kScale * x[i];
      u[i + 1] = v;
      f[i + 1] = std::fabs(x[i]) > 1.0f ? Curve::Outside(v) : Curve::Inside(v);
    }
    for (int32_t i = 0; i < count; ++i) mean[i] = (f[i + 1] - f[i]) / (u[i + 1] - u[i]);
    // Why the form of the test: a step that is not a number (an input of NaN or infinity)
    // keeps the quotient, so that the state is whole again one sample later.
    for (int32_t i = 0; i < count; ++i) {
      const double step = u[i + 1] - u[i];
      if (std::fabs(step) <= 1e-10)
        mean[i] = Curve::Slope(std::clamp(u[i + 1] - 0.5 * step, -Curve::kScale, Curve::kScale));
    }
    for (int32_t i = 0; i < count; ++i) {
      const float w = static_cast<float>(mean[i]) * s;
      const float d = w - x[i];
      const float a = std::fabs(w), b = std::fabs(d);
      const float least = a < b ? a : b;
      out[start + i] = x[i] + (d + e * (least * least)) * m;
    }
    slope = mean[count - 1];
    u[0] = u[count];
    f[0] = f[count];
  }
  state->lastInput = u[0];
  state->lastIntegral = f[0];
  state->lastOutput = slope;
}

constexpr ZShaperBlockKernel kAntialiasedRoutines[] = {
    AntialiasedBlock<detail::shaper_curves::Soft1>, AntialiasedBlock<detail::shaper_curves::Soft2>,
    AntialiasedBlock<detail::shaper_curves::Soft3>, AntialiasedBlock<detail::shaper_curves::Soft4>,
    AntialiasedBlock<detail::shaper_curves::Clip1>, AntialiasedBlock<detail::shaper_curves::Clip2>,
    AntialiasedBlock<detail::shaper_curves::Clip3>};

}  // namespace
