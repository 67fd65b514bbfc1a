// Number text conversion of ZString. Doubles are written with std::to_chars and read with
// strtod_l in the "C" locale, so no user locale ever changes the decimal point.

#include <locale.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "core/ZException.h"
#include "core/ZString.h"

namespace {

locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

// Reads the number at the start of the units; stops at the first unit no number can hold.
double ParseNumber(const detail::ZTextRef& text) {
  std::string bytes;
  bytes.reserve(static_cast<size_t>(text.len));
  for (int32_t i = 0; i < text.len && text[i] != 0 && text[i] < 0x80; ++i)
    bytes += static_cast<char>(text[i]);
  return strtod_l(bytes.c_str(), nullptr, CLocale());
}

}  // namespace

double ZString::ToNumber() const { return detail::ParseWithDecimalPoint(*this, ParseNumber); }

ZString ZString::FromDouble(double value, int8_t decimals) {
  if (decimals <= 0) return FromInteger(detail::RoundToInt32(value), 10, 0, u' ');
  // Fixed notation of the largest double takes 309 digits before the point.
  char buffer[512];
  std::to_chars_result written;
  if (decimals < 10) {
    if (std::fabs(value) < 1e-6) value = 0.0;
    written = std::to_chars(buffer, buffer + sizeof(buffer) - 1, value, std::chars_format::fixed,
                            decimals);
    // A number that rounds to zero is written without a sign: "-0.00" would read back as 0,
    // which is written "0.00".
    if (buffer[0] == '-' && std::all_of(buffer + 1, written.ptr, [](char c) {
          return c == '0' || c == '.';
        })) {
      std::memmove(buffer, buffer + 1, static_cast<size_t>(written.ptr - buffer - 1));
      --written.ptr;
    }
  } else {
    written = std::to_chars(buffer, buffer + sizeof(buffer) - 1, value, std::chars_format::general,
                            decimals);
  }
  *written.ptr = 0;
  return FromCString(buffer);
}

ZString ZString::FromInteger(int64_t value, int8_t radix, int8_t width, char16_t pad) {
  return detail::FormatInteger(detail::Magnitude(value), value < 0, radix, width, pad);
}

namespace detail {

int32_t RoundToInt32(double value) noexcept {
  const double rounded = std::nearbyint(value);  // the default rounding mode: ties to even
  const bool fits = rounded >= std::numeric_limits<int32_t>::min() &&
                    rounded <= std::numeric_limits<int32_t>::max();
  return fits ? static_cast<int32_t>(rounded) : std::numeric_limits<int32_t>::min();
}

ZString FormatInteger(uint64_t magnitude, bool negative, int radix, int width, char16_t pad) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  radix = std::clamp(radix, 2, 16);
  width = std::clamp(width, 0, 127);
  // Room for 64 binary digits, the widest padding and the sign.
  char16_t work[64 + 127 + 1];
  char16_t* const end = work + std::size(work);
  char16_t* first = end;
  do {
    *--first = kDigits[magnitude % static_cast<unsigned>(radix)];
    magnitude /= static_cast<unsigned>(radix);
  } while (magnitude != 0);
  while (end - first < width) *--first = pad;
  if (negative) *--first = u'-';
  return ZString(first, static_cast<int32_t>(end - first));
}

}  // namespace detail

uint8_t HexDigitValue(char16_t unit) {
  if (unit >= u'0' && unit <= u'9') return static_cast<uint8_t>(unit - u'0');
  if (unit >= u'A' && unit <= u'F') return static_cast<uint8_t>(unit - u'A' + 10);
  if (unit >= u'a' && unit <= u'f') return static_cast<uint8_t>(unit - u'a' + 10);
  throw ZException({}, "Invalid character to be converted to a number.", ZException::kGeneral);
}
