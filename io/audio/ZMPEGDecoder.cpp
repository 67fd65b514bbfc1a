// MPEG audio through libmad: the whole stream is handed to the decoder at once, and every
// decoded frame is appended to per-channel float arrays.

#include <mad.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "core/ZException.h"
#include "core/ZLoadedFunctions.h"
#include "core/ZMemoryStream.h"
#include "io/audio/ZSampleBuffer.h"
#include "platform/ipp/IppMemory.h"

namespace {

#define LOWDRIFT_MAD_FUNCTIONS(F) \
  F(mad_decoder_finish) F(mad_decoder_init) F(mad_decoder_run) F(mad_stream_buffer)

// Named as libmad's functions, so that the calls below read as its own.
struct MadLibrary {
  LOWDRIFT_MAD_FUNCTIONS(LOWDRIFT_FUNCTION_MEMBER)
};

// libmad is loaded with the first MPEG file: a process that never reads one maps none of it.
const MadLibrary& LoadMad() {
  return ZRequireLoadedFunctions<MadLibrary>("libmad.so.0",
                                             LOWDRIFT_RESOLVE_ALL(LOWDRIFT_MAD_FUNCTIONS),
                                             "The MPEG audio library could not be loaded.");
}

// libmad's samples carry 28 fraction bits.
constexpr double kFixedScale = 0x1p-28;

struct ZMPEGDecodeState {
  explicit ZMPEGDecodeState(const MadLibrary& library) : mad(library) {}

  const MadLibrary& mad;
  const unsigned char* input = nullptr;
  unsigned long inputBytes = 0;  // NOLINT: libmad's type
  bool inputGiven = false;
  bool outOfMemory = false;
  int32_t channels = 0;
  int32_t sampleRate = 0;
  ipp::AlignedArray<float> samples[2];
};

enum mad_flow Input(void* data, struct mad_stream* stream) {
  auto& state = *static_cast<ZMPEGDecodeState*>(data);
  if (state.inputGiven) return MAD_FLOW_STOP;
  state.mad.mad_stream_buffer(stream, state.input, state.inputBytes);
  state.inputGiven = true;
  return MAD_FLOW_CONTINUE;
}

enum mad_flow Output(void* data, struct mad_header const*, struct mad_pcm* pcm) {
  auto& state = *static_cast<ZMPEGDecodeState*>(data);
  state.channels = pcm->channels;
  state.sampleRate = static_cast<int32_t>(pcm->samplerate);
  const int32_t start = state.samples[0].Size();
  const int32_t count = pcm->length;
  try {
    for (int32_t c = 0; c < std::min<int32_t>(pcm->channels, 2); ++c) {
      ipp::AlignedArray<float>& out = state.samples[c];
      out.Grow(start + count);
      for (int32_t i = 0; i < count; ++i)
        out[start + i] = static_cast<float>(
            std::clamp(static_cast<double>(pcm->samples[c][i]) * kFixedScale, -1.0, 1.0));
    }
  } catch (const std::bad_alloc&) {
    state.outOfMemory = true;
    return MAD_FLOW_BREAK;
  }
  return MAD_FLOW_CONTINUE;
}

enum mad_flow SkipError(void*, struct mad_stream*, struct mad_frame*) { return MAD_FLOW_CONTINUE; }

}  // namespace

void ZSampleBuffer::LoadMPEG(ZStream& stream) {
  Free();
  ZMemoryStream input;
  stream.CopyTo(input, ZStream::kCopyAll);
  // libmad decodes the last frame only when zero bytes follow it.
  input.WriteZeros(MAD_BUFFER_GUARD);

  ZMPEGDecodeState state(LoadMad());
  state.input = input.GetData();
  state.inputBytes = static_cast<unsigned long>(input.GetSize());  // NOLINT
  struct mad_decoder decoder;
  state.mad.mad_decoder_init(&decoder, &state, Input, nullptr, nullptr, Output, SkipError,
                             nullptr);
  state.mad.mad_decoder_run(&decoder, MAD_DECODER_MODE_SYNC);
  state.mad.mad_decoder_finish(&decoder);
  if (state.outOfMemory)
    throw ZException(ZString(), ZString("Out of memory."), ZException::kGeneral);
  if (state.channels < 1) return;

  const int32_t length = state.samples[0].Size();
  sampleRate_ = state.sampleRate;
  Allocate(state.channels, length);
  for (int32_t c = 0; c < state.channels; ++c) {
    const int32_t have = std::min(state.samples[c].Size(), length);
    std::memcpy(channels_[c], state.samples[c].Data(), static_cast<size_t>(have) * 4);
    std::fill(channels_[c] + have, channels_[c] + length, 0.0f);
  }
}
