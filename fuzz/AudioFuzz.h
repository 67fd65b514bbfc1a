#pragma once
// What the audio decoding fuzzers share: a block of outside bytes decoded into a sample buffer,
// and a check of every sample the decoder kept.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "fuzz/DocumentFuzz.h"
#include "io/audio/ZSampleBuffer.h"

// Runs load(stream) over the bytes; false when the decoder refused them with a ZException.
template <class Load>
bool FuzzDecodeAudio(const uint8_t* data, size_t size, Load&& load) {
  std::vector<uint8_t> bytes(data, data + size);
  ZMemoryStream stream;
  stream.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
  try {
    load(stream);
  } catch (const ZException&) {
    return false;
  }
  return true;
}

// Every sample of every channel must pass good.
template <class Good>
void FuzzRequireSamples(ZSampleBuffer& buffer, Good&& good) {
  for (int32_t c = 0; c < buffer.GetChannelCount(); ++c) {
    const float* x = buffer.GetChannel(c);
    for (int32_t i = 0; i < buffer.GetLength(); ++i) FuzzRequire(good(x[i]));
  }
}
