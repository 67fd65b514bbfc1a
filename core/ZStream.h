#pragma once
// ZStream: the framework's one abstraction of a sequence of bytes. Files, memory blocks, windows
// onto other streams, compressors, cipher and hash filters and sockets are all streams, and every
// reader and writer of the framework is written against this interface alone.
//
// The fifteen virtual operations keep this order. The base gives each a default: writing zeros,
// reading a line, writing text and seeking forward are built from the other operations; every
// other service throws a fixed text naming it, with code 1. Sizes, counts, positions and offsets
// are signed 64-bit; seek origins are 0 (start), 1 (current position) and 2 (end).
//
// Text handed to a stream is written as its 8-bit bytes when it is 8-bit text, else as UTF-8
// without a terminator. Bytes read back as text by the utility operations become one UTF-16 unit
// each, of the same value: no UTF-8 decoding happens there.
//
// A stream is owned by whoever created it and used by one thread at a time.

#include <cstdint>

#include "core/ZString.h"

class ZStream {
 public:
  // Results of ReadLine.
  static constexpr int32_t kLineRead = 0;     // a line (or the last, unterminated one)
  static constexpr int32_t kLineTooLong = 1;  // the buffer filled before the line ended
  static constexpr int32_t kNoMoreData = 2;   // the stream had no more data

  static constexpr int64_t kCopyAll = INT64_MAX;

  ZStream() = default;
  ZStream(const ZStream&) = delete;
  ZStream& operator=(const ZStream&) = delete;
  virtual ~ZStream();

  // The stream this one wraps.
  virtual ZStream* GetSubstream();
  virtual void Write(const void* data, int64_t size);
  // Writes count zero bytes through Write in pieces of at most 1024; count <= 0 writes nothing.
  virtual void WriteZeros(int64_t count);
  // Returns the number of bytes read, which may be fewer than asked; 0 at the end.
  virtual int64_t Read(void* buffer, int64_t size);
  // Reads one line into buffer, zero-terminated, at most size - 1 bytes of text; CR bytes are
  // skipped and LF (or a zero byte) ends the line and is consumed. Returns kLineRead,
  // kLineTooLong or kNoMoreData.
  virtual int32_t ReadLine(char* buffer, int64_t size);
  virtual void WriteString(const ZString& text);
  // WriteString, then CR LF.
  virtual void WriteLine(const ZString& text);
  // Default: forward only, by reading and discarding; past the end it stops at the end.
  virtual void Seek(int64_t offset, int32_t origin);
  virtual int64_t GetPosition();
  virtual void Flush();
  virtual bool IsEnd();
  virtual void Truncate();
  virtual int64_t GetSize();
  virtual bool IsOpen();

  // One line as text; false only when the stream had no more data at all.
  bool ReadLineText(ZString& text);
  // ReadLineText, throwing "Could not load a line from stream." (256) at the end of the data.
  ZString LoadLine();
  // Up to count lines, each preceded by one LF; a failure ends the loop quietly.
  ZString ReadLines(int32_t count);
  // The rest (or with fromStart all) of the stream as text: zero bytes become LF, then the
  // control characters other than tab and LF are removed.
  ZString ReadAllText(bool fromStart);
  // The rest (or all) of the stream as upper-case hexadecimal pairs.
  ZString ReadAllAsHex(bool fromStart);
  // Copies at most maxCount bytes to target, reading until this stream reports its end; returns
  // the number copied.
  int64_t CopyTo(ZStream& target, int64_t maxCount);
  // The rest (or with rewind all) of the stream as Base64, with a leading "$" when asked.
  ZString ReadAllAsBase64(bool rewind, bool withPrefix);
  // Decodes "$" + Base64 (allowPrefix set, text starting with "$"), hexadecimal pairs (allowPrefix
  // set, any other text) or plain Base64 (allowPrefix clear) and writes the bytes here; returns
  // their number. Bad hexadecimal throws before anything is written; Base64 stops at the first
  // invalid character and keeps the whole groups before it.
  int32_t WriteEncodedText(const ZString& text, bool allowPrefix);

  // "Could not read the required data from stream." (256): for readers that need an exact count.
  [[noreturn]] static void ThrowReadError();
};

namespace detail {

// Throws ZException with an empty context.
[[noreturn]] void ThrowStreamError(const ZString& message, int32_t code);
// The target of a seek with origin 0, 1 or 2 relative to position and size; any other origin
// throws "Invalid seek origin." (2).
int64_t SeekTarget(int64_t offset, int32_t origin, int64_t position, int64_t size);

}  // namespace detail
