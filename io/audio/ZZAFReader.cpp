// ZAF: the framework's own uncompressed container: a 60-byte header, then 32-bit integer
// samples channel after channel, scaled by the peak level the header stores.

#include <cstring>

#include "core/ZByteOrder.h"
#include "core/ZStream.h"
#include "core/ZFileStream.h"
#include "io/audio/ZAudioFileErrors.h"
#include "io/audio/ZSampleBuffer.h"

namespace {

constexpr int32_t kHeaderBytes = 60;
constexpr double kSampleScale = 4.656612875245797e-10;  // 1 / 2147483647
// Samples converted per read.
constexpr int32_t kReadSamples = 4096;

}  // namespace

void ZSampleBuffer::LoadZAF(ZStream& stream) {
  Free();
  uint8_t header[kHeaderBytes];
  if (stream.Read(header, kHeaderBytes) != kHeaderBytes)
    detail::ThrowInvalidAudioFile("No ZAF header found.");
  const int32_t rate = static_cast<int32_t>(ZLoadLE32(header + 36));
  const int32_t channels = static_cast<int32_t>(ZLoadLE32(header + 40));
  const int32_t frames = static_cast<int32_t>(ZLoadLE32(header + 44));
  if (std::memcmp(header, "ZAF1", 4) != 0 || rate <= 0 || channels <= 0 || frames <= 0)
    detail::ThrowInvalidAudioFile("Invalid ZAF header.");
  // The stream must hold every sample before anything is allocated for them. Divided, since
  // channels x frames x 4 can pass 2^63.
  if (frames > detail::BytesLeft(stream) / 4 / channels)
    detail::ThrowInvalidAudioFile("Could not load samples.");
  float peak;
  std::memcpy(&peak, header + 48, 4);
  sampleRate_ = rate;
  peak_ = peak;
  bitDepth_ = 32;
  Allocate(channels, frames);

  const double scale = peak * kSampleScale;
  uint8_t block[kReadSamples * 4];
  for (int32_t c = 0; c < channels; ++c) {
    float* out = channels_[c];
    for (int32_t done = 0; done < frames;) {
      const int32_t want = frames - done < kReadSamples ? frames - done : kReadSamples;
      const int32_t got = static_cast<int32_t>(stream.Read(block, int64_t{want} * 4) / 4);
      for (int32_t i = 0; i < got; ++i)
        out[done + i] = static_cast<float>(static_cast<int32_t>(ZLoadLE32(block + 4 * i)) * scale);
      if (got < want) detail::ThrowInvalidAudioFile("Could not load samples.");
      done += want;
    }
  }
}

void ZSampleBuffer::LoadZAFFile(const ZString& path) {
  ZFileStream stream(path, ZFileStream::kRead);
  LoadZAF(stream);
}
