#include "tools/lowdrift-render/ZWAVWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/ZByteOrder.h"
#include "core/ZStream.h"
#include "io/audio/ZSampleBuffer.h"
#include "tools/lowdrift-render/ZRenderError.h"

namespace {

constexpr uint16_t kTagPCM = 1;
constexpr uint16_t kTagFloat = 3;
// Frames converted per write.
constexpr int32_t kFramesPerWrite = 4096;

void Put16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

void PutId(std::vector<uint8_t>& out, const char* id) { out.insert(out.end(), id, id + 4); }

void PutSample(uint8_t* at, float x, ZWAVFormat format) {
  if (format.isFloat) {
    uint32_t bits = 0;
    std::memcpy(&bits, &x, 4);
    ZStoreLE32(at, bits);
    return;
  }
  const double full = std::ldexp(1.0, format.bits - 1) - 1.0;
  const double clipped = std::clamp(static_cast<double>(x), -1.0, 1.0);
  const auto value = static_cast<uint32_t>(static_cast<int32_t>(std::lrint(clipped * full)));
  for (int32_t b = 0; b < format.bits / 8; ++b) at[b] = static_cast<uint8_t>(value >> (8 * b));
}

}  // namespace

ZWAVFormat ZWAVFormatFor(const ZSampleBuffer& buffer) {
  if (buffer.IsFloatSource() && buffer.GetBitDepth() >= 32) return {32, true};
  const int32_t depth = buffer.GetBitDepth();
  return {depth <= 16 ? 16 : depth <= 24 ? 24 : 32, false};
}

void ZWriteWAV(ZStream& stream, const ZSampleBuffer& buffer, ZWAVFormat format) {
  const bool known = format.isFloat ? format.bits == 32
                                    : format.bits == 16 || format.bits == 24 || format.bits == 32;
  if (!known) ThrowRenderError("WAV files are written with 16, 24 or 32 bits per sample.");
  const int32_t channels = buffer.GetChannelCount();
  const int32_t frameBytes = channels * format.bits / 8;
  const int64_t dataBytes = int64_t{frameBytes} * buffer.GetLength();
  // The float layout carries an extended format chunk and a fact chunk.
  const uint32_t formatBytes = format.isFloat ? 18 : 16;
  const int64_t headerBytes = 12 + 8 + formatBytes + (format.isFloat ? 12 : 0) + 8;
  // The reader takes data sizes as signed 32-bit numbers.
  if (headerBytes + dataBytes > INT32_MAX)
    ThrowRenderError("The audio is too long for a WAV file.");
  // A chunk of odd size is followed by a pad byte.
  const int64_t padBytes = dataBytes & 1;

  std::vector<uint8_t> header;
  PutId(header, "RIFF");
  Put32(header, static_cast<uint32_t>(headerBytes - 8 + dataBytes + padBytes));
  PutId(header, "WAVE");
  PutId(header, "fmt ");
  Put32(header, formatBytes);
  Put16(header, format.isFloat ? kTagFloat : kTagPCM);
  Put16(header, static_cast<uint32_t>(channels));
  const auto rate = static_cast<uint32_t>(std::lround(buffer.GetSampleRate()));
  Put32(header, rate);
  Put32(header, rate * static_cast<uint32_t>(frameBytes));
  Put16(header, static_cast<uint32_t>(frameBytes));
  Put16(header, static_cast<uint32_t>(format.bits));
  if (format.isFloat) {
    Put16(header, 0);
    PutId(header, "fact");
    Put32(header, 4);
    Put32(header, static_cast<uint32_t>(buffer.GetLength()));
  }
  PutId(header, "data");
  Put32(header, static_cast<uint32_t>(dataBytes));
  stream.Write(header.data(), static_cast<int64_t>(header.size()));

  const int32_t sampleBytes = format.bits / 8;
  std::vector<uint8_t> block(static_cast<size_t>(kFramesPerWrite) * frameBytes);
  for (int32_t done = 0; done < buffer.GetLength();) {
    const int32_t frames = std::min(kFramesPerWrite, buffer.GetLength() - done);
    uint8_t* at = block.data();
    for (int32_t f = 0; f < frames; ++f) {
      for (int32_t c = 0; c < channels; ++c, at += sampleBytes)
        PutSample(at, buffer.GetChannel(c)[done + f], format);
    }
    stream.Write(block.data(), int64_t{frames} * frameBytes);
    done += frames;
  }
  stream.WriteZeros(padBytes);
}
