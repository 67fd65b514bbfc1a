#pragma once
// ZFollowerRoom: how far a follower's detector windows and delay lines have storage. A range
// whose top is within a second of audio is reserved whole at set-up; a longer one only as far as
// the times in use ask, since its top would cost megabytes per channel and instance. A re-setup
// off the audio thread grows the storage on the spot; one inside an audio block that asks for
// more than there is keeps the time applied last and tells its owner to grow the storage from
// a thread that may allocate (the owner's deferred redesign) and apply the time then.

#include <cstdint>
#include <vector>

#include "dsp/filters/ZDelayLine.h"
#include "modules/dynamics/ZFollowerChannelList.h"

class ZAudioPlugin;

// RMS length and peak hold in seconds, the delay in samples.
struct ZFollowerTimes {
  double RMSLength = 0.0;
  double PeakHold = 0.0;
  int32_t Delay = 0;
};

class ZFollowerRoom {
 public:
  // Ranges at or below this many seconds of audio are reserved whole.
  static constexpr double kWholeRangeSeconds = 1.0;

  // [set-up] For the ranges' tops at rate: room in every channel and line for the short ranges
  // whole and for the times in use; nothing applied yet.
  void Setup(const ZFollowerTimes& top, const ZFollowerTimes& inUse, double rate,
             ZFollowerChannelList& channels, std::vector<ZDelayLine>& lines);
  // [re-setup] Narrows times to what may be applied now (see above) and remembers them as
  // applied. False when a time was held back for want of room.
  bool Admit(ZFollowerTimes& times, ZFollowerChannelList& channels,
             std::vector<ZDelayLine>& lines);

  const ZFollowerTimes& GetApplied() const noexcept { return applied_; }

 private:
  // times, raised to the whole of the short ranges.
  ZFollowerTimes Wanted(const ZFollowerTimes& times) const;
  void Grow(const ZFollowerTimes& times, ZFollowerChannelList& channels,
            std::vector<ZDelayLine>& lines);

  ZFollowerTimes top_;
  ZFollowerTimes room_;
  ZFollowerTimes applied_;
  double rate_ = 0.0;
};

// [not the audio thread] The owner's re-setup under its processing and automation locks, so that
// followers whose times were held back grow their room and apply them; false, with nothing done,
// when a lock is busy.
bool ZResetFollowersLocked(ZAudioPlugin& owner);
