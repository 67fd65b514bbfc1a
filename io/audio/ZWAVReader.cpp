#include "io/audio/ZWAVReader.h"

#include <algorithm>
#include <cstring>

#include "core/ZByteOrder.h"
#include "core/ZException.h"
#include "core/ZStream.h"
#include "core/ZFileStream.h"
#include "io/audio/ZAudioChunkList.h"
#include "io/audio/ZAudioFileErrors.h"
#include "io/audio/ZSampleBuffer.h"

namespace {

constexpr int32_t kTagPCM = 1;
constexpr int32_t kTagFloat = 3;
constexpr int32_t kTagExtensible = 0xFFFE;
// The extensible format's extension: size, valid bits, channel mask, then the subformat GUID
// whose first two bytes are the plain format tag.
constexpr int32_t kExtensionBytes = 24;
constexpr int32_t kSubformatOffset = 8;
// Frames of stereo float data split per pass.
constexpr int32_t kStereoBlockFrames = 512;

int64_t EvenSize(int64_t size) { return (size + 1) & ~int64_t{1}; }

int32_t ReadChunkSize(ZStream& stream, const char* missing) {
  uint8_t bytes[4];
  if (stream.Read(bytes, 4) != 4) detail::ThrowInvalidAudioFile(missing);
  return static_cast<int32_t>(ZLoadLE32(bytes));
}

void ReadChunkId(ZStream& stream, uint8_t* id) {
  if (stream.Read(id, 4) != 4) detail::ThrowInvalidAudioFile("No chunk identifier found.");
}

[[noreturn]] void ThrowShortSamples() {
  detail::ThrowInvalidAudioFile("Could not load WAV samples.");
}

}  // namespace

bool ZWAVReader::ReadFileHeader(ZStream& stream) {
  uint8_t header[12];
  if (stream.Read(header, 12) != 12) detail::ThrowInvalidAudioFile("No WAVe header found.");
  if (!detail::IsChunkId(header, "RIFF"))
    detail::ThrowInvalidAudioFile("The stream is not a RIFF standard file.");
  if (!detail::IsChunkId(header + 8, "WAVE")) detail::ThrowInvalidAudioFile("Note a WAVe file.");
  return !stream.IsEnd();
}

void ZWAVReader::ReadFormatChunk(ZStream& stream) {
  uint8_t bytes[20];
  if (stream.Read(bytes, 20) != 20) detail::ThrowInvalidAudioFile("No format chunk found.");
  const int32_t size = static_cast<int32_t>(ZLoadLE32(bytes));
  // A shorter chunk would make the skip below move backwards.
  if (size < 16) detail::ThrowInvalidAudioFile("No format chunk found.");
  int32_t tag = bytes[4] | bytes[5] << 8;
  int64_t skip = EvenSize(size) - 16;
  if (tag == kTagExtensible && size >= 16 + kExtensionBytes) {
    uint8_t extension[kExtensionBytes];
    if (stream.Read(extension, kExtensionBytes) != kExtensionBytes)
      detail::ThrowInvalidAudioFile("No format chunk found.");
    tag = extension[kSubformatOffset] | extension[kSubformatOffset + 1] << 8;
    skip -= kExtensionBytes;
  } else if (tag == kTagExtensible) {
    tag = kTagPCM;  // no subformat to say otherwise
  }
  if (tag != kTagPCM && tag != kTagFloat)
    detail::ThrowInvalidAudioFile("Invalid WAVe file format tag contents.");
  isFloat_ = tag == kTagFloat;
  channels_ = static_cast<int16_t>(bytes[6] | bytes[7] << 8);
  sampleRate_ = static_cast<int32_t>(ZLoadLE32(bytes + 8));
  bitsPerSample_ = static_cast<int16_t>(bytes[18] | bytes[19] << 8);
  if (channels_ < 1 || bitsPerSample_ < 8)
    detail::ThrowInvalidAudioFile("Invalid WAVe format chunk contents.");
  hasFormat_ = true;
  stream.Seek(skip, 1);
}

void ZWAVReader::ReadHeader(ZStream& stream) {
  if (!ReadFileHeader(stream)) return;
  for (;;) {
    uint8_t id[4];
    ReadChunkId(stream, id);
    if (detail::IsChunkId(id, "fmt ")) {
      ReadFormatChunk(stream);
    } else if (detail::IsChunkId(id, "data")) {
      const int32_t size = ReadChunkSize(stream, "No data chunk length found.");
      if (size <= 0) detail::ThrowInvalidAudioFile("Invalid data chunk length.");
      // Without the format the frame size is unknown.
      if (!hasFormat_) detail::ThrowInvalidAudioFile("No format chunk before the data chunk.");
      // Checked before the caller allocates for it.
      if (size > detail::BytesLeft(stream)) ThrowShortSamples();
      dataSize_ = remaining_ = size;
      stream_ = &stream;
      return;
    } else {
      const int32_t size = ReadChunkSize(stream, "No unknown chunk length found.");
      if (size < -2) detail::ThrowInvalidAudioFile("Invalid unknown chunk length.");
      if (size > 0) stream.Seek(EvenSize(size), 1);
    }
    if (stream.IsEnd()) return;
  }
}

void ZWAVReader::ReadStereoFloat(ZSampleBuffer& buffer, int64_t bytes) {
  const int32_t frames = static_cast<int32_t>(bytes / 8);
  for (int32_t done = 0; done < frames;) {
    const int32_t block = std::min(frames - done, kStereoBlockFrames);
    float samples[kStereoBlockFrames * 2];
    if (stream_->Read(samples, int64_t{block} * 8) != int64_t{block} * 8) ThrowShortSamples();
    detail::Deinterleave2(buffer.GetChannel(0) + done, buffer.GetChannel(1) + done, samples, block);
    done += block;
  }
}

void ZWAVReader::ReadSamples(ZSampleBuffer& buffer) {
  if (remaining_ == 0) {
    buffer.Free();
    return;
  }
  const int64_t toRead =
      std::min(int64_t{GetFrameBytes()} * buffer.GetLength(), int64_t{remaining_});
  const bool float32 = isFloat_ && bitsPerSample_ == 32;
  if (float32 && channels_ == 1) {
    if (stream_->Read(buffer.GetChannel(0), toRead) != toRead) ThrowShortSamples();
  } else if (float32 && channels_ == 2 && buffer.GetChannelCount() == 2) {
    ReadStereoFloat(buffer, toRead);
  } else {
    scratch_.Resize(toRead);
    if (stream_->Read(scratch_.data, toRead) != toRead) ThrowShortSamples();
    buffer.ConvertSamples(scratch_.data, static_cast<int32_t>(toRead), bitsPerSample_,
                          buffer.GetChannelCount(), isFloat_);
  }
  remaining_ -= static_cast<int32_t>(toRead);
}

void ZSampleBuffer::LoadWAV(ZStream& stream) {
  Free();
  ZWAVReader reader;
  reader.ReadHeader(stream);
  bitDepth_ = reader.GetBitsPerSample();
  SetFloatSource(reader.IsFloat());
  if (!reader.HasData()) return;
  // The buffer was freed above, so it is shaped anew.
  sampleRate_ = reader.GetSampleRate();
  Allocate(reader.GetChannels(), reader.GetDataSize() / reader.GetFrameBytes());
  reader.ReadSamples(*this);
}

void ZSampleBuffer::LoadWAVFile(const ZString& path) {
  ZFileStream stream(path, ZFileStream::kRead);
  LoadWAV(stream);
  try {
    stream.Seek(0, 0);
    chunkList_ = std::make_unique<ZAudioChunkList>();
    chunkList_->Load(stream);
  } catch (const ZException&) {
    // The samples are what was asked for; a broken chunk after them loses nothing.
  } catch (...) {
    ZReportSystemException("Load custom chunks");
  }
}
