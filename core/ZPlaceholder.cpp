#include "core/ZPlaceholder.h"

#include <algorithm>

#include "core/ZException.h"

namespace detail {
namespace {

// An optional '-' and decimal digits from at most `maxUnits` units at format[i]; advances i.
int32_t ReadSmallNumber(const ZTextRef& format, int32_t& i, int32_t maxUnits) {
  const int32_t end = std::min(i + maxUnits, format.len);
  bool negative = false;
  if (i < end && format[i] == u'-') {
    negative = true;
    ++i;
  }
  int32_t value = 0;
  while (i < end && format[i] >= u'0' && format[i] <= u'9')
    value = value * 10 + (format[i++] - u'0');
  return negative ? -value : value;
}

uint8_t ClampToByte(int32_t value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

}  // namespace

int32_t ReadPlaceholderNumber(const ZTextRef& format, int32_t& i) {
  return ReadSmallNumber(format, i, 3);
}

int32_t ReadPlaceholderSettings(const ZTextRef& format, int32_t i, ZPlaceholderSettings& settings) {
  for (;;) {
    if (i >= format.len || format[i] == 0)
      throw ZException({}, "Formatting string ends inside a placeholder.",
                       ZException::kGeneral);
    const char16_t c = format[i++];
    switch (c) {
      case u'x':
        settings.flags |= kPlaceholderHexadecimal;
        break;
      case u'+':
        settings.flags |= kPlaceholderExplicitSign;
        break;
      case u' ':
      case u'0':
        settings.pad = static_cast<char>(c);
        settings.width = ClampToByte(ReadSmallNumber(format, i, 2));
        break;
      case u'.':
        settings.precision = ClampToByte(ReadSmallNumber(format, i, 2));
        break;
      case u'}':
        return i;
      default:
        break;  // separators such as ';' and ':'
    }
  }
}

}  // namespace detail
