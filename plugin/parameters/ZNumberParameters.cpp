#include "plugin/parameters/ZNumberParameters.h"

#include "core/ZStringFormatter.h"
#include "core/ZValueTexts.h"
#include "plugin/parameters/ZValueTextReaders.h"

namespace detail {

double DecibelsToGain(double decibels) { return std::exp(decibels * 0.11512925464970228); }

namespace {

double Square(double x) { return x * x; }

// 0, the position of a text that matches nothing, for a text that spells no number.
double TypedToNormalized(const ZNormalizedValue& value, double number) {
  return std::isnan(number) ? 0.0 : value.ValueToNormalized(number);
}

}  // namespace

template <class Base>
ZString ZPercentTexts<Base>::NormalizedToText(double n) const {
  return FormatPercent(this->GetValue().NormalizedToValue(n));
}

template <class Base>
double ZPercentTexts<Base>::TextToNormalized(const ZString& text) const {
  return TypedToNormalized(this->GetValue(), ReadTypedNumber(text) * 0.01);
}

template class ZPercentTexts<ZNumberParameterT<ZNumericValue>>;
template class ZPercentTexts<ZNumberParameterT<ZFloatValue>>;

template <class Base>
double ZLogStored<Base>::ToStored(double value) const {
  return std::log10(std::max(value, 1e-10));
}

template <class Base>
double ZLogStored<Base>::FromStored(double stored) const {
  const auto& value = this->GetValue();
  const double hertz = std::pow(10.0, stored);
  if (hertz < value.GetMin() + 0.0001) return value.GetMin();
  if (hertz > value.GetMax() - 0.0001) return value.GetMax();
  return hertz;
}

template class ZLogStored<ZFrequencyParameter>;
template class ZLogStored<ZFrequencyMaxParameter>;

}  // namespace detail

ZString ZTimeParameter::NormalizedToText(double n) const {
  return FormatTimeMs(GetValue().NormalizedToValue(n));
}

double ZTimeParameter::TextToNormalized(const ZString& text) const {
  return detail::TypedToNormalized(GetValue(), ReadTypedNumber(text) * 0.001);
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

double ZGainParameter::TextToNormalized(const ZString& text) const {
  double decibels = 0.0;
  if (!ReadDecibelText(text, decibels)) return 0.0;
  return GetValue().ValueToNormalized(ZGainValue::FromDecibels(decibels));
}

bool ZGainRampParameter::ApplyGainFactor(double factor) {
  auto& value = GetValue();
  const double v = std::clamp(std::sqrt(factor) * std::fabs(value.Get()), value.GetMin(),
                              value.GetMax());
  SetProcessing(v);
  value.Set(v);
  return true;
}

bool ZGainRampParameter::ComputeGainRamp(int32_t count, double& start, double& step,
                                         double scale) {
  return detail::ComputeGainRampOf<ZGainParameter, &detail::Square>(*this, count, start, step,
                                                                     scale);
}

ZString ZRatioParameter::NormalizedToText(double n) const {
  return ZRatioValue::RatioText(GetValue().NormalizedToValue(n));
}

double ZRatioParameter::TextToNormalized(const ZString& text) const {
  return detail::TypedToNormalized(GetValue(), ZRatioValue::ParseRatioText(text));
}

ZString ZResonanceParameter::NormalizedToText(double n) const {
  const double position = std::max(GetValue().NormalizedToValue(n), 0.0);
  const double q = 20.0 - 19.95 * std::sqrt(std::sqrt(position));
  return ZStringFormatter(ZString("{0;.2}")).AppendDouble(q).GetOutput();
}

double ZResonanceParameter::TextToNormalized(const ZString& text) const {
  const double q = ReadTypedNumber(text);
  if (std::isnan(q)) return 0.0;
  const double x = (q - 20.0) / 19.95;
  return GetValue().ValueToNormalized(std::clamp((x * x) * (x * x), 0.0, 1.0));
}

ZString ZLogParameter::NormalizedToText(double n) const {
  return FormatFrequency(std::pow(10.0, GetValue().NormalizedToValue(n)));
}

double ZLogParameter::TextToNormalized(const ZString& text) const {
  const double hertz = ParseFrequencyText(text);
  return hertz > 0 ? GetValue().ValueToNormalized(std::log10(hertz)) : 0.0;
}

double ZPanParameter::TextToNormalized(const ZString& text) const {
  double position = 0.0;
  if (!ReadPanText(text, position)) return 0.0;
  return GetValue().ValueToNormalized(position);
}
