#include "platform/x11/X11ClipboardText.h"

#include <iterator>

#include "platform/Utf8Sequence.h"

namespace platform::x11 {

std::u16string Units(const std::vector<uint8_t>& block) {
  std::u16string units;
  for (size_t i = 0; i + 1 < block.size(); i += 2) {
    const char16_t unit = char16_t(block[i] | (block[i + 1] << 8));
    if (unit == 0) break;
    units.push_back(unit);
  }
  return units;
}

std::vector<uint8_t> Utf8FromUnits(const std::u16string& units) {
  std::vector<uint8_t> out;
  PutUtf8OfUnits(units, size_t{0}, units.size(), std::back_inserter(out));
  return out;
}

std::vector<uint8_t> UnitsFromUtf8(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> out;
  out.reserve(bytes.size() * 2 + 2);
  const auto put = [&out](uint32_t unit) {
    out.push_back(uint8_t(unit & 0xFF));
    out.push_back(uint8_t(unit >> 8));
  };
  for (size_t i = 0; i < bytes.size();) {
    const uint8_t lead = bytes[i];
    int32_t extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2
                                    : (lead >> 3) == 30 ? 3 : -1;
    uint32_t c = extra == 0 ? lead : extra == 1 ? lead & 0x1F : extra == 2 ? lead & 0x0F : lead & 0x07;
    bool ok = extra >= 0 && i + size_t(extra) < bytes.size();
    for (int32_t k = 1; ok && k <= extra; ++k) {
      const uint8_t next = bytes[i + size_t(k)];
      ok = (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    static constexpr uint32_t kLowest[4] = {0, 0x80, 0x800, 0x10000};
    if (!ok || c < kLowest[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      put(0xFFFD);
      ++i;
      continue;
    }
    i += size_t(extra) + 1;
    if (c >= 0x10000) {
      put(0xD800 + ((c - 0x10000) >> 10));
      put(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      put(c);
    }
  }
  put(0);
  return out;
}

std::vector<uint8_t> Latin1FromUnits(const std::u16string& units) {
  std::vector<uint8_t> out;
  out.reserve(units.size());
  for (char16_t unit : units) out.push_back(unit < 256 ? uint8_t(unit) : uint8_t('?'));
  return out;
}

}  // namespace platform::x11
