#include "modules/bases/ZLFOVoice.h"

#include <algorithm>
#include <bit>

void ZLFOVoice::Declick(float* out, int32_t count) {
  if (reset) {
    reset = false;
    const float jump = 2.0f * previous - (previousButOne + out[0]);
    const auto correction = static_cast<float>(-jump * stepFactor);
    offset = jump + correction;
    step = correction;
    remaining = rampLength;
  }
  if (remaining > 0) {
    const int32_t n = std::min(remaining, count);
    for (int32_t i = 0; i < n; ++i) {
      out[i] += offset;
      offset += step;
    }
    remaining -= n;
    if (remaining <= 0) offset = step = 0.0f;
  }
  if (count == 1) {
    previousButOne = previous;
    previous = out[0];
  } else {
    previousButOne = out[count - 2];
    previous = out[count - 1];
  }
}

void ZLFOVoiceArray::SetCount(int32_t n, double rate) {
  const int32_t count = std::max(n, 0);
  const int32_t capacity =
      count < 3 ? count : static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(count)));
  if (capacity != capacity_) {
    records_ = capacity > 0 ? std::make_unique<ZLFOVoice[]>(static_cast<size_t>(capacity))
                            : nullptr;
    capacity_ = capacity;
  }
  count_ = count;
  for (int32_t i = 0; i < count_; ++i) {
    ZLFOVoice& record = records_[static_cast<size_t>(i)];
    record = ZLFOVoice{};
    record.stepFactor = 1.0 / rate;
    record.rampLength = static_cast<int32_t>(rate);
  }
}
