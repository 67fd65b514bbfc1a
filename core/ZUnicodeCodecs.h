#pragma once
// The built-in codecs: 8-bit text ("ascii", really Latin-1 with accent folding on encoding), UTF-8
// and little-endian UTF-16.

#include "core/ZTextCodec.h"

// Each byte is the unit of the same value; encoding folds units above U+00FF to their base letter
// (or cuts them to eight bits). The first zero byte ends a decoded text.
class ZAsciiCodec : public ZTextCodec {
 public:
  ZString GetName() const override { return "ascii"; }
  ZString Decode(const ZByteBuffer& bytes) const override;
  ZByteBuffer Encode(const ZString& text, bool zeroTerminate) const override;
  bool ReadLine(ZTextReader& reader, ZString& line) const override;
  // Each unit's low eight bits, without folding.
  void WriteText(ZTextWriter& writer, const ZString& text) const override;
};

// UTF-8 without a byte-order mark (a leading one is dropped by decoding); the rules of ZUtf8.h.
class ZUtf8Codec : public ZTextCodec {
 public:
  ZString GetName() const override { return "utf8"; }
  ZString Decode(const ZByteBuffer& bytes) const override;
  ZByteBuffer Encode(const ZString& text, bool zeroTerminate) const override;
  bool ReadLine(ZTextReader& reader, ZString& line) const override;
  void WriteText(ZTextWriter& writer, const ZString& text) const override;

  // Decodes count bytes; a zero byte outside a sequence ends the text. U+FEFF is dropped unless
  // keepByteOrderMarks is set.
  static ZString DecodeBytes(const uint8_t* bytes, int64_t count, bool keepByteOrderMarks = false);
};

// Little-endian UTF-16; the stream form starts with the byte-order mark FF FE.
class ZUtf16Codec : public ZTextCodec {
 public:
  ZString GetName() const override { return "utf16"; }
  ZString Decode(const ZByteBuffer& bytes) const override;
  ZByteBuffer Encode(const ZString& text, bool zeroTerminate) const override;
  // "Invalid UTF8 header." (0) unless the stream starts with FF FE.
  void ReadHeader(ZStream& stream) const override;
  void WriteHeader(ZStream& stream) const override;
  bool ReadLine(ZTextReader& reader, ZString& line) const override;
  void WriteText(ZTextWriter& writer, const ZString& text) const override;
};
