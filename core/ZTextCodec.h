#pragma once
// Text codecs: conversion between ZString text (UTF-16 units) and bytes in one character encoding,
// for whole texts and line by line through small buffered readers and writers on streams.
//
// The built-in codecs (8-bit "ascii", "utf8", "utf16") and the 28 single-byte code pages are
// shared objects that live as long as the process; users never free them. Codecs keep no state
// between calls and may be used from several threads at once.

#include <cstdint>
#include <memory>

#include "core/ZByteBuffer.h"
#include "core/ZByteSink.h"
#include "core/ZException.h"
#include "core/ZStream.h"
#include "core/ZString.h"

class ZTextCodec;

// The buffered byte source a codec's ReadLine reads from.
class ZTextReader {
 public:
  ZTextReader(ZStream* source, int32_t bufferSize);

  // The next byte; an empty buffer is refilled with one Read of the buffer's size, and a Read
  // that gives nothing throws ThrowNoMoreData.
  uint8_t NextByte();
  // The next two bytes as one little-endian unit; a lone left-over byte moves to the front of the
  // buffer and the rest is refilled behind it.
  char16_t NextUnit16();

  // "No more data in source stream." (256).
  [[noreturn]] static void ThrowNoMoreData();
  // Whether a Read of the source gave nothing: the text ended, rather than the source failed.
  bool IsEnded() const noexcept { return ended_; }

 private:
  ZStream* source_;
  std::unique_ptr<uint8_t[]> buffer_;
  int32_t size_;
  int32_t valid_ = 0;
  int32_t position_ = 0;
  bool ended_ = false;
};

// The buffered byte sink a codec's WriteText writes to. Close writes what is pending; the
// destructor closes too but swallows a failure, so a writer left by an exception never throws.
class ZTextWriter : public detail::ZByteSink {
 public:
  ZTextWriter(ZStream* target, const ZTextCodec* codec, int32_t capacity)
      : ZByteSink(target, capacity), codec_(codec) {}

  void Put(const uint8_t* bytes, int32_t count) { Write(bytes, count); }
  void Put(uint8_t byte) { WriteByte(byte); }
  // Writes the pending bytes with one Write, then forgets the target and the codec and frees the
  // buffer.
  void Close() {
    codec_ = nullptr;
    ZByteSink::Close();
  }

  const ZTextCodec* GetCodec() const noexcept { return codec_; }

 private:
  const ZTextCodec* codec_;
};

class ZTextCodec {
 public:
  virtual ~ZTextCodec() = default;

  virtual ZString GetName() const = 0;
  // Bytes to text; never fails.
  virtual ZString Decode(const ZByteBuffer& bytes) const = 0;
  // Text to an owned block of bytes, with a terminating zero (unit) on request; never fails.
  virtual ZByteBuffer Encode(const ZString& text, bool zeroTerminate) const = 0;
  // Reads and checks the encoding's byte-order mark; nothing where it has none.
  virtual void ReadHeader(ZStream& stream) const;
  virtual void WriteHeader(ZStream& stream) const;
  // One line: CR is skipped, LF or a zero character ends it. The end of the input also ends it:
  // the result is then whether the line holds anything. A ZException of the source passes on.
  virtual bool ReadLine(ZTextReader& reader, ZString& line) const = 0;
  virtual void WriteText(ZTextWriter& writer, const ZString& text) const = 0;
  // WriteText of the text and one LF.
  virtual void WriteLine(ZTextWriter& writer, const ZString& text) const;

  // The codec of an encoding name: empty gives the 8-bit codec, "utf8"/"utf-8" and
  // "utf16"/"utf-16" the Unicode codecs, other names the code pages; names are compared without
  // regard to case or accents. Throws "No codec found for encoding {0}." for any other name.
  static const ZTextCodec& FindByName(const ZString& name);

  static const ZTextCodec& Ascii();
  static const ZTextCodec& Utf8();
  static const ZTextCodec& Utf16();

 protected:
  // The line reading every codec shares; next(reader, units) takes one character from the
  // reader and returns the 0, 1 or 2 units it gives.
  template <class Next>
  static bool ReadLineWith(ZTextReader& reader, ZString& line, Next next);
};

namespace detail {

// An owned block of exactly `size` bytes.
ZByteBuffer OwnedBytes(int64_t size);

}  // namespace detail

template <class Next>
bool ZTextCodec::ReadLineWith(ZTextReader& reader, ZString& line, Next next) {
  line = ZString();
  char16_t run[64];
  int32_t count = 0;
  try {
    for (;;) {
      char16_t units[2];
      const int32_t n = next(reader, units);
      for (int32_t i = 0; i < n; ++i) {
        const char16_t unit = units[i];
        if (unit == u'\r') continue;
        if (unit == u'\n' || unit == 0) {
          line.Append(ZString(run, count));
          return true;
        }
        if (count == 64) {
          line.Append(ZString(run, count));
          count = 0;
        }
        run[count++] = unit;
      }
    }
  } catch (const ZException&) {
    // The end of the text ends the line; a failing source fails the read.
    if (!reader.IsEnded()) throw;
    line.Append(ZString(run, count));
    return !line.IsEmpty();
  }
}
