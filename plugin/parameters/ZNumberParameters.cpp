#include "plugin/parameters/ZNumberParameters.h"

#include "core/ZStringFormatter.h"
#include "core/ZValueTexts.h"
#include "values/ZValueTextReaders.h"

namespace detail {

double DecibelsToGain(double decibels) { return std::exp(decibels * 0.11512925464970228); }

namespace {

double Square(double x) { return x * x; }

// 0, the position of a text that matches nothing, for a text that spells no number.
// A number read from a text (NaN when it spells none) as the value's position.
bool TypedToNormalized(const ZNormalizedValue& value, double number, double& normalized) {
  if (std::isnan(number)) return false;
  normalized = value.ValueToNormalized(number);
  return true;
}

}  // namespace

template <class Base>
ZString ZPercentTexts<Base>::NormalizedToText(double n) const {
  return FormatPercent(this->GetValue().NormalizedToValue(n));
}

template <class Base>
bool ZPercentTexts<Base>::ReadNormalizedText(const ZString& text, double& normalized) const {
  return TypedToNormalized(this->GetValue(), ReadTypedNumber(text) * 0.01, normalized);
}

template class ZPercentTexts<ZNumberParameterT<ZNumericValue>>;
template class ZPercentTexts<ZNumberParameterT<ZFloatValue>>;

}  // namespace detail

ZString ZTimeParameter::NormalizedToText(double n) const {
  return FormatTimeMs(GetValue().NormalizedToValue(n));
}

bool ZTimeParameter::ReadNormalizedText(const ZString& text, double& normalized) const {
  return detail::TypedToNormalized(GetValue(), ReadTypedNumber(text) * 0.001, normalized);
}

ZTimeOffParameter::ZTimeOffParameter(const ZValueRef<double>& ref)
    : ZNumberParameterT(ref, 0.0, 1.0) {
  auto& value = GetValue();
  value.SetIncrements(0.00025, 0.0025);
  value.SetDefault(0.0);
  value.SetEndText(ZString("Peak"));
}

ZString ZGainParameter::NormalizedToText(double n) const {
  const double v = GetValue().NormalizedToValue(n);
  return FormatGainDb(v * v);
}

bool ZGainParameter::ReadNormalizedText(const ZString& text, double& normalized) const {
  double decibels = 0.0;
  if (!ReadDecibelText(text, decibels)) return false;
  normalized = GetValue().ValueToNormalized(ZGainValue::FromDecibels(decibels));
  return true;
}

bool ZGainRampParameter::ApplyGainFactor(double factor) {
  return detail::ApplyMagnitudeScale(*this, std::sqrt(factor));
}

bool ZGainRampParameter::ComputeGainRamp(int32_t count, double& start, double& step,
                                         double scale) {
  return detail::ComputeGainRampOf(*this, count, start, step, scale, &detail::Square);
}

ZString ZRatioParameter::NormalizedToText(double n) const {
  return ZRatioValue::RatioText(GetValue().NormalizedToValue(n));
}

bool ZRatioParameter::ReadNormalizedText(const ZString& text, double& normalized) const {
  return detail::TypedToNormalized(GetValue(), ZRatioValue::ParseRatioText(text), normalized);
}

ZString ZResonanceParameter::NormalizedToText(double n) const {
  const double position = std::max(GetValue().NormalizedToValue(n), 0.0);
  const double q = 20.0 - 19.95 * std::sqrt(std::sqrt(position));
  return ZStringFormatter(ZString("{0;.2}")).AppendDouble(q).GetOutput();
}

bool ZResonanceParameter::ReadNormalizedText(const ZString& text, double& normalized) const {
  const double q = ReadTypedNumber(text);
  if (std::isnan(q)) return false;
  const double x = (q - 20.0) / 19.95;
  normalized = GetValue().ValueToNormalized(std::clamp((x * x) * (x * x), 0.0, 1.0));
  return true;
}

bool ZPanParameter::ReadNormalizedText(const ZString& text, double& normalized) const {
  double position = 0.0;
  if (!ReadPanText(text, position)) return false;
  normalized = GetValue().ValueToNormalized(position);
  return true;
}
