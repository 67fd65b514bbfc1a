#pragma once

// The clipboard's text forms: the framework's Unicode text (UTF-16 little-endian, ending in a
// zero unit) against the UTF8_STRING and STRING (Latin-1) targets of other programs. Bytes from
// other programs arrive here; this part needs no server, so it can be tested and fuzzed alone.

#include <cstdint>
#include <string>
#include <vector>

namespace platform::x11 {

// UTF-16 little-endian units up to the first zero unit (an odd last byte is dropped).
std::u16string Units(const std::vector<uint8_t>& block);
// UTF-8 of the units; a lone surrogate becomes U+FFFD.
std::vector<uint8_t> Utf8FromUnits(const std::u16string& units);
// UTF-8 to UTF-16 little-endian with one zero unit at the end; a malformed sequence gives
// U+FFFD and the decoding goes on at the next byte.
std::vector<uint8_t> UnitsFromUtf8(const std::vector<uint8_t>& bytes);
// Latin-1 of the units; a unit past 255 becomes '?'.
std::vector<uint8_t> Latin1FromUnits(const std::u16string& units);

}  // namespace platform::x11
