#pragma once
// ZFLACDecodeState: what the libFLAC decoder's callbacks share while a FLAC stream is read: the
// source, the decoded samples per channel (as 32-bit integers scaled up to full scale), the
// stream's parameters from STREAMINFO and the sample limit.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZMemoryStream.h"

class ZStream;

struct ZFLACDecodeState {
  explicit ZFLACDecodeState(ZStream& source, int32_t maxSamples)
      : stream(source), sampleLimit(maxSamples) {}

  // Sets the channel count, resizing the channel streams, and the shift that brings samples of
  // bitsPerSample bits to the top of a 32-bit word.
  void SetFormat(int32_t channelCount, int32_t bits);
  // Appends one decoded frame; false once channel 0 holds the sample limit.
  bool Append(const int32_t* const* samples, int32_t channelCount, int32_t frames);
  // Whether a frame of that format belongs to the stream its STREAMINFO announced.
  bool Agrees(int32_t frameChannels, int32_t frameRate, int32_t frameBits) const;
  // Frames decoded into every channel.
  int32_t FrameCount() const;

  ZStream& stream;
  std::vector<std::unique_ptr<ZMemoryStream>> channelStreams;
  int64_t totalSamples = 0;
  int32_t sampleRate = 0;
  int32_t channels = 0;
  int32_t bitsPerSample = 0;
  int32_t shift = 0;
  int32_t sampleLimit;
  // Set when libFLAC reported a lost sync, a bad header or a CRC mismatch: frames were dropped.
  bool damaged = false;
  std::vector<int32_t> scratch;
};
