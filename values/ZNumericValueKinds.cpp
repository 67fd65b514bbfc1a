#include "values/ZNumericValueKinds.h"

#include <algorithm>
#include <cmath>

#include "core/ZStringFormatter.h"
#include "core/ZStringScanner.h"
#include "core/ZValueTexts.h"
#include "values/ZValueEntryDialog.h"
#include "values/ZValueTextReaders.h"

namespace detail {

double ZQuarticCurve::Forward(double p) { return std::sqrt(std::sqrt(std::max(p, 0.0))); }

double ZQuarticCurve::Inverse(double n) { return (n * n) * (n * n); }

void ZQuarticCurve::InverseArray(double* values, int32_t count) {
  for (int32_t i = 0; i < count; ++i) values[i] = (values[i] * values[i]) * (values[i] * values[i]);
}

void ZQuarticCurve::InverseArray(float* values, int32_t count) {
  for (int32_t i = 0; i < count; ++i) values[i] = (values[i] * values[i]) * (values[i] * values[i]);
}

double ZSquareCurve::Forward(double p) { return std::sqrt(std::max(p, 0.0)); }

double ZSquareCurve::Inverse(double n) { return n * n; }

void ZSquareCurve::InverseArray(double* values, int32_t count) {
  for (int32_t i = 0; i < count; ++i) values[i] *= values[i];
}

void ZSquareCurve::InverseArray(float* values, int32_t count) {
  for (int32_t i = 0; i < count; ++i) values[i] *= values[i];
}

}  // namespace detail

namespace {

// A typed text that spells no number is not taken, so that no NaN reaches a cell.
bool TakeNumber(double number, double& value) {
  if (std::isnan(number)) return false;
  value = number;
  return true;
}

}  // namespace

ZDecibelValue::ZDecibelValue(const ZValueRef<double>& ref, double min, double max)
    : ZNumericValue(ref, min, max) {
  SetFormat(ZString("{+0.2} dB"));
}

ZString ZPercentValue::FormatValue(double value) const { return FormatPercent(value); }

bool ZPercentValue::ParseDisplayText(const ZString& text, double& value) const {
  return TakeNumber(ReadTypedNumber(text) * 0.01, value);
}

bool ZTimeValue::FineStep(int32_t count) { return StepNormalizedAndReport(count); }

bool ZTimeValue::SetFromSeconds(double seconds) {
  Assign(seconds);
  return true;
}

ZString ZTimeValue::FormatValue(double value) const { return FormatTimeMs(value); }

bool ZTimeValue::ParseDisplayText(const ZString& text, double& value) const {
  return TakeNumber(ReadTypedNumber(text) * 0.001, value);
}

ZCurveValue::ZCurveValue(const ZValueRef<double>& ref, double min, double max)
    : ZNumericValue(ref, min, max) {
  const double range = max - min;
  if (0.01 * range < 1.0) {
    SetIncrements(0.01 * range, 0.1 * range);
  } else {
    SetIncrements(1.0, 100.0);
  }
}

ZLogValue::ZLogValue(const ZValueRef<double>& ref, double min, double max)
    : ZCurveValue(ref, min, max) {
  DeriveIncrements();
  UpdateLogRange();
}

void ZLogValue::UpdateLogRange() noexcept {
  lnMin_ = std::log(std::max(GetMin(), 1e-10));
  lnMax_ = std::log(std::max(GetMax(), 1e-10));
}

double ZLogValue::ValueToNormalized(double value) const {
  const double span = lnMax_ - lnMin_;
  if (span == 0) return 0.0;
  const double n = (std::log(std::max(std::max(value, GetMin()), 1e-10)) - lnMin_) / span;
  return std::clamp(n, 0.0, 1.0);
}

double ZLogValue::NormalizedToValue(double n) const {
  return std::exp(lnMin_ + n * (lnMax_ - lnMin_));
}

void ZLogValue::NormalizedToValueArray(double* values, int32_t count) const {
  const double span = lnMax_ - lnMin_;
  for (int32_t i = 0; i < count; ++i) values[i] = std::exp(lnMin_ + values[i] * span);
}

void ZLogValue::NormalizedToValueArray(float* values, int32_t count) const {
  const auto lnMin = static_cast<float>(lnMin_);
  const auto span = static_cast<float>(lnMax_ - lnMin_);
  for (int32_t i = 0; i < count; ++i) values[i] = std::exp(lnMin + values[i] * span);
}

bool ZLogValue::FineStep(int32_t count) { return StepNormalizedAndReport(count); }

bool ZLogValue::SetFromSeconds(double seconds) {
  if (!(seconds > 1e-10)) return false;
  Assign(1.0 / seconds);
  return true;
}

void ZLogValue::UpdateIncrements() {
  ZCurveValue::UpdateIncrements();
  UpdateLogRange();
}

ZString ZLogValue::FormatValue(double value) const { return FormatFrequency(value); }

bool ZLogValue::ParseDisplayText(const ZString& text, double& value) const {
  return ReadFrequencyText(text, value);
}

double ZGainValue::FromDecibels(double decibels) {
  return std::sqrt(std::pow(10.0, decibels / 20.0));
}

bool ZLogFrequencyValue::SetFromSeconds(double seconds) {
  if (!(seconds - 1e-10 > 0.0)) return false;
  Set(std::log10(1.0 / seconds));
  return true;
}

ZString ZLogFrequencyValue::FormatValue(double value) const {
  return FormatFrequency(std::pow(10.0, value));
}

bool ZLogFrequencyValue::ParseDisplayText(const ZString& text, double& value) const {
  // A text without a number reads as 0 Hz, which the logarithmic scale has no place for.
  const double hertz = ParseFrequencyText(text);
  if (!(hertz > 0.0)) return false;
  value = std::log10(hertz);
  return true;
}

ZString ZGainValue::FormatValue(double value) const { return FormatGainDb(value * value); }

bool ZGainValue::ParseDisplayText(const ZString& text, double& value) const {
  double decibels = 0.0;
  if (!ReadDecibelText(text, decibels)) return false;
  value = FromDecibels(decibels);
  return true;
}

bool ZRatioValue::FineStep(int32_t count) { return StepNormalizedAndReport(count); }

ZString ZRatioValue::RatioText(double ratio, double unlimited) {
  if (std::fabs(ratio - unlimited) < 1e-10) return ZString("Infinity");
  if (ratio + 1e-10 >= 1.0) {
    const ZString text = ZStringFormatter(ZString("{0.2} : 1")).AppendDouble(ratio).GetOutput();
    return ParseRatioText(text, unlimited) == unlimited ? ZString("Infinity") : text;
  }
  return ZStringFormatter(ZString("1 : {0.2}")).AppendDouble(2.0 - ratio).GetOutput();
}

double ZRatioValue::ParseRatioText(const ZString& text, double unlimited) {
  if (IsTextNoCase(text, "Infinity")) return unlimited;
  // The scanner reaches a placeholder whatever follows; only a plain number there counts.
  const auto framed = [&text](const ZString& format, double& number) {
    ZStringScanner scanner(format, text);
    ZString piece;
    scanner.GetText(piece);
    return scanner.GetAvailable() == 1 && ReadPlainNumber(piece, number);
  };
  double number = 0.0;
  if (framed(ZString("1 : {0}"), number)) return 2.0 - number;
  if (framed(ZString("{0} : 1"), number)) return number;
  return ReadTypedNumber(text);
}

bool ZRatioValue::ParseDisplayText(const ZString& text, double& value) const {
  return TakeNumber(ParseRatioText(text), value);
}

bool ZNumericMaxOffValue::FineStep(int32_t count) { return StepNormalizedAndReport(count); }

void ZTimeValue::PrepareTextEditor(ZValueEntryDialog& dialog) {
  dialog.AddPanel(ZValueEntryDialog::Panel::TempoSync);
}

void ZLogFrequencyValue::PrepareTextEditor(ZValueEntryDialog& dialog) {
  detail::AddFrequencyPanel(dialog, std::pow(10.0, GetMin()), std::pow(10.0, GetMax()));
}
