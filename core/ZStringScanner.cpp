#include "core/ZStringScanner.h"

#include <algorithm>

namespace {

bool IsBlank(char16_t unit) { return unit <= 32; }  // blanks and control characters

// Unit k of a text that ends at its length or its first zero unit, whichever comes first.
char16_t UnitAt(const detail::ZTextRef& text, int32_t k) { return k < text.len ? text[k] : 0; }

int DigitValue(char16_t unit, bool hexadecimal) {
  if (unit >= u'0' && unit <= u'9') return unit - u'0';
  if (!hexadecimal) return -1;
  if (unit >= u'a' && unit <= u'f') return unit - u'a' + 10;
  if (unit >= u'A' && unit <= u'F') return unit - u'A' + 10;
  return -1;
}

}  // namespace

ZStringScanner::ZStringScanner(const ZString& format, const ZString& text) : text_(text) {
  Match(format);
}

void ZStringScanner::Match(const ZString& format) {
  const detail::ZTextRef f = format.Ref();
  const detail::ZTextRef t = text_.Ref();
  int32_t fi = 0;
  int32_t ti = 0;
  while (UnitAt(f, fi) != 0 && UnitAt(t, ti) != 0) {
    const char16_t c = UnitAt(f, fi);
    if (c == u'{' && UnitAt(f, fi + 1) != u'{') {
      ++fi;
      const int32_t number = detail::ReadPlaceholderNumber(f, fi);
      const bool known = number >= 0 && number < kMaxPlaceholders;
      Capture unused;
      Capture& capture = known ? captures_[number] : unused;
      fi = detail::ReadPlaceholderSettings(f, fi, capture.settings);
      if (known) {
        ++available_;
        count_ = std::max(count_, number + 1);
      }
      ti = CaptureAt(f, fi, ti, known ? &capture : nullptr);
    } else if (IsBlank(c)) {
      if (!IsBlank(UnitAt(t, ti))) return;
      while (UnitAt(f, fi) != 0 && IsBlank(UnitAt(f, fi))) ++fi;
      while (UnitAt(t, ti) != 0 && IsBlank(UnitAt(t, ti))) ++ti;
    } else {
      // "{{" stands for "{"; "}c" for c (a lone "}" at the very end for itself).
      const bool escaped = (c == u'{' || c == u'}') && UnitAt(f, fi + 1) != 0;
      const char16_t literal = escaped ? UnitAt(f, fi + 1) : c;
      if (UnitAt(t, ti) != literal) return;
      fi += escaped ? 2 : 1;
      ++ti;
    }
  }
}

int32_t ZStringScanner::CaptureAt(const detail::ZTextRef& format, int32_t f, int32_t t,
                                  Capture* capture) {
  const detail::ZTextRef text = text_.Ref();
  const char16_t delimiter = UnitAt(format, f);
  const int32_t start = t;
  if (IsBlank(delimiter)) {
    while (!IsBlank(UnitAt(text, t))) ++t;
  } else {
    while (UnitAt(text, t) != 0 && UnitAt(text, t) != delimiter) ++t;
  }
  if (capture) capture->value = text_.Mid(start, t - start);
  return t;
}

bool ZStringScanner::ReadInteger(int64_t& value) const {
  const Capture& capture = captures_[next_];
  const bool hexadecimal = capture.settings.flags & detail::kPlaceholderHexadecimal;
  const detail::ZTextRef text = capture.value.Ref();
  int32_t i = 0;
  const bool negative = UnitAt(text, 0) == u'-';
  if (negative) ++i;
  // Unsigned arithmetic: an over-long number wraps instead of overflowing.
  uint64_t magnitude = 0;
  for (int digit; (digit = DigitValue(UnitAt(text, i), hexadecimal)) >= 0; ++i)
    magnitude = magnitude * (hexadecimal ? 16u : 10u) + static_cast<uint64_t>(digit);
  value = static_cast<int64_t>(negative ? 0u - magnitude : magnitude);
  return i > 0;
}

ZStringScanner& ZStringScanner::GetInt64(int64_t& target) {
  if (next_ >= available_) return *this;
  if (!ReadInteger(target)) target = 0;
  ++next_;
  return *this;
}

template <typename T>
ZStringScanner& ZStringScanner::GetNarrow(T& target) {
  if (next_ >= available_) return *this;
  int64_t value = 0;
  if (!ReadInteger(value)) {
    target = 0;
    available_ = next_;
    return *this;
  }
  target = static_cast<T>(value);
  ++next_;
  return *this;
}

ZStringScanner& ZStringScanner::GetInt(int32_t& target) { return GetNarrow(target); }
ZStringScanner& ZStringScanner::GetInt16(int16_t& target) { return GetNarrow(target); }
ZStringScanner& ZStringScanner::GetInt8(int8_t& target) { return GetNarrow(target); }

ZStringScanner& ZStringScanner::GetDouble(double& target) {
  if (next_ >= available_) return *this;
  target = captures_[next_++].value.ToNumber();
  return *this;
}

ZStringScanner& ZStringScanner::GetText(ZString& target) {
  if (next_ >= available_) return *this;
  target = captures_[next_++].value;
  return *this;
}

ZStringScanner& ZStringScanner::GetFloat(float& target) {
  double value = target;
  GetDouble(value);
  target = static_cast<float>(value);
  return *this;
}
