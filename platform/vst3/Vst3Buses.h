#pragma once

// The buses a component publishes, kept per media type and direction: audio buses carry a
// speaker arrangement, event buses a channel count. A new bus is inactive until the host
// activates it.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/vst3/Vst3Component.h"
#include "platform/vst3/Vst3Speakers.h"

namespace platform::vst3 {

class Bus {
 public:
  Bus(std::u16string name, BusType type, uint32 flags)
      : name_(std::move(name)), type_(type), flags_(flags) {}
  Bus(const Bus&) = delete;
  Bus& operator=(const Bus&) = delete;
  virtual ~Bus() = default;

  const std::u16string& Name() const { return name_; }
  BusType Type() const { return type_; }
  uint32 Flags() const { return flags_; }
  bool IsActive() const { return active_; }
  void SetActive(bool active) { active_ = active; }
  virtual int32 ChannelCount() const = 0;

  // Channel count, name (cut to 127 units), bus type and flags; the list adds the media type and
  // direction.
  void GetInfo(BusInfo& info) const;

 private:
  std::u16string name_;
  BusType type_;
  uint32 flags_;
  bool active_ = false;
};

class AudioBus final : public Bus {
 public:
  AudioBus(std::u16string name, BusType type, uint32 flags, SpeakerArrangement arrangement)
      : Bus(std::move(name), type, flags), arrangement_(arrangement) {}

  SpeakerArrangement Arrangement() const { return arrangement_; }
  void SetArrangement(SpeakerArrangement arrangement) { arrangement_ = arrangement; }
  int32 ChannelCount() const override { return GetChannelCount(arrangement_); }

 private:
  SpeakerArrangement arrangement_;
};

class EventBus final : public Bus {
 public:
  EventBus(std::u16string name, BusType type, uint32 flags, int32 channelCount)
      : Bus(std::move(name), type, flags), channelCount_(channelCount) {}

  int32 ChannelCount() const override { return channelCount_; }

 private:
  int32 channelCount_;
};

class BusList {
 public:
  BusList(MediaType type, BusDirection direction) : type_(type), direction_(direction) {}

  MediaType Type() const { return type_; }
  BusDirection Direction() const { return direction_; }
  int32 Count() const { return static_cast<int32>(buses_.size()); }
  // Null for an index without a bus.
  Bus* At(int32 index) const;
  void Add(std::unique_ptr<Bus> bus) { buses_.push_back(std::move(bus)); }
  void Clear() { buses_.clear(); }

  // kResultFalse, and info untouched, for an index without a bus.
  tresult GetInfo(int32 index, BusInfo& info) const;

 private:
  MediaType type_;
  BusDirection direction_;
  std::vector<std::unique_ptr<Bus>> buses_;
};

}  // namespace platform::vst3
