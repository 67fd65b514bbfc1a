// Parses the first part of a block of outside bytes (up to a zero byte) as a preset search and
// matches the rest against it: parsing and matching never fail, and an ASCII filter matches its
// own text (outside ASCII, 8-bit texts are compared unfolded by design).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/ZString.h"
#include "io/ZSearchQuery.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const size_t split = bytes.find('\0');
  const ZString filter = ZString::FromUtf8(bytes.substr(0, split));
  const ZString text =
      split == std::string::npos ? ZString() : ZString::FromUtf8(bytes.substr(split + 1));
  ZSearchQuery query;
  query.Parse(filter);
  query.Matches(text);
  for (int32_t a = 0; a < query.GetAlternativeCount(); ++a)
    if (query.GetTermCount(a) < 1) std::abort();
  // The filter's own text holds every term of every alternative.
  const bool ascii = std::all_of(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(
                                                    std::min(split, bytes.size())),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii && !query.Matches(filter)) std::abort();
  query.Clear();
  if (query.GetAlternativeCount() != 0 || !query.Matches(text)) std::abort();
  return 0;
}
