// Mode "Normal": the mix of the four sources (built-in shape morph, custom shape, step sequence,
// custom sample cycle), the phase transformations, the added harmonics 2 to 8, the phase
// transfer curve, smoothing, normalisation, the amplitude transfer curve and post-processing.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "dsp/kernels/ZVecKernelTable.h"
#include "modulation/ZSignalGenerator.h"
#include "modulation/ZSignalShapes.h"

namespace {

constexpr int32_t kNormalN = ZSignalGenerator::kTableSize;
constexpr int32_t kNormalMask = kNormalN - 1;
// Weights below this are off, from kFullWeight on they replace what came before.
constexpr double kWeightOff = 0.00001;
constexpr double kFullWeight = 0.99999;
constexpr double kAmountOn = 1e-10;

bool AmountOn(double v) { return std::fabs(v) >= kAmountOn; }

// S interpolated at p: i = trunc(p) taken modulo the cycle, S[i] + (S[i + 1] - S[i]) (p - i).
float Interpolate(const float* s, double p) {
  // Beyond 2^52 every double is whole; a larger or non-number position reads point 0.
  if (!(std::fabs(p) < 0x1p52)) p = 0.0;
  const double whole = std::trunc(p);
  const double fr = p - whole;
  const auto i = static_cast<int32_t>(static_cast<int64_t>(whole) & kNormalMask);
  const float a = s[i];
  return static_cast<float>(a + (s[(i + 1) & kNormalMask] - a) * fr);
}

void CrossFade(float* r, const float* source, double weight) {
  if (weight >= kFullWeight) {
    std::memcpy(r, source, sizeof(float) * kNormalN);
    return;
  }
  const auto keep = static_cast<float>(1.0 - weight);
  const auto take = static_cast<float>(weight);
  for (int32_t j = 0; j < kNormalN; ++j) r[j] = r[j] * keep + source[j] * take;
}

// r[j] = old interpolated at position(j), with old a copy of r.
template <class Position>
void Remap(float* r, float* old, Position position) {
  std::memcpy(old, r, sizeof(float) * kNormalN);
  for (int32_t j = 0; j < kNormalN; ++j) r[j] = Interpolate(old, position(j));
}

}  // namespace

void ZSignalGenerator::RenderNormal(float* out, ShapeSettings& s) {
  float* r = work_->r.data();
  MixSources(r, s);
  ApplyPhaseTransforms(r, s);
  AddHarmonics(r, s);
  if (source_->TransformEnable) {
    float* old = work_->s2.data();
    float* map = work_->s3.data();
    transformCurve_.Build(source_->Transform, false, false);
    transformCurve_.RenderBlock(map, 0.0, 1.0 / (kNormalN - 1), kNormalN);
    for (int32_t j = 0; j < kNormalN; ++j) map[j] = std::clamp(map[j], 0.0f, 1.0f);
    Remap(r, old, [map](int32_t j) { return static_cast<double>(map[j] * 8192.0f); });
  }
  if (s.Smoothness - 1e-10 > 0.0) {
    double w = std::min(s.Smoothness * 256.0, 256.0);
    if (w <= 1.0) w = 0.0;
    work_->smoothing.Set(w, 0.0);
    work_->smoothing.Apply(r, r, kNormalN, true);
  }
  Finish(out, r, s);
}

void ZSignalGenerator::MixSources(float* r, ShapeSettings& s) {
  double shape = s.Shape;
  if (!(shape >= 0.0)) shape = 0.0;
  shape = std::min(shape, 15.0);
  s.Shape = shape;
  auto i = static_cast<int32_t>(std::floor(shape));
  double f = shape - i;
  if (i >= 15) {
    i = 14;
    f = 1.0;
  }
  shapeFrac_ = f;
  if (!source_->CustomSample) s.Depth = 0.0;
  const double a = s.EnvelopeDepth;
  const double b = s.StepDepth;
  const double d = s.Depth;
  const float* sample = source_->CustomSamplePoints();
  if (d >= kFullWeight) {
    std::memcpy(r, sample, sizeof(float) * kNormalN);
    return;
  }
  // A full weight replaces everything before it, which is then not computed.
  const bool stepsReplace = b >= kFullWeight;
  if (a < kFullWeight && !stepsReplace) {
    const ZSignalShapes& shapes = ZSignalShapes::Get();
    const float* p0 = shapes.GetTable(i).data();
    const float* p1 = shapes.GetTable(i + 1).data();
    const auto w0 = static_cast<float>(1.0 - f);
    const auto w1 = static_cast<float>(f);
    for (int32_t j = 0; j < kNormalN; ++j) r[j] = p0[j] * w0 + p1[j] * w1;
  }
  float* source = work_->s2.data();
  if (a >= kWeightOff && !stepsReplace) {
    customCurve_.Build(source_->CustomShape, false, false);
    customCurve_.RenderBlock(source, 0.0, 1.0 / kNormalN, kNormalN);
    CrossFade(r, source, a);
  }
  if (b >= kWeightOff) {
    RenderSteps(s, source, b);
    CrossFade(r, source, b);
  }
  if (d >= kWeightOff) CrossFade(r, sample, d);
}

void ZSignalGenerator::RenderSteps(const ShapeSettings& s, float* out, double weight) {
  const ZSignalShapes& shapes = ZSignalShapes::Get();
  const int32_t n = std::clamp(source_->StepItemCount, 1, kStepCount);
  int32_t b0 = 0;
  for (int32_t k = 0; k < n; ++k) {
    const auto b1 = static_cast<int32_t>(static_cast<int64_t>(k + 1) * kNormalN / n);
    const int32_t length = b1 - b0;
    const double level = s.Steps[static_cast<size_t>(k)] * weight;
    const int32_t type =
        std::clamp(source_->Types[static_cast<size_t>(k)], 0, ZSignalShapes::kStepShapeCount - 1);
    float* span = out + b0;
    if (type == 0) {
      std::fill(span, span + length, static_cast<float>(level));
    } else {
      const float* q = shapes.GetStepShape(type).data();
      for (int32_t j = 0; j < length; ++j) {
        const double v = q[j * ZSignalShapes::kStepShapeSize / length];
        span[j] = static_cast<float>(source_->StepBaseLowest ? -1.0 + (level + 1.0) * v : level * v);
      }
    }
    b0 = b1;
  }
}

void ZSignalGenerator::ApplyPhaseTransforms(float* r, const ShapeSettings& s) {
  float* old = work_->s2.data();
  if (AmountOn(s.Phase)) {
    double k = std::round(s.Phase * kNormalN);
    if (k < 0.0) k += kNormalN;
    if (k >= 1.0 && k <= kNormalN - 1) {
      const auto delay = static_cast<int32_t>(k);
      std::memcpy(old, r, sizeof(float) * kNormalN);
      for (int32_t j = 0; j < kNormalN; ++j) r[j] = old[(j - delay) & kNormalMask];
    }
  }
  if (AmountOn(s.Skew)) {
    // The cubic through (0, 0) and (1, 1) with slope m = 3^Skew at both ends.
    const double m = std::exp2(s.Skew * 1.584962500721156);
    Remap(r, old, [m](int32_t j) {
      const double t = j / 8191.0;
      const double y = (2 * m - 2) * t * t * t + (3 - 3 * m) * t * t + m * t;
      return static_cast<double>(static_cast<float>(y)) * 8191.0;
    });
  }
  if (AmountOn(s.FullSkew)) {
    // 8191 t^e rising and 8191 - 8191 (1 - t)^e falling, t = j / 8191, as the power curve
    // (1 - (1 - ((x + u) v)^e)^1) a + b over the ramp x = j.
    const double e = std::min(std::exp2(std::fabs(s.FullSkew) * 3.321928094887362),
                              std::numeric_limits<double>::max());
    const bool rising = s.FullSkew > 0.0;
    const double curve[6] = {rising ? 0.0 : -8191.0, (rising ? 1.0 : -1.0) / 8191.0,
                             rising ? 0.0 : 8191.0, rising ? 8191.0 : -8191.0, e, 1.0};
    double* positions = work_->positions.data();
    VecPowerCurveMixD(curve, positions, 0.0, 1.0, kNormalN);
    Remap(r, old, [positions](int32_t j) { return positions[j]; });
  }
  const double halve = std::isfinite(s.Halve) ? std::clamp(s.Halve, -1.0, 1.0) : 0.0;
  const auto h = static_cast<int32_t>(std::trunc(halve * 4094.0));
  if (h != 0) {
    // The first half-cycle is squeezed or stretched into q points, the second into 8192 - q.
    const int32_t q = 4096 + h;
    std::memcpy(old, r, sizeof(float) * kNormalN);
    r[0] = old[0];
    for (int32_t k = 1; k <= q - 2; ++k) r[k] = Interpolate(old, k * 4095.0 / (q - 1));
    r[q - 1] = old[4095];
    r[q] = old[4096];
    for (int32_t k = 1; k <= 4094 - h; ++k)
      r[q + k] = Interpolate(old, 4096.0 + k * 4095.0 / (4095 - h));
    r[kNormalN - 1] = old[kNormalN - 1];
  }
}

void ZSignalGenerator::AddHarmonics(float* r, const ShapeSettings& s) {
  if (std::none_of(s.Harmonic.begin(), s.Harmonic.end(), AmountOn)) return;
  float* cycle = work_->s2.data();
  std::memcpy(cycle, r, sizeof(float) * kNormalN);
  if (std::fabs(source_->Fundamental - 1.0) >= 1e-10) {
    const auto g = static_cast<float>(source_->Fundamental);
    for (int32_t j = 0; j < kNormalN; ++j) r[j] *= g;
  }
  // Harmonic n is the cycle itself played n times per cycle, shifted by its phase.
  for (int32_t n = 2; n <= 8; ++n) {
    const double a = s.Harmonic[static_cast<size_t>(n - 2)];
    if (!AmountOn(a)) continue;
    const auto level = static_cast<float>(a);
    double phase = std::fmod(s.HarmonicPhase[static_cast<size_t>(n - 2)], 1.0);
    if (!std::isfinite(phase)) phase = 0.0;
    if (!AmountOn(phase)) {
      for (int32_t j = 0; j < kNormalN; ++j) r[j] += level * cycle[(n * j) & kNormalMask];
      continue;
    }
    const double offset = phase * kNormalN;
    const auto k0 = static_cast<int32_t>(std::trunc(offset));
    const auto fr = static_cast<float>(offset - k0);
    for (int32_t j = 0; j < kNormalN; ++j) {
      const int32_t i = (k0 + n * j) & kNormalMask;
      const float v = cycle[i];
      r[j] += level * (v + (cycle[(i + 1) & kNormalMask] - v) * fr);
    }
  }
}

void ZSignalGenerator::Finish(float* out, float* r, const ShapeSettings& s) {
  if (source_->Normalize) {
    float peak = 0.1f;
    for (int32_t j = 0; j < kNormalN; ++j) peak = std::max(peak, std::fabs(r[j]));
    const float gain = 1.0f / peak;
    for (int32_t j = 0; j < kNormalN; ++j) out[j] = r[j] * gain;
  } else {
    std::memcpy(out, r, sizeof(float) * kNormalN);
  }
  if (source_->AmplitudeTransformEnable) {
    amplitudeCurve_.Build(source_->AmplitudeTransform, false, false);
    amplitudeCurve_.MapBlock(out, out, kNormalN);
  }
  if (s.PostEnable) {
    const auto scale = static_cast<float>(s.PostScale);
    const auto add = static_cast<float>((s.PostScale + 1.0) * s.PostAdd);
    for (int32_t j = 0; j < kNormalN; ++j) {
      const float v = out[j] * scale + add;
      // Wrapping folds periodically into -1..1 (round half to even).
      out[j] = s.PostWrap ? v - 2.0f * std::nearbyint(v * 0.5f) : std::clamp(v, -1.0f, 1.0f);
    }
  }
  // A setting that is not a number never reaches the readers.
  for (int32_t j = 0; j < kNormalN; ++j) {
    const float v = std::isfinite(out[j]) ? out[j] : 0.0f;
    out[j] = source_->Invert ? -v : v;
  }
}
