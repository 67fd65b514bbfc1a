#include "core/ZCharFilter.h"

#include "core/ZAsciiUnits.h"

namespace {

constexpr bool IsNumberPunctuation(char16_t u) { return u == u',' || u == u'-' || u == u'.'; }

// One filter per test: the class code and the predicate are all that differ.
template <uint8_t Code, bool (*Allowed)(char16_t)>
class ZFixedCharFilter final : public ZCharFilter {
 public:
  bool IsAllowed(char16_t unit) const override { return Allowed(unit); }
  void GetClass(uint8_t& code) const override { code = Code; }
};

bool AllowAny(char16_t) { return true; }
bool AllowAlphaNumeric(char16_t u) { return detail::IsAsciiWordUnit(u); }
bool AllowNumberText(char16_t u) {
  return detail::IsAsciiWordUnit(u) || IsNumberPunctuation(u) || u == u' ';
}
bool AllowInteger(char16_t u) { return detail::IsAsciiDigit(u) || u == u'-'; }
bool AllowDecimal(char16_t u) { return detail::IsAsciiDigit(u) || IsNumberPunctuation(u); }

const ZFixedCharFilter<ZCharFilter::kAnyClass, AllowAny> kAny;
const ZFixedCharFilter<ZCharFilter::kNumberTextClass, AllowNumberText> kNumberText;
const ZFixedCharFilter<ZCharFilter::kAlphaNumericClass, AllowAlphaNumeric> kAlphaNumeric;
const ZFixedCharFilter<ZCharFilter::kIntegerClass, AllowInteger> kInteger;
const ZFixedCharFilter<ZCharFilter::kDecimalClass, AllowDecimal> kDecimal;

}  // namespace

const ZCharFilter& ZCharFilter::Any = kAny;
const ZCharFilter& ZCharFilter::NumberText = kNumberText;
const ZCharFilter& ZCharFilter::AlphaNumeric = kAlphaNumeric;
const ZCharFilter& ZCharFilter::Integer = kInteger;
const ZCharFilter& ZCharFilter::Decimal = kDecimal;

ZString ZCharFilter::Filter(const ZString& text) const {
  ZString result;
  result.Reserve(text.Length());
  for (int32_t i = 0; i < text.Length(); ++i) {
    const char16_t unit = text[i];
    if (IsAllowed(unit)) result.Append(unit);
  }
  return result;
}
