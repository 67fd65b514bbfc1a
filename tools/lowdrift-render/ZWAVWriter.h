#pragma once
// Writing a sample buffer as a RIFF/WAVE file: integer PCM of 16, 24 or 32 bits, or 32-bit IEEE
// float. Integers are scaled by 2^(n-1) - 1, the inverse of the readers' scale, rounded to the
// nearest step and clipped, so a file read and written again keeps its samples.

#include <cstdint>

class ZSampleBuffer;
class ZStream;

struct ZWAVFormat {
  int32_t bits = 24;
  bool isFloat = false;
};

// The format that keeps what the buffer's source held: 32-bit float for float sources, else the
// nearest integer width of at least the source's bit depth (16 at the least).
ZWAVFormat ZWAVFormatFor(const ZSampleBuffer& buffer);

// Writes the whole buffer at the stream's position. Throws ZException for a format the writer
// has no layout for and for a buffer too long for a WAV file's 32-bit sizes.
void ZWriteWAV(ZStream& stream, const ZSampleBuffer& buffer, ZWAVFormat format);
