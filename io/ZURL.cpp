#include "io/ZURL.h"

#include <limits>

#include "core/ZPath.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void AppendPercentByte(ZString& out, char16_t unit) {
  const auto byte = static_cast<uint8_t>(unit);
  out.Append(u'%');
  out.Append(static_cast<char16_t>(kHexDigits[byte >> 4]));
  out.Append(static_cast<char16_t>(kHexDigits[byte & 15]));
}

bool IsAsciiAlphanumeric(char16_t unit) {
  return (unit >= u'0' && unit <= u'9') || (unit >= u'A' && unit <= u'Z') ||
         (unit >= u'a' && unit <= u'z');
}

template <class Keep>
ZString PercentEncode(const ZString& text, Keep keep) {
  ZString out;
  for (int32_t i = 0; i < text.Length(); ++i) {
    if (keep(text[i])) out.Append(text[i]);
    else AppendPercentByte(out, text[i]);
  }
  return out;
}

}  // namespace

namespace detail {

bool ParseDecimal(const ZString& text, int32_t start, int64_t& value) noexcept {
  const bool negative = start < text.Length() && text[start] == u'-';
  if (negative) ++start;
  // The magnitude of the most negative number is one more than that of the largest.
  const uint64_t limit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + (negative ? 1 : 0);
  uint64_t magnitude = 0;
  for (int32_t i = start; i < text.Length() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    const auto digit = static_cast<uint64_t>(text[i] - u'0');
    if (magnitude > (limit - digit) / 10) return false;
    magnitude = magnitude * 10 + digit;
  }
  value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

}  // namespace detail

void SplitURL(const ZString& url, ZString& host, ZString& path, uint16_t& port) {
  ZString rest = url;
  const int32_t scheme = url.FindNoCase("://", 0);
  if (scheme >= 0) rest = url.Mid(scheme + 3, INT32_MAX);
  int32_t slash = -1;
  for (int32_t i = 0; i < rest.Length() && slash < 0; ++i)
    if (rest[i] == u'/') slash = i;
  if (slash >= 0) {
    host = rest.Mid(0, slash);
    path = rest.Mid(slash, INT32_MAX);
  } else {
    host = rest;
    path = "/";
  }
  port = 80;
  const int32_t colon = host.FindNoCase(":", 0);
  if (colon >= 0) {
    int64_t number = 0;
    detail::ParseDecimal(host, colon + 1, number);
    port = static_cast<uint16_t>(number);
    if (port == 0) port = 80;
    host = host.Mid(0, colon);
  }
}

ZString URLEncodeFormValue(const ZString& text) { return PercentEncode(text, IsAsciiAlphanumeric); }

ZString URLEncodePath(const ZString& text) {
  return PercentEncode(text, [](char16_t unit) { return static_cast<int8_t>(unit & 0xFF) > 32; });
}

ZString ResolveRelativeLocation(const ZString& currentPath, const ZString& location) {
  return CombinePath(ExtractDirectory(currentPath), location);
}
