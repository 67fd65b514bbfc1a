#include "dsp/blocks/ZDspStateBuffers.h"

#include <algorithm>

void ZDspStateBuffers::Resize(int32_t channels, int32_t frames) {
  channels = std::max(channels, 0);
  frames = std::max(frames, 0);
  if (channels == channels_ && frames == frames_) return;
  if (channels != channels_ || frames > frameCapacity_) {
    channels_ = channels;
    frameCapacity_ = frames;
    const int64_t floats = static_cast<int64_t>(channels) * frames;
    block_ = ipp::AlignedArray<float>();
    block_.Resize(static_cast<int>(floats));
  }
  frames_ = frames;
  table_.SetCount(channels);
  for (int32_t c = 0; c < channels; ++c)
    table_.Data()[c] = block_.Data() == nullptr ? nullptr : block_.Data() + c * frames;
}

void ZDspStateBuffers::Free() noexcept {
  channels_ = 0;
  frames_ = 0;
  frameCapacity_ = 0;
  block_ = ipp::AlignedArray<float>();
  table_.Clear(false);
}
