#include <cmath>

#include "dsp/kernels/baseline/ZVecBaseline.h"
#include "dsp/kernels/baseline/ZVecRampLanes.h"

namespace detail::vec_baseline {

#include "dsp/kernels/common/ZVecStereoMix.h"

namespace {

// Balance b of gain g: b >= 0 moves part of the left input into the right output, b < 0 part
// of the right input into the left output. The sign test is made per lane.
template <typename T>
StereoMix<T> BalanceMix(T g, T b) {
  const auto right = b >= T(0.0f);
  return {Select(right, (1.0f - b) * g, g), Select(right, T(0.0f), -b * g),
          Select(right, b * g, T(0.0f)), Select(right, g, (1.0f + b) * g)};
}

// Balance with a level compensation that is 1 at the centre and c at either extreme.
template <typename T>
StereoMix<T> ScaledBalance(T g, T b, T c) {
  const StereoMix<T> m = BalanceMix(g, b);
  const T s = 1.0f + (c - 1.0f) * Abs(b);
  return {m.ll * s, m.lr * s, m.rl * s, m.rr * s};
}

// The coefficients of width w: same side (1 + w)·u and cross (1 - w)·u, with u = 0.5/sqrt(0.5·w²
// + 0.5) from the reciprocal-square-root estimate and one Newton step (equal power), or 0.5.
struct WidthPair {
  float same;
  float cross;
};

WidthPair WidthPairOf(float w, bool equalPower) {
  float u = 0.5f;
  if (equalPower) {
    const float q = 0.5f * (w * w) + 0.5f;
    const float r = RsqrtEstimate(q);
    u = 0.5f * (r * (1.5f - 0.5f * q * r * r));
  }
  return {(1.0f + w) * u, (1.0f - w) * u};
}

// Applies m to element i (or group i): the inputs times gains[i] where gains is given, the
// result added to the outputs where add is set.
template <typename Lanes, typename T>
void Apply(Lanes L, int32_t i, float* outL, float* outR, const float* inL, const float* inR,
           const StereoMix<T>& m, bool add, const float* gains) {
  auto l = L.Load(inL + i);
  auto r = L.Load(inR + i);
  if (gains != nullptr) {
    const auto g = L.Load(gains + i);
    l = l * g;
    r = r * g;
  }
  auto left = r * m.lr + l * m.ll;
  auto right = r * m.rr + l * m.rl;
  if (add) {
    left = L.Load(outL + i) + left;
    right = L.Load(outR + i) + right;
  }
  L.Store(outL + i, left);
  L.Store(outR + i, right);
}

void MixConstant(float* outL, float* outR, const float* inL, const float* inR, int32_t n,
                 const StereoMix<float>& m, bool add, const float* gains) {
  ForEachLane(n, [&](auto L, int32_t i) { Apply(L, i, outL, outR, inL, inR, m, add, gains); });
}

// Settings g, b and c ramped per element in float lanes (four per step, then one at a time from
// start + m·step); mixOf turns one element's (or lane group's) settings into coefficients.
template <typename MixOf>
void ApplyRamped(float* outL, float* outR, const float* inL, const float* inR, int32_t n,
                 float g, float gStep, float b, float bStep, float c, float cStep, bool add,
                 const float* gains, MixOf mixOf) {
  if (n <= 0) {
    return;
  }
  Ramp<1, float> rg(g, gStep);
  Ramp<1, float> rb(b, bStep);
  Ramp<1, float> rc(c, cStep);
  const int32_t m = WholeSteps(n, 4);
  for (int32_t i = 0; i < m; i += 4) {
    Apply(Group{}, i, outL, outR, inL, inR, mixOf(rg.Group(0), rb.Group(0), rc.Group(0)), add,
          gains);
    rg.Advance();
    rb.Advance();
    rc.Advance();
  }
  float gi = rg.At(m);
  float bi = rb.At(m);
  float ci = rc.At(m);
  for (int32_t i = m; i < n; ++i) {
    Apply(One{}, i, outL, outR, inL, inR, mixOf(gi, bi, ci), add, gains);
    gi += gStep;
    bi += bStep;
    ci += cStep;
  }
}

// The width matrix (same side, cross) without a balance.
void MixWidth(float* outL, float* outR, const float* inL, const float* inR, int32_t n,
              WidthPair s) {
  MixConstant(outL, outR, inL, inR, n, {s.same, s.cross, s.cross, s.same}, false, nullptr);
}

}  // namespace

#include "dsp/kernels/common/ZVecStereoKernels.h"

void VecStereoBalanceRamp(float* outL, float* outR, const float* inL, const float* inR,
                          int32_t n, float g, float gStep, float b, float bStep, bool add,
                          const float* gains) {
  ApplyRamped(outL, outR, inL, inR, n, g, gStep, b, bStep, 0.0f, 0.0f, add, gains,
              [](auto gi, auto bi, auto) { return BalanceMix(gi, bi); });
}

void VecStereoBalanceScaled(float* outL, float* outR, const float* inL, const float* inR,
                            int32_t n, float g, float b, float c, bool add, const float* gains) {
  MixConstant(outL, outR, inL, inR, n, ScaledBalance(g, b, c), add, gains);
}

void VecStereoBalanceScaledRamp(float* outL, float* outR, const float* inL, const float* inR,
                                int32_t n, float g, float gStep, float b, float bStep, float c,
                                float cStep, bool add, const float* gains) {
  ApplyRamped(outL, outR, inL, inR, n, g, gStep, b, bStep, c, cStep, add, gains,
              [](auto gi, auto bi, auto ci) { return ScaledBalance(gi, bi, ci); });
}

// The width ramps in double; its coefficients are formed in double and rounded to float.
void VecStereoWidth(float* outL, float* outR, const float* inL, const float* inR, int32_t n,
                    float w, double wStep, bool equalPower) {
  ForEachRampLane<1>(n, static_cast<double>(w), wStep, [=](auto L, int32_t i, auto wi) {
    auto same = ToFloat(0.5 + 0.5 * wi);
    auto cross = ToFloat(0.5 - 0.5 * wi);
    if (equalPower) {
      const auto u = ToDouble(ToFloat(0.5 / Sqrt(0.5 * (wi * wi) + 0.5)));
      same = ToFloat((1.0 + wi) * u);
      cross = ToFloat((1.0 - wi) * u);
    }
    Apply(L, i, outL, outR, inL, inR, StereoMix<decltype(same)>{same, cross, cross, same}, false,
          nullptr);
  });
}

}  // namespace detail::vec_baseline
