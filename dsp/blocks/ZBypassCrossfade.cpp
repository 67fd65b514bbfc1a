#include "dsp/blocks/ZBypassCrossfade.h"

#include <algorithm>

#include "dsp/blocks/ZScratchPiece.h"
#include "platform/ipp/IppVector.h"

void ZBypassCrossfade::SetSampleRate(double sampleRate) noexcept {
  // A full fade takes 50 ms.
  step_ = sampleRate > 0.0 ? static_cast<float>(20.0 / sampleRate) : 1.0f;
}

bool ZBypassCrossfade::Track(bool bypass) noexcept {
  if (bypass == bypass_) return false;
  bypass_ = bypass;
  // The processed weight stays where it is: from a settled state this restarts at 0.
  position_ = 1.0f - std::clamp(position_, 0.0f, 1.0f);
  return true;
}

void ZBypassCrossfade::Apply(const float* const* dry, float* const* outputs,
                             int32_t channelCount, int32_t count,
                             ZDelayLine* const* delays) {
  if (IsSettled()) {
    for (int32_t c = 0; c < channelCount; ++c) {
      if (dry[c] == nullptr)
        ipp::Zero(outputs[c], count);
      else if (delays)
        delays[c]->Process(dry[c], outputs[c], count);
      else if (dry[c] != outputs[c])
        ipp::Copy(dry[c], outputs[c], count);
    }
    return;
  }
  const float g0 = bypass_ ? 1.0f - position_ : position_;
  const float step = bypass_ ? -step_ : step_;
  float g = g0;
  for (int32_t c = 0; c < channelCount; ++c) {
    g = g0;
    float* out = outputs[c];
    if (dry[c] == nullptr) {
      for (int32_t i = 0; i < count; ++i) {
        out[i] *= g;
        g = std::clamp(g + step, 0.0f, 1.0f);
      }
      continue;
    }
    float delayed[detail::kScratchPiece];
    for (int32_t done = 0; done < count;) {
      const int32_t n = std::min(detail::kScratchPiece, count - done);
      const float* d = dry[c] + done;
      if (delays) {
        delays[c]->Process(d, delayed, n);
        d = delayed;
      }
      for (int32_t i = 0; i < n; ++i) {
        out[done + i] = (out[done + i] - d[i]) * g + d[i];
        g = std::clamp(g + step, 0.0f, 1.0f);
      }
      done += n;
    }
  }
  if (channelCount == 0) {
    for (int32_t i = 0; i < count; ++i) g = std::clamp(g + step, 0.0f, 1.0f);
  }
  position_ = bypass_ ? 1.0f - g : g;
}
