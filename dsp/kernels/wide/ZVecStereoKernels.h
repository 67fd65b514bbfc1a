#pragma once

// The balance and width kernels, written once over a wide build's lanes and ramps and included
// inside that build's namespace by its stereo.cpp; the kernels every level shares come from
// common/ZVecStereoKernels.h over this header's mix helpers.

#include "dsp/kernels/common/ZVecStereoMix.h"

namespace {

// Balance b of gain g: b >= 0 moves part of the left input into the right output, b < 0 part of
// the right input into the left output; g·(1 ± b) as fused steps, the sign test per lane.
template <typename T>
StereoMix<T> BalanceMix(T g, T b) {
  const auto right = b >= T(0.0f);
  return {Select(right, Fnma(g, b, g), g), Select(right, T(0.0f), ToggleSign(b) * g),
          Select(right, b * g, T(0.0f)), Select(right, g, Fma(g, b, g))};
}

// 1 at the centre, c at either extreme.
template <typename T>
T EdgeLevel(T b, T c) {
  return Fma(Abs(b), c - 1.0f, T(1.0f));
}

// The output mix of one step: the L term first (fused onto the old output when adding), then
// the R term fused onto it; with a level q the mix is scaled last (fused onto the old output).
template <typename L, typename T>
struct StereoStep {
  L step;
  typename L::F l, r;

  StereoStep(L s, int32_t i, const float* inL, const float* inR, const float* gains)
      : step(s), l(s.Load(inL + i)), r(s.Load(inR + i)) {
    if (gains != nullptr) {
      const auto g = step.Load(gains + i);
      l = l * g;
      r = r * g;
    }
  }

  void Write(int32_t i, float* outL, float* outR, const StereoMix<T>& m, bool add) const {
    const auto left = add ? Fma(l, m.ll, step.Load(outL + i)) : l * m.ll;
    const auto right = add ? Fma(l, m.rl, step.Load(outR + i)) : l * m.rl;
    step.Store(outL + i, Fma(r, m.lr, typename L::F(left)));
    step.Store(outR + i, Fma(r, m.rr, typename L::F(right)));
  }

  void WriteScaled(int32_t i, float* outL, float* outR, const StereoMix<T>& m, T q,
                   bool add) const {
    const auto left = Fma(r, m.lr, typename L::F(l * m.ll));
    const auto right = Fma(r, m.rr, typename L::F(l * m.rl));
    step.Store(outL + i, add ? Fma(left, q, step.Load(outL + i)) : left * q);
    step.Store(outR + i, add ? Fma(right, q, step.Load(outR + i)) : right * q);
  }
};

// Runs body with the add flag and the presence of gains as constants, one loop per path.
template <typename Body>
void ForEachStereoPath(bool add, const float* gains, Body&& body) {
  const auto with = [&](auto addTag) {
    if (gains != nullptr) {
      body(addTag, gains);
    } else {
      body(addTag, static_cast<const float*>(nullptr));
    }
  };
  if (add) {
    with(std::true_type{});
  } else {
    with(std::false_type{});
  }
}

void MixConstant(float* outL, float* outR, const float* inL, const float* inR, int32_t n,
                 const StereoMix<float>& m, bool add, const float* gains) {
  ForEachStereoPath(add, gains, [&](auto addTag, const float* gs) {
    ForEachBlock<8>(n, [&](auto L, int32_t i) {
      StereoStep<decltype(L), float>(L, i, inL, inR, gs).Write(i, outL, outR, m, addTag);
    });
  });
}

// Gain, balance and level moving per element in single precision, in the ramp scheme of the
// lanes; write(L, i, step, g, b, c) mixes one vector or element.
template <typename Write>
void MixRamped(int32_t n, float g, float gStep, float b, float bStep, float c, float cStep,
               Write&& write) {
  if (n <= 0) {
    return;
  }
  using Ramp = RampLanes<float>;
  const int32_t m = WholeSteps(n, Ramp::kWidth);
  if (m > 0) {
    Ramp rg(g, gStep);
    Ramp rb(b, bStep);
    Ramp rc(c, cStep);
    for (int32_t i = 0; i < m; i += Ramp::kWidth) {
      write(typename Ramp::Step{}, i, rg.Floats(), rb.Floats(), rc.Floats());
      rg.Advance();
      rb.Advance();
      rc.Advance();
    }
  }
  const float mf = static_cast<float>(m);
  float gi = Fma(mf, gStep, g);
  float bi = Fma(mf, bStep, b);
  float ci = Fma(mf, cStep, c);
  for (int32_t i = m; i < n; ++i) {
    write(One{}, i, gi, bi, ci);
    gi += gStep;
    bi += bStep;
    ci += cStep;
  }
}

// 0.5/sqrt(e) from the reciprocal-square-root estimate r refined once: 0.25·r·(3 - e·r²).
float HalfRsqrt(float e) {
  const float r = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(e)));
  return 0.25f * r * (3.0f - e * (r * r));
}

// Same-side and cross coefficients of width w: (1 + w)·u and (1 - w)·u as fused steps.
struct WidthPair {
  float same, cross;
};

WidthPair WidthPairOf(float w, bool equalPower) {
  const float u = equalPower ? HalfRsqrt(Fma(0.5f, w * w, 0.5f)) : 0.5f;
  return {Fma(w, u, u), Fnma(w, u, u)};
}

// The width matrix alone: each output its own input times same, fused onto the other input
// times cross.
void MixWidth(float* outL, float* outR, const float* inL, const float* inR, int32_t n,
              WidthPair s) {
  ForEachBlock<16>(n, [=](auto L, int32_t i) {
    const auto l = L.Load(inL + i);
    const auto r = L.Load(inR + i);
    L.Store(outL + i, Fma(l, s.same, r * s.cross));
    L.Store(outR + i, Fma(r, s.same, l * s.cross));
  });
}

}  // namespace

#include "dsp/kernels/common/ZVecStereoKernels.h"

void VecStereoBalanceRamp(float* outL, float* outR, const float* inL, const float* inR,
                          int32_t n, float g, float gStep, float b, float bStep, bool add,
                          const float* gains) {
  ForEachStereoPath(add, gains, [&](auto addTag, const float* gs) {
    MixRamped(n, g, gStep, b, bStep, 0.0f, 0.0f, [&](auto L, int32_t i, auto gi, auto bi, auto) {
      StereoStep<decltype(L), decltype(gi)>(L, i, inL, inR, gs)
          .Write(i, outL, outR, BalanceMix(gi, bi), addTag);
    });
  });
}

void VecStereoBalanceScaled(float* outL, float* outR, const float* inL, const float* inR,
                            int32_t n, float g, float b, float c, bool add, const float* gains) {
  const StereoMix<float> m = BalanceMix(g, b);
  const float q = EdgeLevel(b, c);
  MixConstant(outL, outR, inL, inR, n, {m.ll * q, m.lr * q, m.rl * q, m.rr * q}, add, gains);
}

void VecStereoBalanceScaledRamp(float* outL, float* outR, const float* inL, const float* inR,
                                int32_t n, float g, float gStep, float b, float bStep, float c,
                                float cStep, bool add, const float* gains) {
  ForEachStereoPath(add, gains, [&](auto addTag, const float* gs) {
    MixRamped(n, g, gStep, b, bStep, c, cStep, [&](auto L, int32_t i, auto gi, auto bi, auto ci) {
      StereoStep<decltype(L), decltype(gi)>(L, i, inL, inR, gs)
          .WriteScaled(i, outL, outR, BalanceMix(gi, bi), EdgeLevel(bi, ci), addTag);
    });
  });
}

// The width moves per element in double; its coefficients are formed in double (u exactly) and
// rounded to float.
void VecStereoWidth(float* outL, float* outR, const float* inL, const float* inR, int32_t n,
                    float w, double wStep, bool equalPower) {
  // (same, cross) of width wi, each rounded to single precision; D is double or double lanes.
  const auto widthOf = [equalPower](auto wi) {
    using D = decltype(wi);
    if (equalPower) {
      const D u = RoundToFloat(D(0.5) / Sqrt(D(0.5) * (wi * wi) + D(0.5)));
      return StereoMix<D>{RoundToFloat(u + wi * u), RoundToFloat(u - wi * u), D(0.0), D(0.0)};
    }
    return StereoMix<D>{RoundToFloat(D(0.5) * wi + D(0.5)), RoundToFloat(D(0.5) - D(0.5) * wi),
                        D(0.0), D(0.0)};
  };
  const auto mix = [=](auto L, int32_t i, auto same, auto cross) {
    const auto l = L.Load(inL + i);
    const auto r = L.Load(inR + i);
    L.Store(outL + i, Fma(l, same, decltype(l)(r * cross)));
    L.Store(outR + i, Fma(r, same, decltype(l)(l * cross)));
  };
  if (n <= 0) {
    return;
  }
  using Ramp = RampLanes<double>;
  const int32_t m = WholeSteps(n, Ramp::kWidth);
  if (m > 0) {
    Ramp ramp(w, wStep);
    for (int32_t i = 0; i < m; i += Ramp::kWidth) {
      ramp.Apply([&](auto lo, auto hi) {
        const auto a = widthOf(lo);
        const auto b = widthOf(hi);
        mix(typename Ramp::Step{}, i, ToFloat(a.ll, b.ll), ToFloat(a.lr, b.lr));
      });
      ramp.Advance();
    }
  }
  double wi = Fma(static_cast<double>(m), wStep, static_cast<double>(w));
  for (int32_t i = m; i < n; ++i) {
    const StereoMix<double> c = widthOf(wi);
    mix(One{}, i, static_cast<float>(c.ll), static_cast<float>(c.lr));
    wi += wStep;
  }
}
