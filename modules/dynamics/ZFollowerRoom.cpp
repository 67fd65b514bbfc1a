#include "modules/dynamics/ZFollowerRoom.h"

#include <algorithm>

#include "core/ZAudioThreadScope.h"
#include "core/ZLockable.h"
#include "dsp/dynamics/ZDynamicsDetector.h"
#include "plugin/audioplugin/ZAudioPlugin.h"

void ZFollowerRoom::Setup(const ZFollowerTimes& top, const ZFollowerTimes& inUse, double rate,
                          ZFollowerChannelList& channels, std::vector<ZDelayLine>& lines) {
  top_ = top;
  rate_ = rate;
  room_ = applied_ = ZFollowerTimes{};
  Grow(Wanted(inUse), channels, lines);
}

ZFollowerTimes ZFollowerRoom::Wanted(const ZFollowerTimes& times) const {
  const auto seconds = [](double time, double top) {
    return top <= kWholeRangeSeconds ? std::max(time, top) : time;
  };
  const auto samples = [&](int32_t time, int32_t top) {
    return top <= kWholeRangeSeconds * rate_ ? std::max(time, top) : time;
  };
  return {seconds(times.RMSLength, top_.RMSLength), seconds(times.PeakHold, top_.PeakHold),
          samples(times.Delay, top_.Delay)};
}

void ZFollowerRoom::Grow(const ZFollowerTimes& times, ZFollowerChannelList& channels,
                         std::vector<ZDelayLine>& lines) {
  room_.RMSLength = std::max(room_.RMSLength, times.RMSLength);
  room_.PeakHold = std::max(room_.PeakHold, times.PeakHold);
  room_.Delay = std::max(room_.Delay, times.Delay);
  for (int32_t c = 0; c < channels.Count(); ++c)
    ZDynamicsDetector::ReserveWindows(channels[c], room_.RMSLength, room_.PeakHold, rate_);
  for (ZDelayLine& line : lines) line.Reserve(room_.Delay);
}

bool ZFollowerRoom::Admit(ZFollowerTimes& times, ZFollowerChannelList& channels,
                          std::vector<ZDelayLine>& lines) {
  if (!ZAudioThreadScope::Active()) Grow(Wanted(times), channels, lines);
  // Window lengths grow with the time, so comparing times compares lengths. A delay line can
  // give storage back when it shrinks, so its own storage is asked.
  const bool delayFits = std::all_of(lines.begin(), lines.end(), [&](const ZDelayLine& line) {
    return line.HasRoomFor(times.Delay);
  });
  bool fits = true;
  const auto admit = [&fits](auto& time, auto applied, bool room) {
    if (room) return;
    time = applied;
    fits = false;
  };
  admit(times.RMSLength, applied_.RMSLength, times.RMSLength <= room_.RMSLength);
  admit(times.PeakHold, applied_.PeakHold, times.PeakHold <= room_.PeakHold);
  admit(times.Delay, applied_.Delay, delayFits);
  applied_ = times;
  return fits;
}

bool ZResetFollowersLocked(ZAudioPlugin& owner) {
  const ZTryLockGuard processing(owner.GetProcessingLock(), true);
  if (!processing.Held()) return false;
  const ZTryLockGuard automation(owner.GetAutomationLock(), true);
  if (!automation.Held()) return false;
  owner.ResetProcessing();
  return true;
}
