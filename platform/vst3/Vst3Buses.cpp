#include "platform/vst3/Vst3Buses.h"

#include "platform/vst3/Vst3Strings.h"

namespace platform::vst3 {

void Bus::GetInfo(BusInfo& info) const {
  info.channelCount = ChannelCount();
  CopyText(info.name, std::u16string_view(name_));
  info.busType = type_;
  info.flags = flags_;
}

Bus* BusList::At(int32 index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return buses_[static_cast<size_t>(index)].get();
}

tresult BusList::GetInfo(int32 index, BusInfo& info) const {
  const Bus* bus = At(index);
  if (bus == nullptr) return kResultFalse;
  info.mediaType = type_;
  info.direction = direction_;
  bus->GetInfo(info);
  return kResultOk;
}

}  // namespace platform::vst3
