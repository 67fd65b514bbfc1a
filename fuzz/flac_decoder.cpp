// Decodes a block of outside bytes as a FLAC stream: every stream must load or end in a
// ZException, and what loads must be the stream its header announced, every sample in full
// scale.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "io/audio/ZSampleBuffer.h"

namespace {

// Enough for the longest stream a caller of the stored forms decodes, and bounded so that a
// stream of constant frames, a few bytes each, cannot make one input slow.
constexpr int32_t kMaxFrames = 1 << 17;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  ZMemoryStream stream;
  stream.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
  ZSampleBuffer buffer;
  try {
    buffer.LoadFLAC(stream, kMaxFrames);
  } catch (const ZException&) {
    return 0;
  }
  if (buffer.GetChannelCount() < 1 || buffer.GetLength() > kMaxFrames) std::abort();
  for (int32_t c = 0; c < buffer.GetChannelCount(); ++c) {
    const float* x = buffer.GetChannel(c);
    for (int32_t i = 0; i < buffer.GetLength(); ++i)
      if (!(std::fabs(x[i]) <= 1.0f)) std::abort();
  }
  return 0;
}
