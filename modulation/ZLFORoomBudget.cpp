// The admission of a modulator set's analysis room (detector windows and delay line, sized by
// its time settings at the processing rate) against the instance's memory budget.

#include <algorithm>
#include <array>

#include "core/ZString.h"
#include "modulation/ZLFO.h"
#include "plugin/audioplugin/ZOversamplingBudget.h"
#include "plugin/audioplugin/ZRefusalReport.h"

namespace {

// The time settings in the order of ZLFO::RoomTimes, of a set or of a const one.
template <class Set>
auto RoomTimeParametersOf(Set& set) {
  return std::array{&set.Follower.RMSLength, &set.Follower.Hold, &set.Follower.Delay,
                    &set.Envelope.RMSLength, &set.Envelope.DetectorHold};
}

}  // namespace

ZAudioPlugin::ZLFO::RoomTimes ZAudioPlugin::ZLFO::RoomTimesInForce() const {
  RoomTimes times{};
  const auto parameters = RoomTimeParametersOf(*this);
  for (size_t i = 0; i < kRoomTimeCount; ++i) times[i] = parameters[i]->GetProcessing();
  return times;
}

int64_t ZAudioPlugin::ZLFO::RoomBytesFor(const AnalysisLengths& lengths, double rate) {
  return ZDynamicsDetector::WindowBytesFor(lengths.RMSLength, lengths.PeakHold, rate) +
         ZDelayLine::StorageBytesFor(std::max(lengths.Delay, 1));
}

std::optional<ZAudioPlugin::ZLFO::AnalysisLengths> ZAudioPlugin::ZLFO::AdmitAnalysisLengths(
    double rate) {
  const RoomTimes wanted = RoomTimesInForce();
  const int64_t held = HeldRoomBytes();
  // Room already held costs nothing more; beyond it, what the rest of the instance leaves once
  // the pitch detector, set up after the room, and the owner's other rooms sized by the rate
  // have grown for this rate.
  const int64_t room = RoomBytesFor(LengthsOf(wanted, rate), rate) <= held
                           ? held
                           : std::max(held, detail::kOversamplingBudgetBytes -
                                                (owner_.MemoryBudgetUsed() - held) -
                                                PitchGrowthAt(rate) - owner_.RoomGrowthAt(rate));
  const auto bytes = [&](const RoomTimes& times) {
    return RoomBytesFor(LengthsOf(times, rate), rate);
  };
  const int64_t need = bytes(wanted);
  if (need <= room) {
    refusedRoomBytes_.store(-1, std::memory_order_relaxed);
    admittedTimes_ = wanted;
    return LengthsOf(wanted, rate);
  }
  if (need == refusedRoomBytes_.load(std::memory_order_relaxed)) return std::nullopt;
  const auto parameters = RoomTimeParametersOf(*this);
  RoomTimes kept = wanted;
  for (size_t i = 0; i < kRoomTimeCount; ++i) kept[i] = std::min(wanted[i], admittedTimes_[i]);
  RoomTimes shortest{};
  for (size_t i = 0; i < kRoomTimeCount; ++i) shortest[i] = parameters[i]->GetValue().GetMin();
  detail::ShortenToFit(kept, shortest, bytes, room);
  if (bytes(kept) > room) {
    // Not even the shortest times fit beside the rest of the instance: nothing grows, and a
    // set that holds no room yet has no analysis at all.
    const bool off = held == 0;
    for (size_t i = 0; i < kRoomTimeCount; ++i) {
      RoomTimes without = wanted;
      without[i] = shortest[i];
      if (bytes(without) < need || wanted[i] > admittedTimes_[i])
        RefuseRoomTime(*parameters[i], std::min(wanted[i], admittedTimes_[i]), off);
    }
    refusedRoomBytes_.store(bytes(RoomTimesInForce()), std::memory_order_relaxed);
    return std::nullopt;
  }
  for (size_t i = 0; i < kRoomTimeCount; ++i)
    if (kept[i] < wanted[i]) RefuseRoomTime(*parameters[i], kept[i], false);
  admittedTimes_ = RoomTimesInForce();
  return LengthsOf(admittedTimes_, rate);
}

bool ZAudioPlugin::ZLFO::AnalysisRoomRefused(double rate) const {
  return analyzer_ != nullptr && refusedRoomBytes_.load(std::memory_order_relaxed) ==
                                     RoomBytesFor(LengthsInForce(rate), rate);
}

void ZAudioPlugin::ZLFO::RefuseRoomTime(ZLFOTimeParameter& time, double seconds, bool off) {
  const ZString wanted = time.GetValueText();
  refusingRoom_ = true;
  time.GetValue().Set(seconds);
  time.GetValue().Clamp();
  time.NotifyChanged(false, true, true);
  // The processing side takes the number itself, not its round trip through the position.
  time.ApplyNow();
  refusingRoom_ = false;
  if (off)
    ZReportRefusal(owner_, time, wanted, ZString("its settings"), ZString("it is off"));
  else
    owner_.ReportRefusedSetting(time, wanted, time.GetValueText(), ZString("its settings"));
}
