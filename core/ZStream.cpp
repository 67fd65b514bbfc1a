#include "core/ZStream.h"

#include <algorithm>
#include <memory>

#include "core/ZException.h"
#include "core/ZUtf8.h"

namespace detail {

void ThrowStreamError(const ZString& message, int32_t code) {
  throw ZException(ZString(), message, code);
}

int64_t SeekTarget(int64_t offset, int32_t origin, int64_t position, int64_t size) {
  switch (origin) {
    case 0:
      return offset;
    case 1:
      return position + offset;
    case 2:
      return size + offset;
    default:
      ThrowStreamError("Invalid seek origin.", ZException::kArgumentOutOfRange);
  }
}

}  // namespace detail

namespace {

using detail::ThrowStreamError;

// Appends bytes as units of the same value.
void AppendBytes(ZString& text, const uint8_t* bytes, int64_t count) {
  char16_t units[256];
  while (count > 0) {
    const int32_t n = static_cast<int32_t>(std::min<int64_t>(count, 256));
    std::copy(bytes, bytes + n, units);
    text.Append(ZString(units, n));
    bytes += n;
    count -= n;
  }
}

}  // namespace

ZStream::~ZStream() = default;

ZStream* ZStream::GetSubstream() {
  ThrowStreamError("Service \"return substream\" is not implemented.",
                   ZException::kServiceNotOffered);
}

void ZStream::Write(const void*, int64_t) {
  ThrowStreamError("Service \"write to stream\" is not implemented.",
                   ZException::kServiceNotOffered);
}

void ZStream::WriteZeros(int64_t count) {
  static constexpr uint8_t kZeros[1024] = {};
  while (count > 0) {
    const int64_t n = std::min<int64_t>(count, sizeof kZeros);
    Write(kZeros, n);
    count -= n;
  }
}

int64_t ZStream::Read(void*, int64_t) {
  ThrowStreamError("Service \"read from stream\" is not implemented.",
                   ZException::kServiceNotOffered);
}

int32_t ZStream::ReadLine(char* buffer, int64_t size) {
  int32_t result = kNoMoreData;
  int64_t stored = 0;
  while (size - stored > 1) {
    char byte;
    if (Read(&byte, 1) < 1) {
      buffer[stored] = 0;
      return result;
    }
    if (byte == 0 || byte == '\n') {
      buffer[stored] = 0;
      return kLineRead;
    }
    if (byte == '\r') continue;
    buffer[stored++] = byte;
    result = kLineRead;
  }
  if (size > 0) buffer[stored] = 0;
  return kLineTooLong;
}

void ZStream::WriteString(const ZString& text) {
  if (text.IsEmpty()) return;
  if (const char* bytes = text.Bytes()) {
    Write(bytes, text.Length());
    return;
  }
  const auto utf8 =
      std::make_unique<uint8_t[]>(static_cast<size_t>(text.Length() * detail::kUtf8BytesPerUnit));
  Write(utf8.get(), detail::EncodeUtf8(text.Ref(), utf8.get()));
}

void ZStream::WriteLine(const ZString& text) {
  WriteString(text);
  Write("\r\n", 2);
}

void ZStream::Seek(int64_t offset, int32_t origin) {
  int64_t distance;
  switch (origin) {
    case 0:
      distance = offset - GetPosition();
      break;
    case 1:
      distance = offset;
      break;
    case 2:
      distance = GetSize() + offset - GetPosition();
      break;
    default:
      ThrowStreamError("Invalid seek origin.", ZException::kArgumentOutOfRange);
  }
  if (distance < 0)
    ThrowStreamError("Service \"backward seek in a stream\" is not implemented.",
                     ZException::kServiceNotOffered);
  // Only a read that gives nothing is the end of the data; a short one is not.
  uint8_t scratch[1024];
  while (distance > 0) {
    const int64_t n = Read(scratch, std::min<int64_t>(distance, sizeof scratch));
    if (n < 1) break;
    distance -= n;
  }
}

int64_t ZStream::GetPosition() {
  ThrowStreamError("Service \"get stream position\" is not implemented.",
                   ZException::kServiceNotOffered);
}

void ZStream::Flush() {
  ThrowStreamError("Service \"flush stream\" is not implemented.", ZException::kServiceNotOffered);
}

bool ZStream::IsEnd() {
  ThrowStreamError("Service \"end of stream test\" is not implemented.",
                   ZException::kServiceNotOffered);
}

void ZStream::Truncate() {
  ThrowStreamError("Service \"truncate stream\" is not implemented.",
                   ZException::kServiceNotOffered);
}

int64_t ZStream::GetSize() {
  ThrowStreamError("Service \"stream size detection\" is not implemented.",
                   ZException::kServiceNotOffered);
}

bool ZStream::IsOpen() { return true; }

bool ZStream::ReadLineText(ZString& text) {
  text = ZString();
  char line[256];
  int32_t result;
  do {
    result = ReadLine(line, sizeof line);
    AppendBytes(text, reinterpret_cast<const uint8_t*>(line),
                static_cast<int64_t>(std::char_traits<char>::length(line)));
  } while (result == kLineTooLong);
  return !(result == kNoMoreData && text.IsEmpty());
}

ZString ZStream::LoadLine() {
  ZString text;
  if (!ReadLineText(text))
    ThrowStreamError("Could not load a line from stream.", ZException::kInvalidStreamContent);
  return text;
}

ZString ZStream::ReadLines(int32_t count) {
  ZString lines;
  try {
    for (int32_t i = 0; i < count; ++i) {
      ZString line = LoadLine();
      lines.Append(u'\n');
      lines.Append(line);
    }
  } catch (const ZException&) {
    // The lines read so far are the result.
  }
  return lines;
}

ZString ZStream::ReadAllText(bool fromStart) {
  if (fromStart) Seek(0, 0);
  ZString text;
  uint8_t block[256];
  char16_t units[256];
  for (int64_t n; (n = Read(block, sizeof block)) >= 1;) {
    int32_t kept = 0;
    for (int64_t i = 0; i < n; ++i) {
      const char16_t unit = block[i] == 0 ? u'\n' : block[i];
      if (unit < 32 && unit != u'\t' && unit != u'\n') continue;  // control characters go
      units[kept++] = unit;
    }
    text.Append(ZString(units, kept));
  }
  return text;
}

ZString ZStream::ReadAllAsHex(bool fromStart) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  if (fromStart) Seek(0, 0);
  ZString text;
  uint8_t block[128];
  char16_t units[256];
  for (int64_t n; (n = Read(block, sizeof block)) >= 1;) {
    for (int64_t i = 0; i < n; ++i) {
      units[2 * i] = kDigits[block[i] >> 4];
      units[2 * i + 1] = kDigits[block[i] & 15];
    }
    text.Append(ZString(units, static_cast<int32_t>(2 * n)));
  }
  return text;
}

int64_t ZStream::CopyTo(ZStream& target, int64_t maxCount) {
  static constexpr int64_t kBlock = 65536;
  const auto block = std::make_unique<uint8_t[]>(kBlock);
  int64_t total = 0;
  // A short block is not the end: only a read that gives nothing is.
  while (maxCount > 0) {
    const int64_t n = Read(block.get(), std::min(maxCount, kBlock));
    if (n < 1) break;
    target.Write(block.get(), n);
    total += n;
    maxCount -= n;
  }
  return total;
}

void ZStream::ThrowReadError() {
  ThrowStreamError("Could not read the required data from stream.",
                   ZException::kInvalidStreamContent);
}
