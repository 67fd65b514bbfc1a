#pragma once
// The URL texts of the HTTP client: splitting a URL, percent-encoding form values and request
// paths, and resolving a redirection's relative location. Units above U+00FF are judged and
// encoded by their low byte only.

#include <cstdint>

#include "core/ZString.h"

// Splits "scheme://host:port/path" (scheme and port optional) into host, path ("/" when none)
// and port (80 when none or 0). The port is read as a decimal number of 16 bits.
void SplitURL(const ZString& url, ZString& host, ZString& path, uint16_t& port);
// Every unit but ASCII letters and digits as "%XX" of its low byte.
ZString URLEncodeFormValue(const ZString& text);
// Every unit whose low byte is 00 to 20 or 80 to FF as "%XX"; the rest as it is.
ZString URLEncodePath(const ZString& text);
// The location taken relative to the folder of the current path ("/a/x" and "b/c" or "/b/c" give
// "/a/b/c").
ZString ResolveRelativeLocation(const ZString& currentPath, const ZString& location);

namespace detail {

// The decimal number at text[start] (an optional leading '-'; reading stops at the first
// non-digit; no digit gives 0). False when it does not fit in 64 bits.
bool ParseDecimal(const ZString& text, int32_t start, int64_t& value) noexcept;

}  // namespace detail
