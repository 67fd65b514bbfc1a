// Reads a block of outside bytes with each uncompressed audio reader and with the WAV chunk
// scan: every malformed file must end in a ZException, never outside the block and never with
// an allocation the block's size does not justify.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "io/audio/ZAudioChunkList.h"
#include "io/audio/ZSampleBuffer.h"

namespace {

template <class Load>
void Try(std::vector<uint8_t>& bytes, Load&& load) {
  ZMemoryStream stream;
  stream.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
  try {
    load(stream);
  } catch (const ZException&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  ZSampleBuffer buffer;
  Try(bytes, [&](ZStream& s) { buffer.LoadWAV(s); });
  Try(bytes, [&](ZStream& s) { buffer.LoadAIFF(s); });
  Try(bytes, [&](ZStream& s) { buffer.LoadZAF(s); });
  Try(bytes, [&](ZStream& s) {
    ZAudioChunkList chunks;
    chunks.Load(s);
  });
  return 0;
}
