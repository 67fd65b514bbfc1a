#include "core/ZUnicodeCodecs.h"

#include <algorithm>
#include <memory>

#include "core/ZFoldAccent.h"
#include "core/ZUtf8.h"

namespace {

// Units gathered for a decoded text, one reserved per input byte.
class UnitSink {
 public:
  explicit UnitSink(int64_t capacity)
      : units_(std::make_unique<char16_t[]>(static_cast<size_t>(capacity + 1))) {}
  void Add(char16_t unit) noexcept { units_[count_++] = unit; }
  ZString Text() const { return ZString(units_.get(), static_cast<int32_t>(count_)); }

 private:
  std::unique_ptr<char16_t[]> units_;
  int64_t count_ = 0;
};

// Decodes bytes one to one (8-bit text) up to the first zero byte.
ZString DecodeBytewise(const ZByteBuffer& bytes, char16_t (*map)(uint8_t)) {
  UnitSink sink(bytes.size);
  for (int64_t i = 0; i < bytes.size && bytes.data[i] != 0; ++i) sink.Add(map(bytes.data[i]));
  return sink.Text();
}

char16_t Widen(uint8_t byte) { return byte; }

}  // namespace

ZString ZAsciiCodec::Decode(const ZByteBuffer& bytes) const { return DecodeBytewise(bytes, Widen); }

ZByteBuffer ZAsciiCodec::Encode(const ZString& text, bool zeroTerminate) const {
  const int32_t n = text.Length();
  ZByteBuffer bytes = detail::OwnedBytes(n + (zeroTerminate ? 1 : 0));
  for (int32_t i = 0; i < n; ++i) {
    const char16_t unit = text[i];
    bytes.data[i] = static_cast<uint8_t>(unit < 256 ? unit : FoldAccent(unit));
  }
  if (zeroTerminate) bytes.data[n] = 0;
  return bytes;
}

bool ZAsciiCodec::ReadLine(ZTextReader& reader, ZString& line) const {
  return ReadLineWith(reader, line, [](ZTextReader& r, char16_t units[2]) {
    units[0] = r.NextByte();
    return 1;
  });
}

void ZAsciiCodec::WriteText(ZTextWriter& writer, const ZString& text) const {
  for (int32_t i = 0; i < text.Length(); ++i) writer.Put(static_cast<uint8_t>(text[i]));
}

ZString ZUtf8Codec::DecodeBytes(const uint8_t* bytes, int64_t count, bool keepByteOrderMarks) {
  UnitSink sink(count);
  detail::Utf8Decoder decoder(keepByteOrderMarks);
  for (int64_t i = 0; i < count; ++i) {
    if (bytes[i] - 1u < 0x7Fu && decoder.Idle()) {  // the common case: ASCII 1 to 127
      sink.Add(bytes[i]);
      continue;
    }
    char16_t units[2];
    const int32_t n = decoder.Push(bytes[i], units);
    if (n == 1 && units[0] == 0) break;
    for (int32_t k = 0; k < n; ++k) sink.Add(units[k]);
  }
  return sink.Text();
}

ZString ZUtf8Codec::Decode(const ZByteBuffer& bytes) const {
  return DecodeBytes(bytes.data, bytes.size);
}

ZByteBuffer ZUtf8Codec::Encode(const ZString& text, bool zeroTerminate) const {
  ZByteBuffer bytes = detail::OwnedBytes(text.Length() * detail::kUtf8BytesPerUnit + 1);
  int64_t n = detail::EncodeUtf8(text.Ref(), bytes.data);
  if (zeroTerminate) bytes.data[n++] = 0;
  bytes.Resize(n);
  return bytes;
}

bool ZUtf8Codec::ReadLine(ZTextReader& reader, ZString& line) const {
  detail::Utf8Decoder decoder;
  return ReadLineWith(reader, line, [&decoder](ZTextReader& r, char16_t units[2]) {
    return decoder.Push(r.NextByte(), units);
  });
}

void ZUtf8Codec::WriteText(ZTextWriter& writer, const ZString& text) const {
  // Encoded in runs, so a long text needs no block of its own.
  static constexpr int32_t kRun = 256;
  uint8_t bytes[kRun * detail::kUtf8BytesPerUnit];
  const detail::ZTextRef ref = text.Ref();
  for (int32_t start = 0; start < ref.len;) {
    int32_t count = std::min(kRun, ref.len - start);
    // A surrogate pair is never split between runs.
    if (start + count < ref.len && ref[start + count - 1] >= 0xD800 &&
        ref[start + count - 1] <= 0xDBFF)
      --count;
    const detail::ZTextRef run = {
        ref.kind == 0 ? static_cast<const void*>(static_cast<const char*>(ref.data) + start)
                      : static_cast<const void*>(static_cast<const char16_t*>(ref.data) + start),
        count, ref.kind};
    writer.Put(bytes, static_cast<int32_t>(detail::EncodeUtf8(run, bytes)));
    start += count;
  }
}

ZString ZUtf16Codec::Decode(const ZByteBuffer& bytes) const {
  UnitSink sink(bytes.size / 2);
  for (int64_t i = 0; i + 1 < bytes.size; i += 2) {
    const char16_t unit = static_cast<char16_t>(bytes.data[i] | bytes.data[i + 1] << 8);
    if (unit == 0) break;
    sink.Add(unit);
  }
  return sink.Text();
}

ZByteBuffer ZUtf16Codec::Encode(const ZString& text, bool zeroTerminate) const {
  const int32_t n = text.Length();
  ZByteBuffer bytes = detail::OwnedBytes(2 * (n + (zeroTerminate ? 1 : 0)));
  for (int32_t i = 0; i < n; ++i) {
    bytes.data[2 * i] = static_cast<uint8_t>(text[i]);
    bytes.data[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
  }
  if (zeroTerminate) bytes.data[2 * n] = bytes.data[2 * n + 1] = 0;
  return bytes;
}

void ZUtf16Codec::ReadHeader(ZStream& stream) const {
  uint8_t mark[2];
  for (uint8_t& byte : mark)
    if (stream.Read(&byte, 1) != 1) ZStream::ThrowReadError();
  if (mark[0] != 0xFF || mark[1] != 0xFE)
    detail::ThrowStreamError("Invalid UTF8 header.", ZException::kGeneral);
}

void ZUtf16Codec::WriteHeader(ZStream& stream) const {
  const uint8_t mark[2] = {0xFF, 0xFE};
  stream.Write(&mark[0], 1);
  stream.Write(&mark[1], 1);
}

bool ZUtf16Codec::ReadLine(ZTextReader& reader, ZString& line) const {
  return ReadLineWith(reader, line, [](ZTextReader& r, char16_t units[2]) {
    units[0] = r.NextUnit16();
    return 1;
  });
}

void ZUtf16Codec::WriteText(ZTextWriter& writer, const ZString& text) const {
  for (int32_t i = 0; i < text.Length(); ++i) {
    const uint8_t unit[2] = {static_cast<uint8_t>(text[i]), static_cast<uint8_t>(text[i] >> 8)};
    writer.Put(unit, 2);
  }
}

const ZTextCodec& ZTextCodec::Ascii() {
  static const ZAsciiCodec codec;
  return codec;
}

const ZTextCodec& ZTextCodec::Utf8() {
  static const ZUtf8Codec codec;
  return codec;
}

const ZTextCodec& ZTextCodec::Utf16() {
  static const ZUtf16Codec codec;
  return codec;
}
