#pragma once
// ZWAVReader: the state of one read of a RIFF/WAVE stream: PCM integers of 8 to 64 bits, IEEE
// floats of 32 and 64 bits, and the extensible format (by its subformat: PCM or IEEE float;
// integer PCM when the chunk is too short to hold one).

#include <cstdint>

#include "core/ZByteBuffer.h"

class ZSampleBuffer;
class ZStream;

class ZWAVReader {
 public:
  // Reads and checks the 12-byte RIFF/WAVE header; false when the stream ends right after it.
  static bool ReadFileHeader(ZStream& stream);

  // Parses up to the first data chunk and leaves the stream at its first sample. A file without
  // a data chunk leaves nothing to read.
  void ReadHeader(ZStream& stream);
  // Reads the data into a buffer already shaped for it (an empty data part frees the buffer).
  void ReadSamples(ZSampleBuffer& buffer);

  bool HasData() const { return stream_ != nullptr; }
  bool IsFloat() const { return isFloat_; }
  int32_t GetChannels() const { return channels_; }
  int32_t GetBitsPerSample() const { return bitsPerSample_; }
  int32_t GetSampleRate() const { return sampleRate_; }
  int32_t GetDataSize() const { return dataSize_; }
  // Bytes of one frame; 0 before a format chunk was read.
  int32_t GetFrameBytes() const { return channels_ * (bitsPerSample_ / 8); }

 private:
  void ReadFormatChunk(ZStream& stream);
  void ReadStereoFloat(ZSampleBuffer& buffer, int64_t bytes);

  ZStream* stream_ = nullptr;
  bool hasFormat_ = false;
  bool isFloat_ = false;
  int32_t channels_ = 0;
  int32_t bitsPerSample_ = 0;
  int32_t dataSize_ = 0;
  int32_t remaining_ = 0;
  int32_t sampleRate_ = 0;
  ZByteBuffer scratch_;
};
