#pragma once
// The framework's UTF-8 rules, shared by the UTF-8 codec, stream text and the tagged value form.
//
// Encoding: a high surrogate followed by a low one gives one four-byte sequence; an unpaired
// surrogate gives its own three-byte form, so that any text survives a save and a load; code
// points U+10FE01..U+10FEFF are a raw byte carried through text and give the single byte of
// their low eight bits.
// Decoding: a stray continuation byte or 0xF8..0xFF is dropped; a sequence broken by any other
// byte gives U+0001 and consumes that byte; U+FEFF is dropped wherever it stands (unless the
// decoder keeps byte-order marks); code points from 0x10000 become surrogate pairs. Overlong
// forms and encoded surrogates are not checked.

#include <cstdint>

#include "core/ZStringStorage.h"

namespace detail {

// Worst case of EncodeUtf8: three bytes per unit.
inline constexpr int64_t kUtf8BytesPerUnit = 3;

// Encodes the text's units (8-bit text byte by byte as the units of the same value) into out,
// which has room for kUtf8BytesPerUnit bytes per unit; returns the number of bytes written.
int64_t EncodeUtf8(const ZTextRef& text, uint8_t* out) noexcept;
// The same, except that a raw-byte code point is written as its two surrogates in their
// three-byte forms (which real text never gives), so that the decoder reads back the very units:
// for the framework's own binary forms.
int64_t EncodeUtf8KeepingUnits(const ZTextRef& text, uint8_t* out) noexcept;

// Byte-at-a-time decoder; its state carries over between calls.
class Utf8Decoder {
 public:
  // keepByteOrderMarks: U+FEFF is a unit like any other (texts of the framework's own binary
  // forms, which hold exactly the units written).
  explicit Utf8Decoder(bool keepByteOrderMarks = false) noexcept
      : keepMarks_(keepByteOrderMarks) {}

  // Takes one byte; writes 0, 1 or 2 units to out and returns their number. A zero byte outside a
  // sequence gives the unit 0, which callers treat as the end of the text.
  int32_t Push(uint8_t byte, char16_t out[2]) noexcept;
  // No sequence is open: an ASCII byte other than zero is its own unit.
  bool Idle() const noexcept { return need_ == 0; }

 private:
  int32_t need_ = 0;
  uint32_t code_ = 0;
  bool keepMarks_ = false;
};

}  // namespace detail
