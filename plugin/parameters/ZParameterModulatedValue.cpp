// The modulated values of a parameter that the plug-in core's per-block helpers use: one value
// for the block, or one per sample. Both work on normalized positions, so that a modulation
// moves a fraction of the range whatever the parameter's units and curve.

#include <algorithm>
#include <cmath>

#include "dsp/kernels/ZVecKernelTable.h"
#include "plugin/parameters/ZParameter.h"

namespace {

// Positions on the 20 Hz to 20 kHz logarithmic scale: f = exp(p * ln 1000 + ln 20), and back.
constexpr double kLogSpan = 6.907755278982137;
constexpr double kLogLowest = 2.995732273553991;
constexpr double kPositionPerLog = 0.14476482730108395;
constexpr double kPositionOffset = 0.4336766652213271;
// Hz a frequency-mode modulation of 1 adds.
constexpr double kHzPerUnit = 10000.0;
// Float pieces of the double block form.
constexpr int32_t kModulationPiece = 256;

}  // namespace

void ZParameterModulation::AddToRamp(ZModulationContext* context, double* values,
                                     int32_t count) {
  float piece[kModulationPiece];
  for (int32_t done = 0; done < count; done += kModulationPiece) {
    const int32_t n = std::min(kModulationPiece, count - done);
    for (int32_t i = 0; i < n; ++i) piece[i] = static_cast<float>(values[done + i]);
    ModulateBlock(context, piece, n);
    for (int32_t i = 0; i < n; ++i) values[done + i] = piece[i];
  }
}

double ZSimpleParameter::GetModulatedValue(ZModulationContext* context, int32_t count) {
  if (modulation_ == nullptr || !IsModulated()) return GetProcessingNumber();
  const double d = std::clamp(UnitsToNormalized(GetRampStart()), 0.0, 1.0);
  const double m = modulation_->GetBlockAmount(context, count);
  double e = d + m;
  if (modulation_->IsFrequencyMode()) {
    const double f = std::min(std::exp(d * kLogSpan + kLogLowest) + m * kHzPerUnit, 20000.0);
    e = std::log(std::max(f, 20.0)) * kPositionPerLog - kPositionOffset;
  }
  // Why: adding 10 first keeps a tiny negative sum from rounding up to 1.
  if (modulation_->WrapsAround())
    e = (e + 10.0) - std::floor(e + 10.0);
  else
    e = std::clamp(e, 0.0, 1.0);
  NormalizedToUnits(&e, 1);
  return e;
}

void ZSimpleParameter::ComputeValueRamp(ZModulationContext* context, int32_t count,
                                        int32_t offset, int32_t length, double* values) {
  if (count <= 0 || length <= 0) return;
  const double a = std::clamp(UnitsToNormalized(GetRampStart()), 0.0, 1.0);
  const double b = std::clamp(UnitsToNormalized(GetRampEnd()), 0.0, 1.0);
  const double step = (b - a) / count;
  if (std::fabs(step) < 1e-10)
    std::fill_n(values, length, a);
  else
    VecRampD(values, length, a + offset * step, step);
  if (modulation_ != nullptr && IsModulated()) modulation_->AddToRamp(context, values, length);
  NormalizedToUnits(values, length);
}

void ZSimpleParameter::FillLogRamp(ZModulationContext* context, int32_t count, int32_t offset,
                                   int32_t length, double* values) {
  if (count <= 0 || length <= 0) return;
  double minimum = 0.0;
  double maximum = 0.0;
  const bool ranged = GetUnitRange(minimum, maximum);
  // Why: the logarithm of a minimum at or below 0, or of an empty range, has no scale to ramp on.
  if (!ranged || !(minimum > 0.0) || !(maximum > minimum) || !std::isfinite(maximum)) {
    ComputeValueRamp(context, count, offset, length, values);
    return;
  }
  const double logMinimum = std::log(minimum);
  const double logSpan = std::log(maximum) - logMinimum;
  const auto position = [&](double value) {
    return (std::log(std::max(value, minimum)) - logMinimum) / logSpan;
  };
  const double a = position(GetRampStart());
  const double step = (position(GetRampEnd()) - a) / count;
  const bool modulated = modulation_ != nullptr && IsModulated();
  if (std::fabs(step) >= 1e-10 && (!modulated || IsSmoothing()))
    VecRampD(values, length, a + offset * step, step);
  else
    std::fill_n(values, length, a);
  if (modulated) modulation_->AddToRamp(context, values, length);
  if (const ZNormalizedValue* value = GetValueObject()) {
    for (int32_t k = 0; k < length; ++k) values[k] = value->ForwardCurve(values[k]);
  }
  for (int32_t k = 0; k < length; ++k) values[k] = std::exp(logMinimum + values[k] * logSpan);
}
