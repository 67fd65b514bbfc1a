#include "values/ZValueVariants.h"

#include <algorithm>
#include <cmath>

#include "core/ZStringFormatter.h"
#include "core/ZStringScanner.h"
#include "core/ZValueTexts.h"
#include "values/ZValueTextReaders.h"

namespace {

// 2^k as an integer; exponents outside 0..62 have no integer power of two to show.
int64_t PowerOfTwo(int64_t exponent) {
  return exponent >= 0 && exponent < 63 ? int64_t{1} << exponent : 0;
}

}  // namespace

ZString ZExponentValue::FormatValue(int32_t exponent) const {
  const int64_t power = PowerOfTwo(exponent);
  const ZString format = GetFormat();
  if (format.Length() > 0) return ZStringFormatter(format).AppendInt(power).GetOutput();
  return ZString::FromInteger(power, 10, 0, u' ');
}

ZString ZExponentValue::NormalizedToDisplayText(double n) const {
  const double exponent = std::nearbyint(GetMin() + (static_cast<double>(GetMax()) - GetMin()) * n);
  return FormatValue(static_cast<int32_t>(std::clamp(exponent, -1.0, 63.0)));
}

bool ZExponentValue::ParseDisplayText(const ZString& text, int32_t& exponent) const {
  const int64_t n = detail::ReadLeadingInteger(text);
  exponent = n >= 2 ? static_cast<int32_t>(std::floor(std::log2(static_cast<double>(n)))) : 0;
  return true;
}

ZSignedValue::ZSignedValue(const ZValueRef<double>& ref, double min, double max)
    : ZNumericValue(ref, min, max) {
  SetFormat(ZString("{0;+.02}"));
  SetOrigin(0.5);
}

ZString ZSignedValue::FormatValue(double value) const {
  if (std::fabs(value) < 1e-10) return ZString("0");
  return ZNumericValue::FormatValue(value);
}

ZPlainValue::ZPlainValue() : ZNumericValue(ZValueRef<double>::Own(0.0), 0.0, 1.0) {
  SetFormat(ZString("{0.2}"));
}

ZSignedIntValue::ZSignedIntValue() : ZIntValue(ZValueRef<int32_t>::Own(0), 0, 1) {
  SetIncrements(1, 10);
  SetFormat(ZString("{+0}"));
}

ZString ZPanValue::ValueToDisplayText() const { return FormatPan(Get()); }

// Positions are shown through single precision, as the pan controls compute them.
ZString ZPanValue::FormatValue(double value) const {
  return FormatPan(static_cast<float>(value));
}

bool ZPanValue::ParseDisplayText(const ZString& text, double& value) const {
  return ReadPanText(text, value);
}

ZString ZNoteValue::FormatValue(int32_t note) const {
  if (note < 0) return ZString("Off");
  return ZStringFormatter(ZString("{0} ({1})"))
      .AppendInt(note)
      .AppendString(NoteNameFromMidi(note))
      .GetOutput();
}

bool ZNoteValue::ParseDisplayText(const ZString& text, int32_t& note) const {
  if (!IsTextNoCase(text, "Off")) return ZIntValue::ParseDisplayText(text, note);
  note = -1;
  return true;
}

ZString ZNoteValue::StepToDisplayText(int32_t index) const {
  if (index < 0 || index > 127) return ZString("Off");
  return FormatValue(index);
}
