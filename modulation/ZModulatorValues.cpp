#include "modulation/ZModulatorValues.h"

#include <algorithm>
#include <cmath>

#include "core/ZValueTexts.h"
#include "values/ZValueTextReaders.h"

namespace {

double ModulatorIdentityGain(double factor) { return factor; }

}  // namespace

bool ZLFOFrequencyValue::SetFromSeconds(double seconds) {
  if (!(seconds - 1e-10 > 0.0)) return false;
  Set(1.0 / seconds);
  return true;
}

ZString ZLFOFrequencyValue::FormatValue(double value) const { return FormatFrequency(value); }

bool ZLFOFrequencyValue::ParseDisplayText(const ZString& text, double& value) const {
  return ReadFrequencyText(text, value);
}

ZString ZPhaseValue::FormatValue(double value) const { return FormatPhase(value); }

bool ZPhaseValue::ParseDisplayText(const ZString& text, double& value) const {
  return ReadPhaseText(text, value);
}

ZString ZGainFactorValue::FormatValue(double value) const { return FormatGainDb(value); }

bool ZGainFactorValue::ParseDisplayText(const ZString& text, double& value) const {
  double decibels = 0.0;
  if (!ReadDecibelText(text, decibels) || std::isnan(decibels)) return false;
  value = std::exp(0.11512925464970228 * decibels);
  return true;
}

bool ZGainFactorParameter::ApplyGainFactor(double factor) {
  ZGainFactorValue& value = GetValue();
  const double v = std::clamp(factor * value.Get(), value.GetMin(), value.GetMax());
  SetProcessing(v);
  value.Set(v);
  return true;
}

bool ZGainFactorParameter::ComputeGainRamp(int32_t count, double& start, double& step,
                                           double scale) {
  return detail::ComputeGainRampOf(*this, count, start, step, scale, &ModulatorIdentityGain);
}

ZFourDecimalValue::ZFourDecimalValue(const ZValueRef<double>& ref, double min, double max)
    : ZCurved(ref, min, max) {
  SetFormat(ZString("{0.4}"));
}

ZString ZPowerOfTwoParameter::ExponentText(int32_t exponent) {
  const uint32_t power = 1u << (static_cast<uint32_t>(exponent) & 31u);
  return ZString::FromInteger(static_cast<int64_t>(power), 10, 0, u' ');
}

ZString ZPowerOfTwoParameter::GetValueText() const { return ExponentText(GetValue().Get()); }

ZString ZPowerOfTwoParameter::NormalizedToText(double normalized) const {
  const ZIntValue& value = GetValue();
  const double n = value.GetMin() + (value.GetMax() - value.GetMin()) * normalized;
  return ExponentText(static_cast<int32_t>(std::rint(n)));
}

bool ZPowerOfTwoParameter::ReadNormalizedText(const ZString& text, double& normalized) const {
  if (!detail::StartsWithInteger(text)) return false;
  const int64_t n = detail::ReadLeadingInteger(text);
  int32_t exponent = 0;
  // floor(log2 n) by bit length: exact where the double logarithm may round up near 2^k.
  for (int64_t rest = n; rest >= 2; rest >>= 1) ++exponent;
  const ZIntValue& value = GetValue();
  exponent = std::clamp(exponent, value.GetMin(), value.GetMax());
  const int32_t span = value.GetMax() - value.GetMin();
  normalized = span > 0 ? static_cast<double>(exponent - value.GetMin()) / span : 0.0;
  return true;
}

ZPitchShiftParameters::ZPitchShiftParameters()
    : ShiftOctaves(ZValueRef<int32_t>::Own(0), -10, 10),
      ShiftSemitones(ZValueRef<int32_t>::Own(0), -24, 24),
      ShiftCents(ZValueRef<double>::Own(0.0), -12.0, 12.0) {
  ShiftOctaves.GetValue().SetFormat(ZString("{+0}"));
  ShiftSemitones.GetValue().SetFormat(ZString("{+0}"));
}

double ZPitchShiftParameters::GetSemitones() const {
  return 12.0 * ShiftOctaves.GetValue().Get() + ShiftSemitones.GetValue().Get() +
         ShiftCents.GetValue().Get() / 100.0;
}
