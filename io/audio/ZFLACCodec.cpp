#include "io/audio/ZFLACCodec.h"

#include <FLAC/stream_decoder.h>
#include <FLAC/stream_encoder.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "core/ZException.h"
#include "core/ZStream.h"
#include "io/audio/ZFLACScale.h"
#include "io/audio/ZSampleBuffer.h"

namespace {

constexpr double kFullScale = 4.656612875245797e-10;  // 1 / 2147483647
constexpr int32_t kMaxChannels = 8;
constexpr int32_t kMinRate = 1;
constexpr int32_t kMaxRate = 9999999;
// Interleaved samples per encoder call.
constexpr int32_t kBlockSamples = 4096;
constexpr float kEncodeScale16 = 32765.0f;

[[noreturn]] void Throw(const char* text, const char* detailText = nullptr) {
  ZString message = ZString::FromCString(text);
  if (detailText != nullptr) message.Append(ZString::FromCString(detailText));
  throw ZException(ZString(), message, ZException::kGeneral);
}

ZFLACDecodeState& StateOf(void* client) { return *static_cast<ZFLACDecodeState*>(client); }
ZStream& StreamOf(void* client) { return *static_cast<ZStream*>(client); }

// The callbacks run inside libFLAC: nothing may be thrown through it.
FLAC__StreamDecoderReadStatus ReadBytes(const FLAC__StreamDecoder*, FLAC__byte buffer[],
                                        size_t* bytes, void* client) {
  if (*bytes == 0) return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
  try {
    const int64_t read = StateOf(client).stream.Read(buffer, static_cast<int64_t>(*bytes));
    *bytes = static_cast<size_t>(read);
    return read == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM
                     : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
  } catch (...) {
    return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
  }
}

FLAC__StreamDecoderSeekStatus SeekTo(const FLAC__StreamDecoder*, FLAC__uint64 offset,
                                     void* client) {
  try {
    StateOf(client).stream.Seek(static_cast<int64_t>(offset), 0);
    return FLAC__STREAM_DECODER_SEEK_STATUS_OK;
  } catch (...) {
    return FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
  }
}

FLAC__StreamDecoderTellStatus Tell(const FLAC__StreamDecoder*, FLAC__uint64* offset, void* client) {
  try {
    *offset = static_cast<FLAC__uint64>(StateOf(client).stream.GetPosition());
    return FLAC__STREAM_DECODER_TELL_STATUS_OK;
  } catch (...) {
    return FLAC__STREAM_DECODER_TELL_STATUS_ERROR;
  }
}

FLAC__StreamDecoderLengthStatus Length(const FLAC__StreamDecoder*, FLAC__uint64* length,
                                       void* client) {
  try {
    *length = static_cast<FLAC__uint64>(StateOf(client).stream.GetSize());
    return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
  } catch (...) {
    return FLAC__STREAM_DECODER_LENGTH_STATUS_ERROR;
  }
}

FLAC__bool IsEnd(const FLAC__StreamDecoder*, void* client) {
  try {
    return StateOf(client).stream.IsEnd();
  } catch (...) {
    return true;
  }
}

FLAC__StreamDecoderWriteStatus WriteFrame(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                          const FLAC__int32* const buffer[], void* client) {
  ZFLACDecodeState& state = StateOf(client);
  const FLAC__FrameHeader& header = frame->header;
  // A frame that disagrees with the stream header would drop a channel or change the rate
  // unnoticed: the stream is damaged.
  if (!state.Agrees(static_cast<int32_t>(header.channels), static_cast<int32_t>(header.sample_rate),
                    static_cast<int32_t>(header.bits_per_sample))) {
    state.damaged = true;
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  }
  try {
    return state.Append(buffer, static_cast<int32_t>(header.channels),
                        static_cast<int32_t>(header.blocksize))
               ? FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE
               : FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  } catch (...) {
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  }
}

void TakeMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* client) {
  if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO) return;
  ZFLACDecodeState& state = StateOf(client);
  const FLAC__StreamMetadata_StreamInfo& info = metadata->data.stream_info;
  if (info.total_samples != 0) state.totalSamples = static_cast<int64_t>(info.total_samples);
  if (info.sample_rate != 0) state.sampleRate = static_cast<int32_t>(info.sample_rate);
  try {
    state.SetFormat(info.channels != 0 ? static_cast<int32_t>(info.channels) : state.channels,
                    info.bits_per_sample != 0 ? static_cast<int32_t>(info.bits_per_sample)
                                              : state.bitsPerSample);
  } catch (...) {
    // An allocation failure leaves no channel streams, which fails the load.
    state.channelStreams.clear();
  }
}

void NoteDecodeError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* client) {
  StateOf(client).damaged = true;
}

FLAC__StreamEncoderWriteStatus WriteBytes(const FLAC__StreamEncoder*, const FLAC__byte buffer[],
                                          size_t bytes, uint32_t, uint32_t, void* client) {
  if (bytes == 0) return FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
  try {
    StreamOf(client).Write(buffer, static_cast<int64_t>(bytes));
    return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
  } catch (...) {
    return FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
  }
}

FLAC__StreamEncoderSeekStatus SeekOutput(const FLAC__StreamEncoder*, FLAC__uint64 offset,
                                         void* client) {
  try {
    StreamOf(client).Seek(static_cast<int64_t>(offset), 0);
    return FLAC__STREAM_ENCODER_SEEK_STATUS_OK;
  } catch (...) {
    return FLAC__STREAM_ENCODER_SEEK_STATUS_UNSUPPORTED;
  }
}

FLAC__StreamEncoderTellStatus TellOutput(const FLAC__StreamEncoder*, FLAC__uint64* offset,
                                         void* client) {
  try {
    *offset = static_cast<FLAC__uint64>(StreamOf(client).GetPosition());
    return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
  } catch (...) {
    return FLAC__STREAM_ENCODER_TELL_STATUS_UNSUPPORTED;
  }
}

struct DecoderDeleter {
  void operator()(FLAC__StreamDecoder* decoder) const { FLAC__stream_decoder_delete(decoder); }
};
struct EncoderDeleter {
  void operator()(FLAC__StreamEncoder* encoder) const { FLAC__stream_encoder_delete(encoder); }
};

// Samples beyond full scale are clamped (NaN counts as silence), so they cannot wrap around.
float Clamped(float x) {
  if (std::isnan(x)) return 0.0f;
  return std::clamp(x, -1.0f, 1.0f);
}

}  // namespace

void ZFLACDecodeState::SetFormat(int32_t channelCount, int32_t bits) {
  channels = channelCount;
  bitsPerSample = bits;
  channelStreams.clear();
  if (channelCount < 1 || channelCount > kMaxChannels) return;
  for (int32_t i = 0; i < channelCount; ++i)
    channelStreams.push_back(std::make_unique<ZMemoryStream>());
  // Every depth is brought to full scale of a 32-bit word.
  shift = bits >= 1 && bits < 32 ? 32 - bits : 0;
}

bool ZFLACDecodeState::Append(const int32_t* const* samples, int32_t channelCount, int32_t frames) {
  const int32_t count = std::min(channelCount, static_cast<int32_t>(channelStreams.size()));
  for (int32_t c = 0; c < count; ++c) {
    if (shift == 0) {
      channelStreams[c]->Write(samples[c], int64_t{frames} * 4);
      continue;
    }
    scratch.resize(static_cast<size_t>(frames));
    for (int32_t i = 0; i < frames; ++i)
      scratch[i] = static_cast<int32_t>(static_cast<uint32_t>(samples[c][i]) << shift);
    channelStreams[c]->Write(scratch.data(), int64_t{frames} * 4);
  }
  return channelStreams.empty() || channelStreams[0]->GetSize() / 4 < sampleLimit;
}

bool ZFLACDecodeState::Agrees(int32_t frameChannels, int32_t frameRate, int32_t frameBits) const {
  return frameChannels == channels && frameRate == sampleRate && frameBits == bitsPerSample &&
         static_cast<int32_t>(channelStreams.size()) == channels;
}

int32_t ZFLACDecodeState::FrameCount() const {
  int64_t frames = channelStreams.empty() ? 0 : INT32_MAX;
  for (const auto& channel : channelStreams) frames = std::min(frames, channel->GetSize() / 4);
  return static_cast<int32_t>(frames);
}

void ZSampleBuffer::LoadFLAC(ZStream& stream, int32_t maxSamples) {
  ZFLACDecodeState state(stream, maxSamples);
  {
    std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter> decoder(FLAC__stream_decoder_new());
    if (!decoder) Throw("Error allocating FLAC decoder.");
    FLAC__stream_decoder_set_md5_checking(decoder.get(), true);
    if (FLAC__stream_decoder_init_stream(decoder.get(), ReadBytes, SeekTo, Tell, Length, IsEnd,
                                         WriteFrame, TakeMetadata, NoteDecodeError,
                                         &state) != FLAC__STREAM_DECODER_INIT_STATUS_OK)
      Throw("Error initializing FLAC decoder.");
    const bool decoded = FLAC__stream_decoder_process_until_end_of_stream(decoder.get());
    // Finishing compares the MD5 signature of what was decoded; a truncated or damaged stream
    // also shows as dropped frames or fewer samples than its header announces.
    const bool intact = FLAC__stream_decoder_finish(decoder.get()) && !state.damaged &&
                        (state.totalSamples == 0 || state.FrameCount() == state.totalSamples);
    if (!decoded || !intact || state.bitsPerSample < 8 || state.bitsPerSample > 64 ||
        state.sampleRate < kMinRate || state.sampleRate > kMaxRate || state.channels < 1 ||
        state.channels > kMaxChannels || state.channelStreams.empty())
      Throw("Could not load FLAC file.");
  }
  bitDepth_ = state.bitsPerSample;
  const int32_t length = state.FrameCount();
  if (state.channels != channelCount_ || length != length_ ||
      std::fabs(state.sampleRate - sampleRate_) >= 1e-10 || blocks_.Count() != state.channels) {
    Free();
    sampleRate_ = state.sampleRate;
    Allocate(state.channels, length);
  }
  for (int32_t c = 0; c < state.channels; ++c) {
    const uint8_t* bytes = state.channelStreams[c]->GetData();
    float* out = channels_[c];
    for (int32_t i = 0; i < length; ++i) {
      int32_t x;
      std::memcpy(&x, bytes + int64_t{i} * 4, 4);
      out[i] = static_cast<float>(x * kFullScale);
    }
  }
}

int64_t ZSampleBuffer::MaxFLACStreamSize(int32_t channels, int32_t frames) {
  constexpr int64_t kMetadata = 8192;
  constexpr int64_t kSmallestBlock = 16;
  // Sync code to CRC-8 with the longest UTF-8 frame number, explicit block size and rate.
  constexpr int64_t kFrameHeader = 16;
  const int64_t c = std::max(channels, 1);
  const int64_t n = std::max(frames, 0);
  const int64_t frameCount = (n + kSmallestBlock - 1) / kSmallestBlock;
  // Per frame: each subframe's header byte and wasted-bits unary, the padding byte and CRC-16.
  const int64_t perFrame = kFrameHeader + 2 * c + 3;
  return kMetadata + (c * n * 25 + 7) / 8 + frameCount * perFrame;
}

void ZSampleBuffer::SaveFLAC(ZStream& stream) const {
  std::unique_ptr<FLAC__StreamEncoder, EncoderDeleter> encoder(FLAC__stream_encoder_new());
  if (!encoder) Throw("Error allocating FLAC encoder.");
  const int32_t bits = bitDepth_ < 24 ? 16 : 24;
  FLAC__StreamEncoder* e = encoder.get();
  if (!FLAC__stream_encoder_set_verify(e, true) ||
      !FLAC__stream_encoder_set_compression_level(e, 8) ||
      !FLAC__stream_encoder_set_channels(e, static_cast<uint32_t>(channelCount_)) ||
      !FLAC__stream_encoder_set_bits_per_sample(e, static_cast<uint32_t>(bits)) ||
      !FLAC__stream_encoder_set_sample_rate(e, static_cast<uint32_t>(std::lround(sampleRate_))) ||
      !FLAC__stream_encoder_set_total_samples_estimate(e, static_cast<FLAC__uint64>(length_)))
    Throw("Error initializing FLAC encoder.");
  const FLAC__StreamEncoderInitStatus status =
      FLAC__stream_encoder_init_stream(e, WriteBytes, SeekOutput, TellOutput, nullptr, &stream);
  if (status != FLAC__STREAM_ENCODER_INIT_STATUS_OK)
    Throw("Error initializing FLAC encoder.", FLAC__StreamEncoderInitStatusString[status]);

  const int32_t blockFrames = kBlockSamples / channelCount_;
  FLAC__int32 block[kBlockSamples];
  for (int32_t done = 0; done < length_;) {
    const int32_t frames = std::min(blockFrames, length_ - done);
    for (int32_t f = 0; f < frames; ++f)
      for (int32_t c = 0; c < channelCount_; ++c) {
        const float x = Clamped(channels_[c][done + f]);
        block[f * channelCount_ + c] =
            bits == 16 ? static_cast<int16_t>(static_cast<int32_t>(x * kEncodeScale16))
                       : static_cast<int32_t>(x * kFLACEncodeScale24);
      }
    if (!FLAC__stream_encoder_process_interleaved(e, block, static_cast<uint32_t>(frames)))
      Throw("Error encoding FLAC stream.",
            FLAC__StreamEncoderStateString[FLAC__stream_encoder_get_state(e)]);
    done += frames;
  }
  if (!FLAC__stream_encoder_finish(e))
    Throw("Error finishing FLAC stream.",
          FLAC__StreamEncoderStateString[FLAC__stream_encoder_get_state(e)]);
}
