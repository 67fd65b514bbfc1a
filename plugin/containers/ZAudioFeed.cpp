#include "plugin/containers/ZAudioFeed.h"

#include <algorithm>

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
