// AIFF and AIFF-C streams: the FORM container, the common chunk and the sound-data chunk.
// Samples are big-endian two's complement integers, little-endian for the "sowt" compression
// type, offset binary for 8-bit "raw " data, and IEEE floats only for "fl32" and "fl64".

#include <cmath>
#include <cstring>
#include <utility>

#include "core/ZByteBuffer.h"
#include "core/ZException.h"
#include "core/ZStream.h"
#include "core/ZFileStream.h"
#include "io/audio/ZAudioFileErrors.h"
#include "io/audio/ZSampleBuffer.h"

namespace {

constexpr int32_t kCommonBytes = 18;   // channels, frames, sample size, rate
constexpr int32_t kCommonBytesC = 22;  // and the AIFF-C compression type

uint32_t LoadBE32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

int32_t ReadBE32(ZStream& stream) {
  uint8_t bytes[4];
  detail::ReadExactly(stream, bytes, 4);
  return static_cast<int32_t>(LoadBE32(bytes));
}

// An 80-bit IEEE 754 extended number, rounded to the nearest integer.
double ExtendedToRate(const uint8_t* bytes) {
  const int32_t exponent = (bytes[0] & 0x7F) << 8 | bytes[1];
  const uint32_t high = LoadBE32(bytes + 2), low = LoadBE32(bytes + 6);
  double rate;
  if (exponent == 0 && high == 0 && low == 0)
    rate = 0.0;
  else if (exponent == 0x7FFF)
    rate = HUGE_VAL;
  else
    rate = std::ldexp(static_cast<double>(high), exponent - 16414) +
           std::ldexp(static_cast<double>(low), exponent - 16446);
  if (bytes[0] & 0x80) rate = -rate;
  return std::nearbyint(rate);
}

struct Common {
  bool seen = false;
  int32_t channels = 0;
  int32_t bits = 0;
  double rate = 0.0;
  uint8_t compression[4] = {'N', 'O', 'N', 'E'};
};

void ReadCommon(ZStream& stream, int32_t size, Common& common) {
  if (size < kCommonBytes) detail::ThrowInvalidAudioFile("Invalid common chunk contents.");
  uint8_t bytes[kCommonBytesC];
  const int32_t fields = size >= kCommonBytesC ? kCommonBytesC : kCommonBytes;
  detail::ReadExactly(stream, bytes, fields);
  common.channels = static_cast<int16_t>(bytes[0] << 8 | bytes[1]);
  common.bits = static_cast<int16_t>(bytes[6] << 8 | bytes[7]);
  if (common.channels < 1 || common.bits < 8)
    detail::ThrowInvalidAudioFile("Invalid common chunk contents.");
  common.rate = ExtendedToRate(bytes + 8);
  if (fields == kCommonBytesC) std::memcpy(common.compression, bytes + kCommonBytes, 4);
  common.seen = true;
  stream.Seek(int64_t{size} - fields + (size & 1), 1);
}

// The layout of the sound data, and whether its words are big-endian.
ZSampleFormat CommonFormat(const Common& common, bool& bigEndian) {
  const uint8_t* type = common.compression;
  bigEndian = !detail::IsChunkId(type, "sowt");
  switch (common.bits) {
    case 8:
      return detail::IsChunkId(type, "raw ") ? ZSampleFormat::kUnsigned8 : ZSampleFormat::kSigned8;
    case 16:
      return ZSampleFormat::kInt16;
    case 24:
      return ZSampleFormat::kInt24;
    case 32:
      return detail::IsChunkId(type, "fl32") || detail::IsChunkId(type, "FL32")
                 ? ZSampleFormat::kFloat32
                 : ZSampleFormat::kInt32;
    case 64:
      return detail::IsChunkId(type, "fl64") || detail::IsChunkId(type, "FL64")
                 ? ZSampleFormat::kFloat64
                 : ZSampleFormat::kInt64;
    default:
      throw ZException(ZString(), ZString("Invalid source bitrate."), ZException::kGeneral);
  }
}

// Reverses the bytes of every width-byte word in place.
void SwapWords(uint8_t* bytes, int64_t count, int32_t width) {
  for (int64_t i = 0; i + width <= count; i += width)
    for (int32_t a = 0, b = width - 1; a < b; ++a, --b) std::swap(bytes[i + a], bytes[i + b]);
}

}  // namespace

void ZSampleBuffer::LoadAIFF(ZStream& stream) {
  Free();
  uint8_t header[12];
  detail::ReadExactly(stream, header, 12);
  if (!detail::IsChunkId(header, "FORM") ||
      (!detail::IsChunkId(header + 8, "AIFF") && !detail::IsChunkId(header + 8, "AIFC")))
    detail::ThrowInvalidAudioFile("The stream is not an AIFF standard file.");
  Common common;
  int32_t size;
  for (;;) {
    uint8_t id[4];
    detail::ReadExactly(stream, id, 4);
    size = ReadBE32(stream);
    // A negative size would seek back onto this header and read it again forever.
    if (size < 0) detail::ThrowInvalidAudioFile("The file format seems to be broken.");
    if (detail::IsChunkId(id, "SSND")) break;
    if (detail::IsChunkId(id, "COMM"))
      ReadCommon(stream, size, common);
    else
      stream.Seek(int64_t{size} + (size & 1), 1);
  }
  // Without the common chunk the frame layout is unknown.
  if (!common.seen) detail::ThrowInvalidAudioFile("No common chunk before the sound data.");
  bool bigEndian;
  const ZSampleFormat format = CommonFormat(common, bigEndian);
  channelCount_ = common.channels;
  bitDepth_ = common.bits;
  SetFloatSource(format == ZSampleFormat::kFloat32 || format == ZSampleFormat::kFloat64);
  sampleRate_ = common.rate;

  const int64_t offset = static_cast<uint32_t>(ReadBE32(stream));
  ReadBE32(stream);  // block size
  const int64_t sampleBytes = int64_t{size} - offset - 8;
  if (sampleBytes < 0)
    detail::ThrowInvalidAudioFile("The sound data chunk is shorter than its offset.");
  stream.Seek(offset, 1);
  // Checked before anything is allocated for it.
  if (sampleBytes > detail::BytesLeft(stream))
    detail::ThrowInvalidAudioFile("Could not load AIFF samples.");
  ZByteBuffer scratch;
  scratch.Resize(sampleBytes);
  if (stream.Read(scratch.data, sampleBytes) != sampleBytes)
    detail::ThrowInvalidAudioFile("Could not load AIFF samples.");
  if (bigEndian) SwapWords(scratch.data, sampleBytes, detail::SampleBytes(format));
  ConvertSamples(scratch.data, static_cast<int32_t>(sampleBytes), format, channelCount_);
}

void ZSampleBuffer::LoadAIFFFile(const ZString& path) {
  ZFileStream stream(path, ZFileStream::kRead);
  LoadAIFF(stream);
}
