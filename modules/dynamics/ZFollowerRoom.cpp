#include "modules/dynamics/ZFollowerRoom.h"

#include <algorithm>

#include "core/ZAudioThreadScope.h"
#include "core/ZLockable.h"
#include "dsp/dynamics/ZDynamicsDetector.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/audioplugin/ZOversamplingBudget.h"

namespace {

bool SameFollowerTimes(const ZFollowerTimes& a, const ZFollowerTimes& b) {
  return a.RMSLength == b.RMSLength && a.PeakHold == b.PeakHold && a.Delay == b.Delay;
}

}  // namespace

void ZFollowerRoom::Setup(ZAudioPlugin& owner, const Parameters& parameters,
                          const ZFollowerTimes& top, const ZFollowerTimes& inUse, double rate,
                          ZFollowerStorage& storage) {
  owner_ = &owner;
  parameters_ = parameters;
  top_ = top;
  // The routing's lines delay by the delay applied last at the same rate until they are laid
  // again for the new one.
  if (rate != rate_) routedDelay_ = 0;
  rate_ = rate;
  room_ = applied_ = ZFollowerTimes{};
  Grow(Wanted(inUse), inUse, storage);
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

void ZFollowerRoom::Grow(const ZFollowerTimes& times, const ZFollowerTimes& wanted,
                         ZFollowerStorage& storage) {
  const int32_t channels = storage.ChannelCount();
  const int32_t lines = storage.LineCount();
  // Storage only grows (but a very long line's): what it holds counts however short the times.
  held_ = HeldBy(storage);
  // What the room reserved of the routing's growth before is asked for again, not beside it.
  const int64_t reserved = routingReservation_.SetAside();
  const ZFollowerTimes grown =
      WithinBudget({std::max(room_.RMSLength, times.RMSLength),
                    std::max(room_.PeakHold, times.PeakHold), std::max(room_.Delay, times.Delay)},
                   wanted, channels, lines);
  const ZFollowerTimes before = room_;
  room_.RMSLength = std::max(room_.RMSLength, grown.RMSLength);
  room_.PeakHold = std::max(room_.PeakHold, grown.PeakHold);
  room_.Delay = std::max(room_.Delay, grown.Delay);
  // The containers lay the lines that align the rest with the delay after this set-up: until
  // then the growth the budget let through stays reserved, the most of this round's asks.
  if (owner_ != nullptr)
    owner_->ReserveRoutingGrowth(
        routingReservation_,
        std::max(reserved, owner_->RoutingLinesFor(room_.Delay - routedDelay_)));
  // A room the budget refused any growth stays as it is, and so does its claim: not even a
  // window's least storage is taken.
  if (SameFollowerTimes(before, room_)) return;
  for (int32_t c = 0; c < channels; ++c)
    ZDynamicsDetector::ReserveWindows(storage.Channel(c), room_.RMSLength, room_.PeakHold, rate_);
  for (int32_t l = 0; l < lines; ++l) storage.Line(l).Reserve(room_.Delay);
  // What the storage really holds; it only grows, so the count is the most it ever held.
  const StorageBytes held = HeldBy(storage);
  if (owner_ != nullptr)
    owner_->ClaimMemoryBudget(share_, std::max(GetHeldBytes(), held.Windows + held.Lines));
}

ZFollowerRoom::StorageBytes ZFollowerRoom::HeldBy(ZFollowerStorage& storage) {
  StorageBytes held;
  for (int32_t c = 0; c < storage.ChannelCount(); ++c)
    held.Windows += ZDynamicsDetector::WindowBytes(storage.Channel(c));
  for (int32_t l = 0; l < storage.LineCount(); ++l) held.Lines += storage.Line(l).GetStorageBytes();
  return held;
}

int64_t ZFollowerRoom::BytesFor(const ZFollowerTimes& times, int32_t channels,
                                int32_t lines) const {
  // A longer delay is a longer latency: the lines that align the rest of the instance with it
  // grow too, and may run as long as the room inside blocks.
  const int64_t routing = owner_ != nullptr ? owner_->RoutingGrowthFor(times.Delay - routedDelay_)
                                            : 0;
  const int64_t windows =
      channels * ZDynamicsDetector::WindowBytesFor(times.RMSLength, times.PeakHold, rate_);
  return std::max(windows, held_.Windows) +
         std::max(lines * ZDelayLine::StorageBytesFor(times.Delay), held_.Lines) + routing;
}

ZFollowerTimes ZFollowerRoom::WithinBudget(const ZFollowerTimes& times,
                                           const ZFollowerTimes& wanted, int32_t channels,
                                           int32_t lines) {
  const int64_t held = GetHeldBytes();
  const int64_t need = BytesFor(times, channels, lines);
  // Beyond the room held, what the rest of the instance leaves once the owner's other rooms
  // sized by the rate (an equaliser's detector windows) have grown for it.
  const int64_t room =
      need <= held || owner_ == nullptr
          ? need
          : std::max(held, detail::kOversamplingBudgetBytes -
                               (owner_->MemoryBudgetUsed() - held) - owner_->RoomGrowthAt(rate_));
  if (need <= room) {
    refused_ = ZFollowerTimes{-1.0, -1.0, -1};
    return times;
  }
  // The delay in seconds, so that all three shorten alike. The short ranges' whole room gives
  // way first, down to the times in use; then those, down to the room held: a refusal keeps
  // what the room had, never more than the budget leaves.
  using Times = std::array<double, 3>;
  const auto inSeconds = [this](const ZFollowerTimes& t) {
    return Times{t.RMSLength, t.PeakHold, t.Delay / rate_};
  };
  const auto samples = [this](double seconds) { return static_cast<int32_t>(seconds * rate_); };
  const auto bytes = [&](const Times& t) {
    return BytesFor({t[0], t[1], samples(t[2])}, channels, lines);
  };
  Times kept = inSeconds(times);
  const Times had = inSeconds(room_);
  Times inUse = inSeconds(wanted);
  for (size_t i = 0; i < inUse.size(); ++i) inUse[i] = std::clamp(inUse[i], had[i], kept[i]);
  detail::ShortenToFit(kept, inUse, bytes, room);
  detail::ShortenToFit(kept, had, bytes, room);
  const ZFollowerTimes shortened{kept[0], kept[1], samples(kept[2])};
  if (SameFollowerTimes(wanted, refused_)) return shortened;
  refused_ = wanted;
  refusedTo_ = {std::min(wanted.RMSLength, shortened.RMSLength),
                std::min(wanted.PeakHold, shortened.PeakHold),
                std::min(wanted.Delay, shortened.Delay)};
  // The delay as its setting counts it.
  const double unit = delayUnit_ > 0.0 ? delayUnit_ * rate_ : rate_;
  const Times asked{wanted.RMSLength, wanted.PeakHold, wanted.Delay / unit};
  const Times given{refusedTo_.RMSLength, refusedTo_.PeakHold, refusedTo_.Delay / unit};
  for (size_t i = 0; i < parameters_.size(); ++i) {
    ZParameter* parameter = parameters_[i];
    ZNormalizedValue* value = parameter != nullptr ? parameter->GetValueObject() : nullptr;
    if (value == nullptr || given[i] >= asked[i]) continue;
    owner_->ReportRefusedSetting(*parameter,
                                 parameter->NormalizedToText(value->ValueToNormalized(asked[i])),
                                 parameter->NormalizedToText(value->ValueToNormalized(given[i])),
                                 ZString("its settings"));
  }
  return shortened;
}

bool ZFollowerRoom::Admit(ZFollowerTimes& times, ZFollowerStorage& storage) {
  if (!ZAudioThreadScope::Active()) Grow(Wanted(times), times, storage);
  // Times the budget refused run at the longest it let them.
  if (SameFollowerTimes(times, refused_)) times = refusedTo_;
  // Window lengths grow with the time, so comparing times compares lengths. A delay line can
  // give storage back when it shrinks, so its own storage is asked.
  bool delayFits = true;
  for (int32_t l = 0; l < storage.LineCount(); ++l)
    delayFits = delayFits && storage.Line(l).HasRoomFor(times.Delay);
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
  routedDelay_ = times.Delay;
  return fits;
}

bool ZResetFollowersLocked(ZAudioPlugin& owner) {
  bool moved = false;
  {
    // The instance's parameter list first, in the lock order: a refusal names its setting by
    // the list's entry, which a rack building its modules rebuilds.
    const ZTryLockGuard list(owner.GetRoot()->GetParameterListLock(), true);
    if (!list.Held()) return false;
    const ZTryLockGuard processing(owner.GetProcessingLock(), true);
    if (!processing.Held()) return false;
    const ZTryLockGuard automation(owner.GetAutomationLock(), true);
    if (!automation.Held()) return false;
    const int32_t before = owner.GetLatency();
    owner.ResetProcessing();
    moved = owner.GetLatency() != before;
  }
  // A delay line that grew lets a look-ahead held back run at last: the host hears of the new
  // latency as of any other, once the locks are free for its listeners.
  if (moved) {
    ZPluginEvent payload{nullptr, nullptr, nullptr};
    owner.LatencyChanged.ExecuteImmediately(&payload);
  }
  return true;
}
