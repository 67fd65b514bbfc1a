#pragma once
// Single-byte code pages (ISO 8859, Windows, DOS, KOI8, Macintosh and HP Roman-8): bytes below 0x80
// are ASCII, the upper half comes from the page's table; undefined bytes decode to U+FFFD, and
// characters a page cannot represent are left out when encoding.

#include <array>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "core/ZTextCodec.h"

struct ZCodePage {
  static constexpr int32_t kMaxNames = 6;
  // Up to six names, the canonical one first; unused ones are null.
  std::array<const char*, kMaxNames> names;
  // The unit of each byte 0x80..0xFF.
  std::array<char16_t, 128> table;
};

class ZCodePageCodec : public ZTextCodec {
 public:
  explicit ZCodePageCodec(const ZCodePage& page) noexcept : page_(page) {}

  // The first name of its page.
  ZString GetName() const override {
    return ZString::Constant(page_.names[0],
                             static_cast<int32_t>(std::char_traits<char>::length(page_.names[0])));
  }
  ZString Decode(const ZByteBuffer& bytes) const override;
  ZByteBuffer Encode(const ZString& text, bool zeroTerminate) const override;
  bool ReadLine(ZTextReader& reader, ZString& line) const override;
  void WriteText(ZTextWriter& writer, const ZString& text) const override;

  const ZCodePage& GetPage() const noexcept { return page_; }

  // The 28 code-page codecs.
  static std::span<const ZCodePageCodec> All();

 private:
  struct Entry {
    char16_t unit;
    uint8_t byte;
  };

  char16_t UnitOf(uint8_t byte) const noexcept {
    return byte < 0x80 ? byte : page_.table[byte - 0x80];
  }
  // The byte of a unit, or -1 when the page cannot represent it. Builds the reverse map once.
  int32_t ByteOf(char16_t unit) const;

  const ZCodePage& page_;
  // Unit to byte: 32 buckets chosen by the unit's low five bits, each sorted by unit; filled on
  // the first encoding.
  mutable std::once_flag reverseOnce_;
  mutable std::array<std::vector<Entry>, 32> reverse_;
};
