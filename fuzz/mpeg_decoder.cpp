// Decodes a block of outside bytes as an MPEG audio stream: every stream must load or end in a
// ZException, and what loads must hold finite samples.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "fuzz/AudioFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZSampleBuffer buffer;
  if (!FuzzDecodeAudio(data, size, [&](ZStream& s) { buffer.LoadMPEG(s); })) return 0;
  FuzzRequireSamples(buffer, [](float x) { return std::isfinite(x); });
  return 0;
}
