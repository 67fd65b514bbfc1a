#pragma once
// ZFollowerRoom: how far a follower's detector windows and delay lines have storage. A range
// whose top is within a second of audio is reserved whole at set-up; a longer one only as far as
// the times in use ask, since its top would cost megabytes per channel and instance. A re-setup
// off the audio thread grows the storage on the spot; one inside an audio block that asks for
// more than there is keeps the time applied last and tells its owner to grow the storage from
// a thread that may allocate (the owner's deferred redesign) and apply the time then.
//
// Storage that would take the instance past its memory budget is refused: the times run at
// the longest that fit (the settings keep theirs, as they keep times held back), down to the
// room already held, and the load report and the log name each time refused. A delay counts
// with the routing lines its latency adds to the instance, reserved until they are laid. A
// room the budget cannot grow at all keeps what it had; the refusal stands until the times
// change.

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "dsp/filters/ZDelayLine.h"
#include "modules/dynamics/ZFollowerChannelList.h"
#include "plugin/audioplugin/ZMemoryBudgetShare.h"
#include "plugin/audioplugin/ZRoutingGrowth.h"

class ZAudioPlugin;
class ZParameter;

// What a room sizes: the detector records of a follower's channels and its delay lines, by
// index. A view over the owner's own storage, so that owners that keep their records and lines
// in their own way share the room's rules.
class ZFollowerStorage {
 public:
  virtual int32_t ChannelCount() noexcept = 0;
  virtual ZDetectorChannel& Channel(int32_t index) noexcept = 0;
  virtual int32_t LineCount() noexcept = 0;
  virtual ZDelayLine& Line(int32_t index) noexcept = 0;

 protected:
  ~ZFollowerStorage() = default;
};

// The storage of a follower that keeps its records in a ZFollowerChannelList and its lines in a
// vector of their own.
class ZFollowerListStorage final : public ZFollowerStorage {
 public:
  ZFollowerListStorage(ZFollowerChannelList& channels, std::vector<ZDelayLine>& lines)
      : channels_(channels), lines_(lines) {}
  int32_t ChannelCount() noexcept override { return channels_.Count(); }
  ZDetectorChannel& Channel(int32_t index) noexcept override { return channels_[index]; }
  int32_t LineCount() noexcept override { return static_cast<int32_t>(lines_.size()); }
  ZDelayLine& Line(int32_t index) noexcept override {
    return lines_[static_cast<size_t>(index)];
  }

 private:
  ZFollowerChannelList& channels_;
  std::vector<ZDelayLine>& lines_;
};

// RMS length and peak hold in seconds, the delay in samples.
struct ZFollowerTimes {
  double RMSLength = 0.0;
  double PeakHold = 0.0;
  int32_t Delay = 0;
};

// The times of a follower's RMS length, peak hold and delay settings (seconds) at rate: their
// ranges' tops, or with top false the values in use.
template <class RMS, class Hold, class Delay>
ZFollowerTimes ZFollowerTimesOf(const RMS& rmsLength, const Hold& peakHold, const Delay& delay,
                                double rate, bool top) {
  const auto at = [top](const auto& parameter) -> double {
    return top ? parameter.GetValue().GetMax() : parameter.GetProcessing();
  };
  return {at(rmsLength), at(peakHold), static_cast<int32_t>(std::lround(rate * at(delay)))};
}

class ZFollowerRoom {
 public:
  // Ranges at or below this many seconds of audio are reserved whole.
  static constexpr double kWholeRangeSeconds = 1.0;

  // The time settings (RMS length, peak hold, delay) a refusal names.
  using Parameters = std::array<ZParameter*, 3>;

  // [set-up] For the ranges' tops at rate: room in every channel and line for the short ranges
  // whole and for the times in use, within owner's memory budget; nothing applied yet.
  void Setup(ZAudioPlugin& owner, const Parameters& parameters, const ZFollowerTimes& top,
             const ZFollowerTimes& inUse, double rate, ZFollowerStorage& storage);
  void Setup(ZAudioPlugin& owner, const Parameters& parameters, const ZFollowerTimes& top,
             const ZFollowerTimes& inUse, double rate, ZFollowerChannelList& channels,
             std::vector<ZDelayLine>& lines) {
    ZFollowerListStorage storage(channels, lines);
    Setup(owner, parameters, top, inUse, rate, storage);
  }
  // [re-setup] Narrows times to what may be applied now (see above) and remembers them as
  // applied. False when a time was held back for want of room that may still come.
  bool Admit(ZFollowerTimes& times, ZFollowerStorage& storage);
  bool Admit(ZFollowerTimes& times, ZFollowerChannelList& channels,
             std::vector<ZDelayLine>& lines) {
    ZFollowerListStorage storage(channels, lines);
    return Admit(times, storage);
  }

  // Seconds of delay per unit of the delay's setting, for the report of a refused delay: 1
  // (the default) for a setting in seconds.
  void SetDelayUnit(double seconds) noexcept { delayUnit_ = seconds; }

  const ZFollowerTimes& GetApplied() const noexcept { return applied_; }
  // The times the storage has room for.
  const ZFollowerTimes& GetRoom() const noexcept { return room_; }
  // [any thread] The bytes of storage the room holds, the most it ever did: its claim on the
  // owner's memory budget.
  int64_t GetHeldBytes() const noexcept { return share_.Bytes(); }

 private:
  // times, raised to the whole of the short ranges.
  ZFollowerTimes Wanted(const ZFollowerTimes& times) const;
  // Grows the room for times (from wanted, the times in use), within the budget.
  void Grow(const ZFollowerTimes& times, const ZFollowerTimes& wanted, ZFollowerStorage& storage);
  // The room, grown for times, shortened to what the budget leaves (the short ranges' whole
  // room first, then the times in use, never below the room held); refusals reported.
  ZFollowerTimes WithinBudget(const ZFollowerTimes& times, const ZFollowerTimes& wanted,
                              int32_t channels, int32_t lines);
  // What the storage would hold for times (never less than it holds, held_) and what the
  // routing lines would add for the delay beyond routedDelay_.
  int64_t BytesFor(const ZFollowerTimes& times, int32_t channels, int32_t lines) const;

  ZAudioPlugin* owner_ = nullptr;
  Parameters parameters_{};
  ZFollowerTimes top_;
  ZFollowerTimes room_;
  ZFollowerTimes applied_;
  double rate_ = 0.0;
  // The delay applied last at this rate: what the routing's lines delay by for it.
  int32_t routedDelay_ = 0;
  // What the storage's windows and lines held when the growth began.
  struct StorageBytes {
    int64_t Windows = 0;
    int64_t Lines = 0;
  };
  static StorageBytes HeldBy(ZFollowerStorage& storage);
  StorageBytes held_;
  double delayUnit_ = 1.0;
  ZMemoryBudgetShare share_;
  // The routing growth the delay was let grow by, until the lines are laid.
  ZRoutingGrowthReservation routingReservation_;
  // The times in use the budget last refused, and the longest it let them run at.
  ZFollowerTimes refused_{-1.0, -1.0, -1};
  ZFollowerTimes refusedTo_;
};

// [not the audio thread] The owner's re-setup under its instance's parameter-list lock and its
// own processing and automation locks, so that followers whose times were held back grow their
// room and apply them; false, with nothing done, when a lock is busy.
bool ZResetFollowersLocked(ZAudioPlugin& owner);
