#include "plugin/containers/ZAudioFeed.h"

#include <algorithm>

#include "plugin/audioplugin/ZAnalysisTaps.h"

void ZAudioFeed::Reserve(int32_t length, int32_t channels) {
  if (channels > static_cast<int32_t>(buffers_.size()))
    buffers_.resize(static_cast<size_t>(channels));
  for (ZLineBuffer& buffer : buffers_) buffer.Reserve(length);
}

bool ZAudioFeed::Prepare(int32_t length, int32_t channels) {
  if (length_ > length && channelCount_ == channels) return false;
  int32_t room = static_cast<int32_t>(buffers_.size()) < channels ? 0 : length;
  for (int32_t c = 0; c < channels && room > 0; ++c)
    room = std::min(room, buffers_[static_cast<size_t>(c)].Length());
  length_ = room;
  channelCount_ = room > 0 ? channels : 0;
  return true;
}

void ZAudioFeed::ReserveTap(ZAnalysisTap& tap) const {
  if (tap.channels.size() < buffers_.size()) tap.channels.resize(buffers_.size());
  for (size_t c = 0; c < buffers_.size(); ++c) tap.channels[c].Grow(buffers_[c].Length());
}

void ZAudioFeed::HandOver(ZAnalysisTap& tap) noexcept {
  int32_t count = channelCount_ > 0 && !tap.channels.empty() ? length_ : 0;
  for (const ipp::AlignedArray<float>& channel : tap.channels)
    count = std::min(count, channel.Size());
  for (size_t c = 0; c < tap.channels.size() && count > 0; ++c) {
    const size_t from = std::min(c, static_cast<size_t>(channelCount_ - 1));
    std::copy_n(buffers_[from].Data(), count, tap.channels[c].Data());
  }
  tap.sampleCount = count;
  length_ = 0;
}
