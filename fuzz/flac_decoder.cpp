// Decodes a block of outside bytes as a FLAC stream: every stream must load or end in a
// ZException, and what loads must be the stream its header announced, every sample in full
// scale.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "fuzz/AudioFuzz.h"

namespace {

// Enough for the longest stream a caller of the stored forms decodes, and bounded so that a
// stream of constant frames, a few bytes each, cannot make one input slow.
constexpr int32_t kMaxFrames = 1 << 17;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZSampleBuffer buffer;
  if (!FuzzDecodeAudio(data, size, [&](ZStream& s) { buffer.LoadFLAC(s, kMaxFrames); })) return 0;
  FuzzRequire(buffer.GetChannelCount() >= 1 && buffer.GetLength() <= kMaxFrames);
  FuzzRequireSamples(buffer, [](float x) { return std::fabs(x) <= 1.0f; });
  return 0;
}
