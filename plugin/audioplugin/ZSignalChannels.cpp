#include "plugin/audioplugin/ZSignalChannels.h"

#include <algorithm>

void ZSignalChannels::Reserve(int32_t channels, int32_t capacity) {
  channels = std::max(channels, 0);
  capacity_ = std::max(capacity, 0);
  length_ = 0;
  storage_.assign(static_cast<size_t>(channels) * static_cast<size_t>(capacity_), 1.0f);
  pointers_.resize(static_cast<size_t>(channels));
  for (int32_t c = 0; c < channels; ++c)
    pointers_[static_cast<size_t>(c)] = storage_.data() + static_cast<size_t>(c) * capacity_;
}

bool ZSignalChannels::Append(const float* const* traces, int32_t traceCount, int32_t count) {
  if (count < 0 || count > capacity_ - length_) return false;
  for (int32_t c = 0; c < GetChannelCount(); ++c) {
    float* to = GetChannel(c) + length_;
    const float* from = traces != nullptr && c < traceCount ? traces[c] : nullptr;
    if (from != nullptr)
      std::copy(from, from + count, to);
    else
      std::fill(to, to + count, 1.0f);
  }
  length_ += count;
  return true;
}
