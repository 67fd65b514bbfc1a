#include "core/ZBase64.h"

#include <array>
#include <memory>

#include "core/ZException.h"
#include "core/ZStream.h"

namespace {

constexpr std::array<int8_t, 256> MakeDecodeTable() {
  std::array<int8_t, 256> table{};
  for (auto& entry : table) entry = detail::kBase64Invalid;
  for (int8_t v = 0; v < 64; ++v) table[static_cast<uint8_t>(kZBase64Alphabet[v])] = v;
  table['\n'] = detail::kBase64Skip;
  table['='] = detail::kBase64End;
  return table;
}

constexpr std::array<int8_t, 256> kDecodeTable = MakeDecodeTable();

}  // namespace

namespace detail {

int8_t Base64Value(char16_t unit) noexcept {
  return unit < 256 ? kDecodeTable[unit] : kBase64Invalid;
}

}  // namespace detail

int32_t EncodeBase64Block(const uint8_t* bytes, int32_t count, char* out) noexcept {
  const char* const a = kZBase64Alphabet;
  char* const start = out;
  int32_t i = 0;
  for (; i + 3 <= count; i += 3) {
    const uint32_t g = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    *out++ = a[g >> 18];
    *out++ = a[(g >> 12) & 63];
    *out++ = a[(g >> 6) & 63];
    *out++ = a[g & 63];
  }
  if (count - i == 1) {
    *out++ = a[bytes[i] >> 2];
    *out++ = a[(bytes[i] & 3) << 4];
    *out++ = '=';
    *out++ = '=';
  } else if (count - i == 2) {
    *out++ = a[bytes[i] >> 2];
    *out++ = a[((bytes[i] & 3) << 4) | (bytes[i + 1] >> 4)];
    *out++ = a[(bytes[i + 1] & 15) << 2];
    *out++ = '=';
  }
  return static_cast<int32_t>(out - start);
}

ZString ZStream::ReadAllAsBase64(bool rewind, bool withPrefix) {
  if (rewind) Seek(0, 0);
  ZString output = withPrefix ? ZString("$") : ZString();
  // 192 is a multiple of 3: full blocks join into one text padded only at its end.
  uint8_t block[192];
  char chars[256];
  char16_t units[256];
  for (int64_t n; (n = Read(block, sizeof block)) >= 1;) {
    const int32_t count = EncodeBase64Block(block, static_cast<int32_t>(n), chars);
    std::copy(chars, chars + count, units);
    output.Reserve(output.Length() + count);
    output.Append(ZString(units, count));
  }
  return output;
}

int32_t ZStream::WriteEncodedText(const ZString& text, bool allowPrefix) {
  const int32_t length = text.Length();
  if (length == 0) return 0;
  const detail::ZTextRef units = text.Ref();
  if (!allowPrefix || units[0] == u'$') {
    const int32_t skip = allowPrefix ? 1 : 0;
    const int64_t n = length - skip;
    const auto bytes = std::make_unique<uint8_t[]>(static_cast<size_t>((n + 3) / 4 * 3));
    struct Tail {
      const detail::ZTextRef& text;
      int32_t skip;
      char16_t operator[](int64_t i) const noexcept { return text[static_cast<int32_t>(i) + skip]; }
    };
    const int64_t count = detail::DecodeBase64(Tail{units, skip}, n, bytes.get());
    Write(bytes.get(), count);
    return static_cast<int32_t>(count);
  }
  // Hexadecimal: every pair is checked before a byte is written, so a bad digit leaves the target
  // as it was.
  const int32_t pairs = length / 2;
  const auto bytes = std::make_unique<uint8_t[]>(static_cast<size_t>(pairs));
  for (int32_t i = 0; i < pairs; ++i)
    bytes[i] =
        static_cast<uint8_t>(HexDigitValue(units[2 * i]) << 4 | HexDigitValue(units[2 * i + 1]));
  Write(bytes.get(), pairs);
  return pairs;
}
