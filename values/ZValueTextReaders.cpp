#include "values/ZValueTextReaders.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/ZStringScanner.h"
#include "values/ZValue.h"

namespace {

// Units that make a text a formula rather than a number with its unit.
bool IsFormulaUnit(char16_t unit) {
  if (unit >= u'0' && unit <= u'9') return true;
  switch (unit) {
    case u'+': case u'-': case u'*': case u'/': case u'^': case u'(': case u')':
    case u'?': case u':': case u'<': case u'>': case u'=': case u'!': case u'&': case u'|':
    case u',':
      return true;
    default:
      return false;
  }
}

// Digits and the decimal point, or a decimal comma as typed in many locales.
bool IsNumberUnit(char16_t unit) {
  return (unit >= u'0' && unit <= u'9') || unit == u'.' || unit == u',';
}

char16_t LowerAscii(char16_t unit) { return unit >= u'A' && unit <= u'Z' ? unit + 32 : unit; }

// Blanks trimmed from both ends.
ZString Trimmed(const ZString& text) {
  ZString copy(text);
  copy.TrimLeft();
  copy.TrimRight();
  return copy;
}

// Whether the trimmed text ends with the word (ASCII case ignored); the rest goes to head.
bool SplitSuffix(const ZString& text, const ZString& suffix, ZString& head) {
  const int32_t length = text.Length();
  const int32_t count = suffix.Length();
  if (length < count) return false;
  for (int32_t i = 0; i < count; ++i)
    if (LowerAscii(text[length - count + i]) != LowerAscii(suffix[i])) return false;
  head = Trimmed(text.Mid(0, length - count));
  return true;
}

}  // namespace

bool ReadPlainNumber(const ZString& text, double& value) {
  const ZString trimmed = Trimmed(text);
  const int32_t length = trimmed.Length();
  // strtod's grammar limited to what a display shows: sign, digits, point, exponent, "inf".
  int32_t end = 0;
  if (end < length && (trimmed[end] == u'+' || trimmed[end] == u'-')) ++end;
  if (length - end >= 3 && LowerAscii(trimmed[end]) == u'i' &&
      LowerAscii(trimmed[end + 1]) == u'n' && LowerAscii(trimmed[end + 2]) == u'f') {
    end += 3;
    if (length - end >= 5 && trimmed.CompareNoCase(end, ZString("inity"), 0, 5) == 0) end += 5;
  } else {
    const int32_t digitsStart = end;
    bool digits = false;
    while (end < length && IsNumberUnit(trimmed[end])) {
      digits |= trimmed[end] >= u'0' && trimmed[end] <= u'9';
      ++end;
    }
    if (!digits) return false;
    if (end < length && LowerAscii(trimmed[end]) == u'e') {
      int32_t exponent = end + 1;
      if (exponent < length && (trimmed[exponent] == u'+' || trimmed[exponent] == u'-')) ++exponent;
      if (exponent < length && trimmed[exponent] >= u'0' && trimmed[exponent] <= u'9') {
        end = exponent;
        while (end < length && trimmed[end] >= u'0' && trimmed[end] <= u'9') ++end;
      }
    }
    if (end - digitsStart > 400) return false;
  }
  for (int32_t i = end; i < length; ++i)
    if (IsFormulaUnit(trimmed[i])) return false;
  const double number = trimmed.Mid(0, end).ToNumber();
  if (std::isnan(number)) return false;
  value = number;
  return true;
}

bool IsTextNoCase(const ZString& text, const ZString& word) {
  const ZString trimmed = Trimmed(text);
  return trimmed.Length() == word.Length() &&
         trimmed.CompareNoCase(0, word, 0, word.Length()) == 0;
}

bool ReadDecibelText(const ZString& text, double& decibels) {
  ZString number = Trimmed(text);
  ZString head;
  if (SplitSuffix(number, "dB", head)) number = head;
  if (IsTextNoCase(number, "silence") || IsTextNoCase(number, "-inf")) {
    decibels = -std::numeric_limits<double>::infinity();
    return true;
  }
  const double value = ReadTypedNumber(text);
  if (std::isnan(value)) return false;
  decibels = value;
  return true;
}

bool ReadFrequencyText(const ZString& text, double& hertz) {
  ZString number = Trimmed(text);
  ZString head;
  double scale = 1.0;
  if (SplitSuffix(number, "kHz", head)) {
    number = head;
    scale = 1000.0;
  } else if (SplitSuffix(number, "Hz", head)) {
    number = head;
  }
  const double value = ReadTypedNumber(number);
  if (std::isnan(value)) return false;
  hertz = value * scale;
  return true;
}

bool ReadPanText(const ZString& text, double& position) {
  if (IsTextNoCase(text, "center") || IsTextNoCase(text, "centre")) {
    position = 0.0;
    return true;
  }
  ZString head;
  double side = 1.0;
  if (SplitSuffix(text, "left", head)) {
    side = -1.0;
  } else if (!SplitSuffix(text, "right", head)) {
    head = text;
  }
  const double percent = ReadTypedNumber(head);
  if (std::isnan(percent)) return false;
  position = side * percent * 0.01;
  return true;
}

bool ReadOnOffText(const ZString& text, bool& on) {
  if (IsTextNoCase(text, "on")) {
    on = true;
    return true;
  }
  if (IsTextNoCase(text, "off")) {
    on = false;
    return true;
  }
  const double number = ReadTypedNumber(text);
  if (std::isnan(number)) return false;
  on = number != 0.0;
  return true;
}

bool ReadWetDryText(const ZString& text, double& wet, double& dry) {
  ZStringScanner scanner(ZString("{0}% wet, {1}% dry"), Trimmed(text));
  if (scanner.GetAvailable() != 2) return false;
  scanner.GetDouble(wet).GetDouble(dry);
  if (!std::isfinite(wet) || !std::isfinite(dry)) return false;
  wet *= 0.01;
  dry *= 0.01;
  return true;
}

bool ReadPhaseText(const ZString& text, double& phase) {
  ZStringScanner shown(ZString("{0}\xB0 ({1}%)"), Trimmed(text));
  if (shown.GetAvailable() == 2) {
    double degrees = 0.0;
    double percent = 0.0;
    shown.GetDouble(degrees).GetDouble(percent);
    if (!std::isfinite(degrees) || !std::isfinite(percent)) return false;
    // Whole degrees and a tenth of a percent each narrow the phase; the rounding of the
    // degrees alone could land on another tenth.
    constexpr double kHalfDegree = 0.4999999;
    phase = std::clamp(percent * 0.01, (degrees - kHalfDegree) / 360.0,
                       (degrees + kHalfDegree) / 360.0);
    return true;
  }
  ZString number;
  const bool percent = SplitSuffix(Trimmed(text), "%", number);
  const double value = ReadTypedNumber(percent ? number : text);
  if (!std::isfinite(value)) return false;
  phase = percent ? value * 0.01 : value / 360.0;
  return true;
}
