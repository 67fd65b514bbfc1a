// Decodes a block of outside bytes as an MPEG audio stream: every stream must load or end in a
// ZException, and what loads must hold finite samples.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "io/audio/ZSampleBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  ZMemoryStream stream;
  stream.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
  ZSampleBuffer buffer;
  try {
    buffer.LoadMPEG(stream);
  } catch (const ZException&) {
    return 0;
  }
  for (int32_t c = 0; c < buffer.GetChannelCount(); ++c) {
    const float* x = buffer.GetChannel(c);
    for (int32_t i = 0; i < buffer.GetLength(); ++i)
      if (!std::isfinite(x[i])) std::abort();
  }
  return 0;
}
