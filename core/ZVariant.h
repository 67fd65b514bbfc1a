#pragma once
// ZVariant: the framework's tagged value, the value of every document item and attribute. It holds
// one of four integer widths, a float, a double, a text or a byte buffer; any value can be read as
// any type through the getters' conversion rules.
//
// A default variant, and every variant after Clear, is the empty text. Texts share storage as
// ZShortString does; buffers never share bytes: each copy gets its own pooled ZByteBuffer. A
// variant is not synchronised; its owner uses it from one thread at a time.

#include <cstdint>
#include <cstring>

#include "core/ZByteBuffer.h"
#include "core/ZShortString.h"
#include "core/ZStream.h"

class ZBXWriter;

class ZVariant {
 public:
  // Types.
  static constexpr int32_t kInt64 = 0;
  static constexpr int32_t kInt32 = 1;
  static constexpr int32_t kInt16 = 2;
  static constexpr int32_t kInt8 = 3;
  static constexpr int32_t kFloat = 4;
  static constexpr int32_t kDouble = 5;
  static constexpr int32_t kText = 6;
  static constexpr int32_t kBuffer = 7;

  ZVariant() noexcept = default;
  explicit ZVariant(int64_t value) noexcept { SetNumber(kInt64, value); }
  explicit ZVariant(int32_t value) noexcept { SetNumber(kInt32, value); }
  explicit ZVariant(int16_t value) noexcept { SetNumber(kInt16, value); }
  explicit ZVariant(int8_t value) noexcept { SetNumber(kInt8, value); }
  explicit ZVariant(float value) noexcept { SetNumber(kFloat, value); }
  explicit ZVariant(double value) noexcept { SetNumber(kDouble, value); }
  explicit ZVariant(const ZString& text) : type_(kText), text_(text) {}
  explicit ZVariant(const ZShortString& text) : type_(kText), text_(text) {}
  ZVariant(const ZVariant& other);
  ZVariant& operator=(const ZVariant& other);
  // Frees the buffer's bytes (unless external) and returns its object to the pool.
  ~ZVariant();

  // Assigning a number sets only the type and the number.
  ZVariant& operator=(int64_t value) noexcept { return SetNumber(kInt64, value); }
  ZVariant& operator=(int32_t value) noexcept { return SetNumber(kInt32, value); }
  ZVariant& operator=(int16_t value) noexcept { return SetNumber(kInt16, value); }
  ZVariant& operator=(int8_t value) noexcept { return SetNumber(kInt8, value); }
  ZVariant& operator=(float value) noexcept { return SetNumber(kFloat, value); }
  ZVariant& operator=(double value) noexcept { return SetNumber(kDouble, value); }

  int32_t GetType() const noexcept { return type_; }
  // The text of a text value.
  const ZShortString& GetText() const noexcept { return text_; }
  // The buffer of a buffer value (null for other values) and whether it holds zlib data.
  const ZByteBuffer* GetBuffer() const noexcept { return type_ == kBuffer ? buffer_ : nullptr; }
  bool IsCompressed() const noexcept { return type_ == kBuffer && number_[0] == 1; }

  // Conversions: integers wrap to the width asked for, floating-point values are rounded to the
  // nearest int32 (ties to even; saturated outside int32), texts are read as a decimal integer
  // (optional '-', digits, wrapping) or a decimal number ("," read as "."), buffers give 0.
  bool GetBool() const noexcept;
  int16_t GetInt16() const noexcept;
  int32_t GetInt() const noexcept;
  int64_t GetInt64() const noexcept;
  float GetFloat() const noexcept;
  double GetDouble() const noexcept;
  // The number a loader reads: a float or double exactly (its text would drop digits), anything
  // else as ZString::ToNumber reads its text, so that "nan" or "inf" stays non-finite where
  // GetDouble reads 0.
  double ToNumber() const;
  // An empty text or an empty buffer; never a number.
  bool IsEmpty() const noexcept;

  // Integers in decimal, floats with 6 decimals, doubles with 12 significant digits, texts as
  // they are, buffers as "$" and the Base64 of their stored bytes.
  ZString ToString() const;
  // The empty text; a held buffer is freed and returned to the pool.
  void Clear() noexcept;

  // A buffer value holding the bytes, zlib-compressed at level 9 when compress is set; a length
  // below 1 leaves the empty text.
  void SetCompressedBuffer(const void* bytes, int64_t length, bool compress);
  // Writes at most maxBytes of the value's bytes to target and returns how many: a buffer as
  // stored, or inflated when it holds zlib data; a text decoded from "$" + Base64 or hex (with
  // allowPrefix) or plain Base64 (allowPrefix clear), and with inflateText inflated when it starts
  // with a zlib header (damaged zlib data throws). Nothing past maxBytes is inflated. Numbers
  // throw "Not a buffer variant.".
  int64_t WriteBytesToStream(ZStream& target, bool inflateText, bool allowPrefix,
                             int64_t maxBytes) const;
  // A text value gets the text appended; any other value becomes a copy of the text.
  void AppendText(const ZString& text);
  // Negative, zero or positive as this value is below, equal to or above the other: numbers by
  // value (floating-point within 1e-10), texts accent-folded, buffers by size then bytes; a text or
  // buffer against another type by text form.
  int32_t Compare(const ZVariant& other) const;

  // The tagged byte form: one tag byte and a little-endian payload.
  void WriteTagged(ZBXWriter& out) const;
  // Reads the value whose tag is at offset; returns the offset behind it. Every count and payload
  // is checked against the block: a short or malformed value throws ZException. A long 8-bit
  // text takes its block from texts when given (a document's parse reads thousands).
  int64_t ReadTagged(const ZByteBuffer& source, int64_t offset,
                     detail::ZStringBlockArena* texts = nullptr);

 private:
  template <class T>
  ZVariant& SetNumber(int32_t type, T value) noexcept;
  template <class T>
  T Number() const noexcept;
  // The value as a signed integer of its own width (integer types only).
  int64_t IntegerValue() const noexcept;
  // The value rounded to the nearest int32 (floating-point types only).
  int32_t Rounded() const noexcept;
  // Moves the bytes into a fresh pooled buffer, which replaces the one held before.
  void AdoptBuffer(ZByteBuffer& bytes);
  void ReleaseBuffer() noexcept;

  int32_t type_ = kText;
  uint8_t number_[8] = {};
  ZShortString text_;
  ZByteBuffer* buffer_ = nullptr;
};

template <class T>
ZVariant& ZVariant::SetNumber(int32_t type, T value) noexcept {
  type_ = type;
  std::memcpy(number_, &value, sizeof value);
  return *this;
}

template <class T>
T ZVariant::Number() const noexcept {
  T value;
  std::memcpy(&value, number_, sizeof value);
  return value;
}
