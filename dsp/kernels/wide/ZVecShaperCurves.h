#pragma once

// The waveshaper's curve routines in the lanes of a wide build: the curve g(d) = f(k1·d)·k2 on the
// input magnitude in one of four forms, the input's sign restored, blended with the input by the
// mix and, when the even-harmonics weight is above 1e-8, plus E·min(|w - x|, |w|)²·m. The lanes
// compute sine, tanh and arctangent by polynomials and divide by the refined reciprocal estimate;
// the remaining elements call the C library and divide exactly.
// Written once over a wide build's lanes and vector math, and included inside that build's
// namespace by its shapers.cpp.

namespace {

enum ShaperCurve { kShaperSine, kShaperCubic, kShaperParabola, kShaperRational, kShaperTanh,
                   kShaperPade, kShaperAtan };
enum class ShaperForm { Plain, Folded, Knee, KneeFolded };

struct ShaperConstants {
  explicit ShaperConstants(const ZWaveshaper& w)
      : m(w.mix), t(w.threshold), e(w.evenHarmonics), s(w.outputScale), c(w.clipValue),
        k1(w.curveInputScale), k2(w.curveOutputScale), j(w.inverseSpan) {}
  float m, t, e, s, c, k1, k2, j;
};

template <typename V>
inline constexpr bool kShaperScalar = std::is_same_v<V, float>;

// tanh(v) for v >= 0 as 1 - 2/(e^(2v) + 1); v stays below the curve's input scale, so the
// exponential never overflows.
template <typename V>
V ShaperTanh(V v) {
  if constexpr (kShaperScalar<V>) {
    return std::tanh(v);
  } else {
    return V(1.0f) - Quotient(V(2.0f), ExpApprox(v + v) + V(1.0f));
  }
}

// atan(w) for w >= 0: above tan(3π/8) from -1/w plus π/2, from tan(π/8) on from (w - 1)/(w + 1)
// plus π/4, then z + z·z²·P(z²).
template <typename V>
V ShaperAtan(V w) {
  if constexpr (kShaperScalar<V>) {
    return std::atan(w);
  } else {
    const auto far = w > V(2.4142137f);
    const auto mid = w >= V(0.41421357f);
    const V z = Select(far, Quotient(V(-1.0f), w),
                       Select(mid, Quotient(w - V(1.0f), w + V(1.0f)), w));
    const V base = Select(far, V(1.5707964f), Select(mid, V(0.78539819f), V(0.0f)));
    const V t = z * z;
    const V p = Fma(Fma(Fma(V(0.080537446f), t, V(-0.13877685f)), t, V(0.19977711f)), t,
                    V(-0.3333295f));
    return base + Fma(z * t, p, z);
  }
}

// sin(v) for the sine curve, whose argument k1·d stays within 0..π/2 wherever the result is kept:
// d is below 1 (or folded into 0..1) and k1 is π/2 over the span above the knee.
template <typename V>
V ShaperSin(V v) {
  if constexpr (kShaperScalar<V>) {
    return std::sin(v);
  } else {
    return SinWithinHalfPi(v);
  }
}

// g(d) for d >= 0; the rational curve does not read k2: d/(1 + (k1·d)²).
template <ShaperCurve kCurve, typename V>
V ShaperCurveOf(const ShaperConstants& k, V d) {
  const V v = V(k.k1) * d;
  switch (kCurve) {
    case kShaperSine:
      return ShaperSin(v) * V(k.k2);
    case kShaperCubic:
      return (v - V(0.15f) * (v * v) - V(0.15f) * (v * v * v)) * V(k.k2);
    case kShaperParabola:
      return (V(1.0f) - (v - V(1.0f)) * (v - V(1.0f))) * V(k.k2);
    case kShaperRational:
      return Quotient(d, V(1.0f) + v * v);
    case kShaperTanh:
      return ShaperTanh(v) * V(k.k2);
    case kShaperPade:
      return Quotient(v * (v * v + V(27.0f)), V(9.0f) * (v * v) + V(27.0f)) * V(k.k2);
    case kShaperAtan:
      return ShaperAtan(v) * V(k.k2);
  }
  return d;
}

// The triangle of period 2: n = trunc(a), r = a - n, 1 - r for odd n and r for even n; from 2^31
// on (and for a NaN) 0, where the integer part would overflow.
template <typename V>
V ShaperFold(V a) {
  const auto n = TruncToInt(a);
  const V r = a - ToFloat(n);
  if constexpr (kShaperScalar<V>) {
    return !(a < 2147483648.0f) ? 0.0f : ((n & 1) != 0 ? 1.0f - r : r);
  } else {
    return Select(a < V(2147483648.0f), Select(HasBits(n, 1), V(1.0f) - r, r), V(0.0f));
  }
}

// The shaped magnitude y >= 0 of the input magnitude d. Every lane computes every branch: the
// curve reads d only up to 1, where the clip value takes over, so that a loud input's discarded
// curve value makes no infinity (and no invalid operation from it).
template <ShaperCurve kCurve, ShaperForm kForm, typename V>
V ShaperMagnitude(const ShaperConstants& k, V d) {
  const V s(k.s), t(k.t);
  const V held = Min(d, V(1.0f));
  switch (kForm) {
    case ShaperForm::Plain:
      return Select(d < V(1.0f), ShaperCurveOf<kCurve>(k, held) * s, V(k.c));
    case ShaperForm::Folded:
      return ShaperCurveOf<kCurve>(k, ShaperFold(d)) * s;
    case ShaperForm::Knee:
      return Select(d < t, d * s,
                    Select(d < V(1.0f), (ShaperCurveOf<kCurve>(k, held - t) + t) * s, V(k.c)));
    case ShaperForm::KneeFolded: {
      const V r = Select(d <= V(1.0f), d - t, ShaperFold((d - t) * V(k.j)) * (V(1.0f) - t));
      return Select(d < t, d * s, (ShaperCurveOf<kCurve>(k, r) + t) * s);
    }
  }
  return d;
}

template <ShaperCurve kCurve, ShaperForm kForm, bool kEven>
void ShaperLoop(const ShaperConstants& k, const float* in, float* out, int32_t n) {
  ForEachLane<2>(n, [&](auto step, int32_t i) {
    using L = decltype(step);
    using V = typename L::F;
    const V x = step.Load(in + i);
    const V y = ShaperMagnitude<kCurve, kForm>(k, Abs(x));
    const V w = Select(x < V(0.0f), ToggleSign(y), y);
    const V m(k.m);
    // The remainder blends unfused: for inputs far beyond the curve w - x cancels, and a fused
    // step there would round otherwise than every other build.
    V result = kLanes<L> ? Fma(w, m, x * (V(1.0f) - m)) : x + (w - x) * m;
    if constexpr (kEven) {
      const V least = Min(Abs(w - x), Abs(w));
      result = result + V(k.e) * (least * least) * m;
    }
    step.Store(out + i, result);
  });
}

// The even-harmonics term is a loop of its own, so a weight of 0 costs nothing.
template <ShaperCurve kCurve, ShaperForm kForm>
void ShaperBlock(const ZWaveshaper* shaper, ZShaperAntialiasState*, const float* in, float* out,
                 int32_t n) {
  const ShaperConstants k(*shaper);
  if (k.e > 1e-8f) {
    ShaperLoop<kCurve, kForm, true>(k, in, out, n);
  } else {
    ShaperLoop<kCurve, kForm, false>(k, in, out, n);
  }
}

template <ShaperCurve kCurve>
constexpr ZShaperBlockKernel kShaperForms[] = {
    ShaperBlock<kCurve, ShaperForm::Plain>, ShaperBlock<kCurve, ShaperForm::Folded>,
    ShaperBlock<kCurve, ShaperForm::Knee>, ShaperBlock<kCurve, ShaperForm::KneeFolded>};

constexpr vec_baseline::ZShaperForms kShaperCurves[vec_baseline::kShaperCurves] = {
    kShaperForms<kShaperSine>,     kShaperForms<kShaperCubic>, kShaperForms<kShaperParabola>,
    kShaperForms<kShaperRational>, kShaperForms<kShaperTanh>,  kShaperForms<kShaperPade>,
    kShaperForms<kShaperAtan>};

}  // namespace

// The anti-aliased routines are the baseline's passes compiled for this build (its shapers.cpp
// includes them first).
ZShaperBlockKernel VecSelectShaperKernel(bool antiAliased, bool knee, bool fold, int32_t type) {
  if (antiAliased) {
    const int curve = vec_baseline::ShaperCurveOfType(type);
    return curve < 0 ? nullptr : kAntialiasedRoutines[curve];
  }
  return vec_baseline::SelectShaperFrom(kShaperCurves, antiAliased, knee, fold, type);
}
