#pragma once
// The tagged byte form of ZVariant, the value encoding of ZBX documents: one tag byte, then a
// little-endian payload.
//
//   '1' '2' '4' '8'  integer in 1, 2, 4 or 8 bytes (the smallest width that holds the value)
//   'f' 'd'          float (4 bytes), double (8 bytes)
//   's'              text whose units are all below 256: one byte per unit, then a zero byte
//   'u'              other text: int32 byte count, then that many bytes of UTF-8
//   'b' 'z'          buffer (plain, zlib data): int32 byte count, then the bytes
//   'B' 'Z'          the same with an int64 count, for buffers above 2^31 - 1 bytes
//   '!'              written for a value of no known type; never read
//
// ZVariant::WriteTagged and ZVariant::ReadTagged are defined with this form.

#include <cstdint>

#include "core/ZByteSink.h"
#include "core/ZVariant.h"

// The buffered writer that ZBX documents and tagged values are written through: a 1024-byte
// buffer in front of the target stream. Finish writes what is left; the destructor does too, and
// frees the buffer, when a save is abandoned by an exception.
class ZBXWriter : public detail::ZByteSink {
 public:
  static constexpr int32_t kBufferSize = 1024;

  explicit ZBXWriter(ZStream* target) : ZByteSink(target, kBufferSize) {}

  void Finish() { Close(); }
};
