#include "core/ZUtf8.h"

#include "platform/Utf8Sequence.h"

namespace detail {

namespace {

constexpr uint32_t kRawByteFirst = 0x10FE01;
constexpr uint32_t kRawByteLast = 0x10FEFF;

uint8_t* PutCodePoint(uint32_t cp, uint8_t* out) noexcept {
  if (cp >= kRawByteFirst && cp <= kRawByteLast) {
    *out++ = static_cast<uint8_t>(cp & 0xFF);
    return out;
  }
  return platform::PutUtf8(cp, out);
}

// Copies the text's leading ASCII units, one byte each, as their UTF-8; returns how many.
int32_t PutLeadingAscii(const ZTextRef& text, uint8_t* out) noexcept {
  int32_t i = 0;
  if (text.kind == 0) {
    const auto* bytes = static_cast<const uint8_t*>(text.data);
    for (; i < text.len && bytes[i] < 0x80; ++i) out[i] = bytes[i];
  } else {
    const auto* units = static_cast<const char16_t*>(text.data);
    for (; i < text.len && units[i] < 0x80; ++i) out[i] = static_cast<uint8_t>(units[i]);
  }
  return i;
}

int64_t EncodeUtf8Units(const ZTextRef& text, uint8_t* out, bool keepRawBytes) noexcept {
  uint8_t* const start = out;
  // Most texts, names above all, are ASCII throughout.
  const int32_t ascii = PutLeadingAscii(text, out);
  out += ascii;
  uint32_t high = 0;  // pending high surrogate, 0 when none
  for (int32_t i = ascii; i < text.len; ++i) {
    const uint32_t unit = text[i];
    if (unit >= 0xDC00 && unit <= 0xDFFF && high != 0) {
      const uint32_t cp = platform::CombineSurrogates(high, unit);
      if (keepRawBytes && cp >= kRawByteFirst && cp <= kRawByteLast) {
        out = PutCodePoint(unit, PutCodePoint(high, out));
      } else {
        out = PutCodePoint(cp, out);
      }
      high = 0;
      continue;
    }
    // An unpaired surrogate keeps its three-byte form, which the decoder reads back as the same
    // unit: text read from a damaged file saves and reloads unchanged.
    if (high != 0) out = PutCodePoint(high, out);
    high = 0;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      high = unit;
      continue;
    }
    out = PutCodePoint(unit, out);
  }
  if (high != 0) out = PutCodePoint(high, out);
  return out - start;
}

}  // namespace

int64_t EncodeUtf8(const ZTextRef& text, uint8_t* out) noexcept {
  return EncodeUtf8Units(text, out, false);
}

int64_t EncodeUtf8KeepingUnits(const ZTextRef& text, uint8_t* out) noexcept {
  return EncodeUtf8Units(text, out, true);
}

int32_t Utf8Decoder::Push(uint8_t byte, char16_t out[2]) noexcept {
  if (need_ > 0) {
    if ((byte & 0xC0) != 0x80) {
      need_ = 0;
      out[0] = 0x0001;  // the broken character; the breaking byte goes with it
      return 1;
    }
    code_ = (code_ << 6) | (byte & 0x3F);
    if (--need_ > 0) return 0;
  } else if (byte < 0x80) {
    out[0] = byte;
    return 1;
  } else if (byte >= 0xC0 && byte <= 0xDF) {
    need_ = 1, code_ = byte & 0x1F;
    return 0;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    need_ = 2, code_ = byte & 0x0F;
    return 0;
  } else if (byte >= 0xF0 && byte <= 0xF7) {
    need_ = 3, code_ = byte & 0x07;
    return 0;
  } else {
    return 0;  // a stray continuation byte or 0xF8..0xFF
  }
  if (code_ == 0xFEFF && !keepMarks_) return 0;
  if (code_ >= 0x10000) {
    out[0] = static_cast<char16_t>((code_ >> 10) + 0xD7C0);
    out[1] = static_cast<char16_t>((code_ & 0x3FF) | 0xDC00);
    return 2;
  }
  out[0] = static_cast<char16_t>(code_);
  return 1;
}

}  // namespace detail
