#include "core/ZShortString.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "core/ZAsciiUnits.h"

namespace {

bool IsShortStringSpace(char16_t unit) noexcept {
  return unit == u' ' || (unit >= u'\t' && unit <= u'\r');
}

// The longest prefix of the text in decimal floating-point notation; 0 when there is none.
double ShortStringDecimal(const detail::ZTextRef& text) {
  std::string ascii;
  int32_t i = 0;
  auto unit = [&](int32_t k) -> char16_t { return k < text.len ? text[k] : 0; };
  while (IsShortStringSpace(unit(i))) ++i;
  if (unit(i) == u'-') ascii += '-';
  if (unit(i) == u'-' || unit(i) == u'+') ++i;
  int32_t digits = 0;
  for (; detail::IsAsciiDigit(unit(i)); ++i, ++digits) ascii += static_cast<char>(unit(i));
  if (unit(i) == u'.') {
    ascii += '.';
    for (++i; detail::IsAsciiDigit(unit(i)); ++i, ++digits) ascii += static_cast<char>(unit(i));
  }
  if (digits == 0) return 0;
  if (unit(i) == u'e' || unit(i) == u'E') {
    int32_t k = i + 1;
    std::string exponent = "e";
    if (unit(k) == u'-') exponent += '-';
    if (unit(k) == u'-' || unit(k) == u'+') ++k;
    if (detail::IsAsciiDigit(unit(k))) {
      for (; detail::IsAsciiDigit(unit(k)); ++k) exponent += static_cast<char>(unit(k));
      ascii += exponent;
    }
  }
  double value = 0;
  const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  if (result.ec == std::errc::result_out_of_range)  // overflow to infinity, underflow to zero
    return ascii.find("e-") != std::string::npos ? 0.0 : (ascii[0] == '-' ? -HUGE_VAL : HUGE_VAL);
  return value;
}

}  // namespace

void ZShortString::Reserve(int32_t n) { ReserveStorage(std::max(n, len_)); }

void ZShortString::Append(const ZString& text) {
  const int32_t count = text.Length();
  if (count == 0) return;
  Reserve(len_ + count);
  detail::CopyUnits(OwnUnits() + len_, text.Ref(), 0, count);
  len_ += count;
  OwnUnits()[len_] = 0;
}

int32_t ZShortString::ReplaceChar(char16_t from, char16_t to) {
  if (len_ == 0) return 0;
  Reserve(len_);
  return ReplaceOwnUnits(from, to);
}

double ZShortString::GetDouble() const {
  return detail::ParseWithDecimalPoint(*this, ShortStringDecimal);
}

ZShortString ZShortString::FromInteger(int64_t value, int8_t radix, int32_t width, char16_t pad) {
  return ZShortString(
      ZString::FromInteger(value, radix, static_cast<int8_t>(std::clamp(width, 0, 127)), pad));
}

ZShortString ZShortString::FromDouble(double value, int32_t digits) {
  if (digits <= 0) return FromInteger(detail::RoundToInt32(value), 10, 0, u' ');
  return ZShortString(ZString::FromDouble(value, static_cast<int8_t>(std::min(digits, 127))));
}
