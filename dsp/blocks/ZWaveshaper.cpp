#include "dsp/blocks/ZWaveshaper.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <type_traits>

#include "dsp/blocks/ZShaperCurves.h"
#include "dsp/kernels/ZVecKernelTable.h"
#include "platform/ipp/IppVector.h"

namespace {

using namespace detail::shaper_curves;

std::atomic<bool> saturationAntialiasing{true};

// How the scalar routines shape one sample: on the magnitude (the sign restored afterwards),
// without or with the linear knee and the fold; on the signed input with no clipping (the
// block routine of an anti-aliased shaper); or anti-aliased.
enum Variant { Plain, Knee, Folded, KneeFolded, Signed, Antialiased, kVariants };

// k2·f(k1·m); Soft4 is m/((k1·m)² + 1), without k2.
template <typename C>
float CurveAt(const ZWaveshaper& w, float m) {
  const float v = w.curveInputScale * m;
  if constexpr (std::is_same_v<C, Soft4>) {
    return m / (v * v + 1.0f);
  } else {
    return C::Value(v) * w.curveOutputScale;
  }
}

// A triangle of period 2 on a >= 0: 0..1 rises, 1..2 falls. fmod is exact, and unlike an
// integer part it cannot overflow for huge inputs.
float Fold(float a) {
  const float r = std::fmod(a, 2.0f);
  return r <= 1.0f ? r : 2.0f - r;
}

template <typename C, Variant V>
float Magnitude(const ZWaveshaper& w, float m) {
  const float t = w.threshold;
  const float s = w.outputScale;
  if constexpr (V == Plain) {
    return m >= 1.0f ? w.clipValue : CurveAt<C>(w, m) * s;
  } else if constexpr (V == Knee) {
    if (m < t) return s * m;
    return m >= 1.0f ? w.clipValue : (CurveAt<C>(w, m - t) + t) * s;
  } else if constexpr (V == Folded) {
    return CurveAt<C>(w, m > 1.0f ? Fold(m) : m) * s;
  } else {
    if (m < t) return s * m;
    float e = m - t;
    if (m > 1.0f) e = Fold(e * w.inverseSpan) * (1.0f - t);
    return (CurveAt<C>(w, e) + t) * s;
  }
}

// The mean of the curve over the step from the previous input to this one, in double
// precision. Leaves out k2 and the output scale.
template <typename C>
float AntialiasedCurve(const ZWaveshaper*, ZShaperAntialiasState* state, float x) {
  state->lastOutput =
      detail::shaper_curves::AntialiasedMean<C>(x, state->lastInput, state->lastIntegral);
  return static_cast<float>(state->lastOutput);
}

template <typename C>
float PlainCurve(const ZWaveshaper* w, ZShaperAntialiasState*, float x) {
  return CurveAt<C>(*w, x);
}

template <typename C, Variant V>
float Transfer(const ZWaveshaper* w, ZShaperAntialiasState* state, float x) {
  float y;
  if constexpr (V == Antialiased) {
    y = AntialiasedCurve<C>(w, state, x) * w->outputScale;
  } else if constexpr (V == Signed) {
    y = CurveAt<C>(*w, x) * w->outputScale;
  } else {
    y = Magnitude<C, V>(*w, std::fabs(x));
    if (x < 0.0f) y = -y;
  }
  const float d = y - x;
  const float least = std::min(std::fabs(d), std::fabs(y));
  return x + w->mix * (d + w->evenHarmonics * (least * least));
}

template <typename C, Variant V>
void Block(const ZWaveshaper* w, ZShaperAntialiasState* state, const float* in, float* out,
           int32_t n) {
  for (int32_t i = 0; i < n; ++i) out[i] = Transfer<C, V>(w, state, in[i]);
}

float IdentityTransfer(const ZWaveshaper*, ZShaperAntialiasState*, float x) { return x; }

void IdentityBlock(const ZWaveshaper*, ZShaperAntialiasState*, const float* in, float* out,
                   int32_t n) {
  if (in != out && n > 0) ipp::Copy(in, out, n);
}

struct CurveRoutines {
  ZWaveshaper::Transfer transfer[kVariants];
  ZShaperBlockKernel block[kVariants];
  ZWaveshaper::Transfer plainCurve;
  ZWaveshaper::Transfer antialiasedCurve;
  float (*at)(const ZWaveshaper&, float);
};

template <typename C>
constexpr CurveRoutines kRoutinesOf = {
    {Transfer<C, Plain>, Transfer<C, Knee>, Transfer<C, Folded>, Transfer<C, KneeFolded>,
     Transfer<C, Signed>, Transfer<C, Antialiased>},
    {Block<C, Plain>, Block<C, Knee>, Block<C, Folded>, Block<C, KneeFolded>, Block<C, Signed>,
     Block<C, Antialiased>},
    PlainCurve<C>,
    AntialiasedCurve<C>,
    CurveAt<C>};

// Per type 0..8: the curve's routines and its constants (c1, c2); the folders use the curves
// and constants of Soft2 and Clip3. Soft3 only halves k2; Soft4 keeps the base pair.
struct TypeEntry {
  const CurveRoutines* routines;
  double c1;
  double c2;
};

constexpr TypeEntry kShapeTypes[] = {
    {&kRoutinesOf<Soft1>, 1.5707964f, 0.63661975f}, {&kRoutinesOf<Soft2>, 1.1941919f, 0.83738637f},
    {&kRoutinesOf<Soft3>, 1.0, 0.5},                {&kRoutinesOf<Soft4>, 1.0, 1.0},
    {&kRoutinesOf<Clip1>, 3.1415927f, 0.31830987f}, {&kRoutinesOf<Clip2>, 3.0f, 0.33333334f},
    {&kRoutinesOf<Clip3>, 6.2831855f, 0.15915494f}, {&kRoutinesOf<Soft2>, 1.1941919f, 0.83738637f},
    {&kRoutinesOf<Clip3>, 6.2831855f, 0.15915494f}};

}  // namespace

bool GetSaturationAntialiasing() noexcept {
  return saturationAntialiasing.load(std::memory_order_relaxed);
}

void SetSaturationAntialiasing(bool on) noexcept {
  saturationAntialiasing.store(on, std::memory_order_relaxed);
}

void ZWaveshaper::SetType(int32_t newType, double newThreshold, bool newNormalize,
                          bool antialias) {
  const bool knee = newThreshold > 1e-8;
  const bool fold = newType == Folder1 || newType == Folder2;
  const bool valid = newType >= Soft1 && newType <= Folder2;
  const bool aa = !knee && GetSaturationAntialiasing() && antialias && valid && !fold;
  // A record that has never been set up has no routines, whatever its fields say.
  if (rampedTransfer != nullptr && newType == type && aa == antialiased &&
      newNormalize == normalize &&
      std::fabs(threshold - static_cast<float>(newThreshold)) < 1e-10) {
    return;
  }
  type = newType;
  threshold = static_cast<float>(newThreshold);
  antialiased = aa;
  normalize = newNormalize;
  clipValue = edgeValue = outputScale = 1.0f;

  double k1 = 1.0;
  double k2 = 1.0;
  inverseSpan = 1.0f;
  if (knee) {
    const double s = newThreshold >= 0.9999999999 ? 1.0 : 1.0 / (1.0 - newThreshold);
    inverseSpan = static_cast<float>(std::min(s, 100000.0));
    k1 = s;
    k2 = 1.0 - newThreshold;
  }
  if (!valid) {
    curveInputScale = static_cast<float>(k1);
    curveOutputScale = static_cast<float>(k2);
    rampedTransfer = curve = IdentityTransfer;
    blockTransfer = blockKernel = IdentityBlock;
    return;
  }
  const TypeEntry& entry = kShapeTypes[newType];
  curveInputScale = static_cast<float>(k1 * entry.c1);
  curveOutputScale = static_cast<float>(k2 * entry.c2);

  const CurveRoutines& r = *entry.routines;
  const Variant shaped = fold ? (knee ? KneeFolded : Folded) : (knee ? Knee : Plain);
  rampedTransfer = r.transfer[aa ? Antialiased : shaped];
  blockTransfer = r.block[aa ? Signed : shaped];
  curve = aa ? r.antialiasedCurve : r.plainCurve;
  blockKernel = VecSelectShaperKernel(aa, knee, fold, newType);

  edgeValue = r.at(*this, 1.0f - threshold);
  if (normalize) {
    outputScale = 1.0f / (edgeValue + threshold);
  } else {
    clipValue = edgeValue;
  }
  // The anti-aliased routines leave k2 out of the curve.
  if (aa) outputScale *= curveOutputScale;
}

void ZWaveshaper::ProcessRamped(ZShaperAntialiasState* state, const float* in, float* out,
                                int32_t count, double mixStart, double mixStep) {
  if (std::fabs(mixStep) < 1e-10) {
    mix = static_cast<float>(mixStart);
    blockKernel(this, state, in, out, count);
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    mix = static_cast<float>(mixStart + i * mixStep);
    out[i] = rampedTransfer(this, state, in[i]);
  }
}

void ZWaveshaper::Process(ZShaperAntialiasState* states, const float* const* in,
                          float* const* out, int32_t count, int32_t channels, bool ramp,
                          double mixStart, double mixStep, double driveStart, double driveStep,
                          double evenStart, double evenStep) {
  if (count <= 0) return;
  if (!ramp) {
    mix = static_cast<float>(mixStart);
    evenHarmonics = static_cast<float>(evenStart);
    for (int32_t c = 0; c < channels; ++c) {
      if (std::fabs(driveStep) >= 1e-10) {
        VecGainRamp(out[c], in[c], count, driveStart, driveStep);
      } else if (std::fabs(driveStart - 1.0) >= 1e-10) {
        if (in[c] == out[c]) {
          ipp::MulC(static_cast<float>(driveStart), out[c], count);
        } else {
          ipp::MulC(in[c], static_cast<float>(driveStart), out[c], count);
        }
      } else if (in[c] != out[c]) {
        ipp::Copy(in[c], out[c], count);
      }
      blockKernel(this, &states[c], out[c], out[c], count);
    }
    return;
  }
  for (int32_t c = 0; c < channels; ++c) {
    for (int32_t i = 0; i < count; ++i) {
      mix = static_cast<float>(mixStart + i * mixStep);
      evenHarmonics = static_cast<float>(evenStart + i * evenStep);
      const double drive = driveStart + i * driveStep;
      out[c][i] = rampedTransfer(this, &states[c], static_cast<float>(drive * in[c][i]));
    }
  }
}
