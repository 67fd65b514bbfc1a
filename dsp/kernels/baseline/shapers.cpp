#include <cmath>

#include "dsp/blocks/ZWaveshaper.h"
#include "dsp/kernels/baseline/ZVecBaseline.h"
#include "dsp/kernels/baseline/ZVecShapers.h"
#include "dsp/kernels/baseline/ZVecWarps.h"

// The waveshaper's curve routines: the curve g(d) = f(k1·d)·k2 on the input magnitude d in one of
// four forms, the sign of the input restored, blended with the input by the mix and, when the
// even-harmonics weight is above 1e-8, plus E·min(|w - x|, |w|)²·m. The groups of four blend as
// x·(1 - m) + w·m and divide by the refined reciprocal estimate; the remainder blends as
// x + (w - x)·m and divides exactly.
namespace detail::vec_baseline {

namespace {

enum Curve { Soft1, Soft2, Soft3, Soft4, Clip1, Clip2, Clip3 };
enum class ShaperForm { Plain, Folded, Knee, KneeFolded };

struct Constants {
  explicit Constants(const ZWaveshaper& w)
      : m(w.mix), t(w.threshold), e(w.evenHarmonics), s(w.outputScale), c(w.clipValue),
        k1(w.curveInputScale), k2(w.curveOutputScale), j(w.inverseSpan) {}
  float m, t, e, s, c, k1, k2, j;
};

// g(d) for d ≥ 0. Soft4 does not read k2: d/(1 + (k1·d)²).
template <Curve kCurve>
float CurveOf(const Constants& k, float d, bool grouped) {
  const float v = k.k1 * d;
  switch (kCurve) {
    case Soft1:
      return std::sin(v) * k.k2;
    case Soft2:
      return (v - 0.15f * (v * v) - 0.15f * (v * v * v)) * k.k2;
    case Soft3:
      return (1.0f - (v - 1.0f) * (v - 1.0f)) * k.k2;
    case Soft4:
      return Divide(d, 1.0f + v * v, grouped);
    case Clip1:
      return std::tanh(v) * k.k2;
    case Clip2:
      return Divide(v * (v * v + 27.0f), 9.0f * (v * v) + 27.0f, grouped) * k.k2;
    case Clip3:
      return std::atan(v) * k.k2;
  }
  return d;
}

// A triangle of period 2: n = trunc(a), r = a - n, then 1 - r for odd n and r for even n. It
// leaves 0..1 unchanged, so folding every element equals folding only magnitudes above 1.
// Floats from 2^31 on are even whole numbers, which fold to 0; the integer part would overflow.
float Fold(float a) {
  if (!(a < 2147483648.0f)) {
    return 0.0f;
  }
  const int32_t n = TruncToInt32(a);
  const float r = a - static_cast<float>(n);
  return (n & 1) != 0 ? 1.0f - r : r;
}

// The shaped magnitude y ≥ 0 of the input magnitude d.
template <Curve kCurve, ShaperForm kForm>
float Shape(const Constants& k, float d, bool grouped) {
  switch (kForm) {
    case ShaperForm::Plain:
      return d < 1.0f ? CurveOf<kCurve>(k, d, grouped) * k.s : k.c;
    case ShaperForm::Folded:
      return CurveOf<kCurve>(k, Fold(d), grouped) * k.s;
    case ShaperForm::Knee:
      if (d < k.t) {
        return d * k.s;
      }
      return d < 1.0f ? (CurveOf<kCurve>(k, d - k.t, grouped) + k.t) * k.s : k.c;
    case ShaperForm::KneeFolded: {
      if (d < k.t) {
        return d * k.s;
      }
      const float r = d <= 1.0f ? d - k.t : Fold((d - k.t) * k.j) * (1.0f - k.t);
      return (CurveOf<kCurve>(k, r, grouped) + k.t) * k.s;
    }
  }
  return d;
}

template <Curve kCurve, ShaperForm kForm, bool kHarmonics>
void ShapeLoop(const Constants& k, const float* in, float* out, int32_t n) {
  ForEachElement(n, [&](int32_t i, bool grouped) {
    const float x = in[i];
    const float y = Shape<kCurve, kForm>(k, std::fabs(x), grouped);
    const float w = x < 0.0f ? -y : y;
    float result = grouped ? x * (1.0f - k.m) + w * k.m : x + (w - x) * k.m;
    if constexpr (kHarmonics) {
      const float least = Min(std::fabs(w - x), std::fabs(w));
      result += k.e * (least * least) * k.m;
    }
    out[i] = result;
  });
}

// The even-harmonics term is a separate loop, so a weight of 0 costs nothing.
template <Curve kCurve, ShaperForm kForm>
void ShapeBlock(const ZWaveshaper* shaper, ZShaperAntialiasState*, const float* in, float* out,
                int32_t n) {
  const Constants k(*shaper);
  if (k.e > 1e-8f) {
    ShapeLoop<kCurve, kForm, true>(k, in, out, n);
  } else {
    ShapeLoop<kCurve, kForm, false>(k, in, out, n);
  }
}

template <Curve kCurve>
constexpr ZShaperBlockKernel kForms[] = {
    ShapeBlock<kCurve, ShaperForm::Plain>, ShapeBlock<kCurve, ShaperForm::Folded>,
    ShapeBlock<kCurve, ShaperForm::Knee>, ShapeBlock<kCurve, ShaperForm::KneeFolded>};

constexpr ZShaperForms kCurves[kShaperCurves] = {kForms<Soft1>, kForms<Soft2>, kForms<Soft3>,
                                                 kForms<Soft4>, kForms<Clip1>, kForms<Clip2>,
                                                 kForms<Clip3>};

}  // namespace

int ShaperCurveOfType(int32_t type) {
  constexpr int kCurveOfType[] = {0, 1, 2, 3, 4, 5, 6, 1, 6};
  return type < 0 || type > 8 ? -1 : kCurveOfType[type];
}

ZShaperBlockKernel SelectShaperFrom(const ZShaperForms (&curves)[kShaperCurves], bool antiAliased,
                                    bool knee, bool fold, int32_t type) {
  const int curve = ShaperCurveOfType(type);
  if (curve < 0) {
    return nullptr;
  }
  if (antiAliased) {
    return AntialiasedShaper(curve);
  }
  return curves[curve][2 * static_cast<int>(knee) + static_cast<int>(fold)];
}

ZShaperBlockKernel VecSelectShaperKernel(bool antiAliased, bool knee, bool fold, int32_t type) {
  return SelectShaperFrom(kCurves, antiAliased, knee, fold, type);
}

}  // namespace detail::vec_baseline
